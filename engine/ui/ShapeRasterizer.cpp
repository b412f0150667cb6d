/*
 * Draws small UI shapes from a JSON definition into a four-channel image with smooth edges.
 * rasterize() checks the definition and turns the shape into a list of parts, each a signed
 * distance function in pixels; named icons become the same JSON part lists that a definition can
 * spell out itself. For each pixel centre the parts are combined in order into one distance, which
 * gives both the edge coverage and the place of the outline. Errors are reported by returning
 * false with a message in `error`.
 */
#include "engine/ui/ShapeRasterizer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ui/RichText.h"

namespace sl {

namespace {

constexpr float kPi = 3.14159265358979f;
using Json = nlohmann::json;

// ---- Signed distances in pixels (negative inside) -------------------------------------------

float sdBox(Vec2 p, Vec2 c, Vec2 half, float r, float angleDeg) {
    // Turning the point by the negative angle lets the rest treat the box as upright.
    Vec2 q = p - c;
    if (angleDeg != 0) {
        float a = -angleDeg * kPi / 180, cs = std::cos(a), sn = std::sin(a);
        q = {q.x * cs - q.y * sn, q.x * sn + q.y * cs};
    }
    // A radius above half the shorter side would turn the inner box inside out, so it is capped
    // there; a box of 40 by 20 gets at most 10, which makes a capsule.
    r = std::min(r, std::min(half.x, half.y));
    Vec2 d = glm::abs(q) - (half - Vec2(r));
    // The first term is the distance for points outside the inner box, the second the negative
    // depth for points within it; subtracting r then rounds the corners.
    return glm::length(glm::max(d, Vec2(0))) + std::min(std::max(d.x, d.y), 0.0f) - r;
}

float sdCircle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }

float sdSegment(Vec2 p, Vec2 a, Vec2 b, float width) {
    Vec2 pa = p - a, ba = b - a;
    float len2 = glm::dot(ba, ba);
    // Clamping to 0..1 makes the nearest point an end of the segment for points beyond it, which
    // gives round caps. A segment of zero length becomes a dot.
    float h = len2 > 0 ? std::clamp(glm::dot(pa, ba) / len2, 0.0f, 1.0f) : 0;
    return glm::length(pa - ba * h) - width / 2;
}

// Keeps the smallest squared distance to an edge and takes one root at the end. The sign flips at
// each edge that a sideways ray from p crosses, so an odd number of crossings means inside. Needs
// a non-empty list, as v[0] is read first.
float sdPolygon(Vec2 p, const std::vector<Vec2>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        Vec2 e = v[j] - v[i], w = p - v[i];
        Vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// An arc of a ring from a0 to a1 degrees (counter-clockwise from +x), with round ends.
float sdArc(Vec2 p, Vec2 c, float r, float width, float a0, float a1) {
    Vec2 q = p - c;
    float span = a1 - a0;
    if (span >= 360) return std::abs(glm::length(q) - r) - width / 2;
    float ang = std::atan2(q.y, q.x) * 180 / kPi;
    // Angle past the start, wrapped to 0..360; the 720 keeps fmod's argument positive for starts
    // in the usual range. For an arc from 70 to 380, a point at 10 degrees gives 300, within the
    // span of 310, while one at 45 gives 335 and is measured to the nearer end.
    float rel = std::fmod(ang - a0 + 720.0f, 360.0f);
    if (rel <= span) return std::abs(glm::length(q) - r) - width / 2;
    auto end = [&](float deg) { return c + r * Vec2(std::cos(deg * kPi / 180), std::sin(deg * kPi / 180)); };
    return std::min(glm::length(p - end(a0)), glm::length(p - end(a1))) - width / 2;
}

// ---- Definitions -----------------------------------------------------------------------------

struct Part {
    // Maps a pixel position to a distance that is negative inside the part.
    std::function<float(Vec2)> sd;
    // Cuts the part out of those listed before it instead of adding it.
    bool subtract = false;
};

// Accepts more than minCount numbers, so callers read optional trailing values by checking
// out.size(). After a failure `out` may hold the numbers read so far.
bool readNumbers(const Json& j, size_t minCount, std::vector<float>& out) {
    if (!j.is_array() || j.size() < minCount) return false;
    out.clear();
    for (const Json& v : j) {
        if (!v.is_number()) return false;
        out.push_back(v.get<float>());
    }
    return true;
}

// Reads one part; coordinates are fractions of the icon square (y up) of side `unit` pixels.
bool readPart(const Json& j, Vec2 origin, float unit, Part& part, std::string& error) {
    if (!j.is_object()) {
        error = "parts: each part is an object, got " + j.dump();
        return false;
    }
    part.subtract = j.value("subtract", false);
    auto P = [&](float x, float y) { return origin + Vec2(x, y) * unit; };
    std::vector<float> n;
    if (j.contains("circle")) {
        // The comma expression stores the message and returns false. Keys are tried in this order,
        // so a part holding both a circle and a box is a circle.
        if (!readNumbers(j["circle"], 3, n)) return error = "circle: expected [cx, cy, r]", false;
        Vec2 c = P(n[0], n[1]);
        float r = n[2] * unit;
        // Captures are by value because the function outlives these locals.
        part.sd = [c, r](Vec2 p) { return sdCircle(p, c, r); };
    } else if (j.contains("box")) {
        if (!readNumbers(j["box"], 4, n)) return error = "box: expected [cx, cy, w, h, radius?, angle?]", false;
        Vec2 c = P(n[0], n[1]), half = Vec2(n[2], n[3]) * unit * 0.5f;
        float r = n.size() > 4 ? n[4] * unit : 0, a = n.size() > 5 ? n[5] : 0;
        part.sd = [c, half, r, a](Vec2 p) { return sdBox(p, c, half, r, a); };
    } else if (j.contains("segment")) {
        if (!readNumbers(j["segment"], 5, n)) return error = "segment: expected [x0, y0, x1, y1, width]", false;
        Vec2 a = P(n[0], n[1]), b = P(n[2], n[3]);
        float w = n[4] * unit;
        part.sd = [a, b, w](Vec2 p) { return sdSegment(p, a, b, w); };
    } else if (j.contains("arc")) {
        if (!readNumbers(j["arc"], 4, n)) return error = "arc: expected [cx, cy, r, width, from?, to?]", false;
        Vec2 c = P(n[0], n[1]);
        float r = n[2] * unit, w = n[3] * unit, a0 = n.size() > 4 ? n[4] : 0, a1 = n.size() > 5 ? n[5] : 360;
        part.sd = [c, r, w, a0, a1](Vec2 p) { return sdArc(p, c, r, w, a0, a1); };
    } else if (j.contains("polygon")) {
        const Json& pts = j["polygon"];
        std::vector<Vec2> v;
        if (pts.is_array())
            for (const Json& q : pts)
                if (readNumbers(q, 2, n)) v.push_back(P(n[0], n[1]));
        // Malformed points were skipped above, so a count that differs from the input's reveals
        // them. A value that isn't an array leaves v empty and fails the first test.
        if (v.size() < 3 || v.size() != pts.size()) return error = "polygon: expected [[x, y], ...] with 3 or more points", false;
        part.sd = [v](Vec2 p) { return sdPolygon(p, v); };
    } else {
        error = "part " + j.dump() + ": expected circle, box, segment, arc or polygon";
        return false;
    }
    return true;
}

struct Icon {
    const char* name;
    const char* parts;  // JSON list of parts
};

// Icons on a unit square (y up); drawn white so an image's colour tints them.
const Icon kIcons[] = {
    {"pause", R"([{"box": [0.32, 0.5, 0.2, 0.7, 0.04]}, {"box": [0.68, 0.5, 0.2, 0.7, 0.04]}])"},
    {"play", R"([{"polygon": [[0.25, 0.13], [0.88, 0.5], [0.25, 0.87]]}])"},
    {"arrowLeft", R"([{"segment": [0.65, 0.12, 0.3, 0.5, 0.16]}, {"segment": [0.3, 0.5, 0.65, 0.88, 0.16]}])"},
    {"arrowRight", R"([{"segment": [0.35, 0.12, 0.7, 0.5, 0.16]}, {"segment": [0.7, 0.5, 0.35, 0.88, 0.16]}])"},
    {"arrowUp", R"([{"segment": [0.12, 0.35, 0.5, 0.7, 0.16]}, {"segment": [0.5, 0.7, 0.88, 0.35, 0.16]}])"},
    {"check", R"([{"segment": [0.14, 0.5, 0.4, 0.22, 0.15]}, {"segment": [0.4, 0.22, 0.86, 0.8, 0.15]}])"},
    {"cross", R"([{"segment": [0.2, 0.2, 0.8, 0.8, 0.15]}, {"segment": [0.2, 0.8, 0.8, 0.2, 0.15]}])"},
    {"star", ""},  // computed below
    {"gear", ""},  // computed below
    {"lock", R"([{"box": [0.5, 0.33, 0.62, 0.46, 0.06]}, {"arc": [0.5, 0.56, 0.2, 0.09, 0, 180]},
                 {"segment": [0.3, 0.56, 0.3, 0.5, 0.09]}, {"segment": [0.7, 0.56, 0.7, 0.5, 0.09]},
                 {"circle": [0.5, 0.36, 0.065], "subtract": true}])"},
    {"coin", R"([{"circle": [0.5, 0.5, 0.45]}, {"arc": [0.5, 0.5, 0.33, 0.05], "subtract": true},
                 {"box": [0.5, 0.5, 0.1, 0.34, 0.03], "subtract": true}])"},
    {"home", R"([{"polygon": [[0.08, 0.5], [0.5, 0.9], [0.92, 0.5]]}, {"box": [0.5, 0.3, 0.6, 0.44]},
                 {"box": [0.5, 0.19, 0.17, 0.24], "subtract": true}])"},
    {"restart", R"([{"arc": [0.5, 0.5, 0.32, 0.12, 70, 380]}, {"polygon": [[0.5, 0.96], [0.78, 0.8], [0.5, 0.62]]}])"},
    {"steeringWheel", R"([{"arc": [0.5, 0.5, 0.42, 0.1]}, {"box": [0.5, 0.53, 0.84, 0.1, 0.03]},
                          {"box": [0.5, 0.3, 0.1, 0.42]}, {"circle": [0.5, 0.52, 0.13]}])"},
    {"pedal", R"([{"box": [0.5, 0.5, 0.52, 0.88, 0.08]}, {"box": [0.5, 0.28, 0.34, 0.05], "subtract": true},
                  {"box": [0.5, 0.43, 0.34, 0.05], "subtract": true}, {"box": [0.5, 0.58, 0.34, 0.05], "subtract": true},
                  {"box": [0.5, 0.73, 0.34, 0.05], "subtract": true}])"},
    {"sound", R"([{"polygon": [[0.12, 0.38], [0.3, 0.38], [0.52, 0.18], [0.52, 0.82], [0.3, 0.62], [0.12, 0.62]]},
                  {"arc": [0.52, 0.5, 0.16, 0.07, -50, 50]}, {"arc": [0.52, 0.5, 0.3, 0.07, -50, 50]}])"},
    {nullptr, nullptr},
};

// Returns the icon's parts as JSON text, or an empty string for an unknown name, which rasterize()
// reports as an error. The computed icons must be handled before the table search, because their
// rows hold empty text.
std::string iconParts(const std::string& name) {
    if (name == "star") {
        Json pts = Json::array();
        for (int i = 0; i < 10; ++i) {
            // Ten corners 36 degrees apart, starting straight up, alternate between the outer and
            // inner radius; the first one lands at (0.5, 0.94).
            float a = kPi / 2 + float(i) * kPi / 5, r = i % 2 ? 0.19f : 0.46f;
            pts.push_back({0.5f + r * std::cos(a), 0.48f + r * std::sin(a)});
        }
        return Json::array({{{"polygon", pts}}}).dump();
    }
    if (name == "gear") {
        Json parts = Json::array({{{"circle", {0.5, 0.5, 0.3}}}});
        for (int i = 0; i < 8; ++i) {
            // Eight teeth, each turned by its own angle so that it points away from the centre.
            float a = float(i) * 45;
            float x = 0.5f + 0.34f * std::cos(a * kPi / 180), y = 0.5f + 0.34f * std::sin(a * kPi / 180);
            parts.push_back({{"box", {x, y, 0.17, 0.17, 0.02, a}}});
        }
        // The hole comes last so that it cuts through the disc and the teeth alike.
        parts.push_back({{"circle", {0.5, 0.5, 0.12}}, {"subtract", true}});
        return parts.dump();
    }
    for (const Icon* i = kIcons; i->name; ++i)
        if (name == i->name) return i->parts;
    return {};
}

// A missing key counts as success and leaves `out` as it was, so callers put the default there
// beforehand.
bool readColor(const Json& j, const char* key, Color& out, std::string& error) {
    if (!j.contains(key)) return true;
    const Json& v = j[key];
    if (v.is_string() && RichText::parseColor(v.get<std::string>(), out)) return true;
    std::vector<float> n;
    // Three or four numbers are taken as channels on a 0..1 scale, with alpha 1 when left out: [1,
    // 0.5, 0] is an opaque orange.
    if (readNumbers(v, 3, n) && n.size() <= 4) {
        out = {n[0], n[1], n[2], n.size() > 3 ? n[3] : 1};
        return true;
    }
    error = std::string(key) + ": expected a colour (\"#rrggbb\", a name or [r, g, b, a]), got " + v.dump();
    return false;
}

Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Hue in degrees, saturation and value in 0..1. Hue 30 at full saturation and value gives c = 1, x
// = 0.5, m = 0 and so (1, 0.5, 0).
Color hsv(float h, float s, float v) {
    h = std::fmod(h, 360.0f);
    // fmod keeps the sign, and the wheel passes negative angles from atan2: -90 becomes 270.
    if (h < 0) h += 360;
    float c = v * s, x = c * (1 - std::abs(std::fmod(h / 60, 2.0f) - 1)), m = v - c;
    float r = 0, g = 0, b = 0;
    if (h < 60) r = c, g = x;
    else if (h < 120) r = x, g = c;
    else if (h < 180) g = c, b = x;
    else if (h < 240) g = x, b = c;
    else if (h < 300) r = x, b = c;
    else r = c, b = x;
    return {r + m, g + m, b + m, 1};
}

}  // namespace

const char* const* ShapeRasterizer::iconNames() {
    // Built once on the first call and kept for the program's life, so the returned pointer stays
    // valid. The list ends with a null pointer, and it includes the computed icons because they
    // have rows in the table.
    static std::vector<const char*> names = [] {
        std::vector<const char*> n;
        for (const Icon* i = kIcons; i->name; ++i) n.push_back(i->name);
        n.push_back(nullptr);
        return n;
    }();
    return names.data();
}

bool ShapeRasterizer::rasterize(const Json& def, ShapeImage& out, std::string& error) {
    if (!def.is_object()) return error = "a shape definition is a JSON object", false;
    std::vector<float> n;
    // The limits are tested before the numbers are cut to whole pixels, so 1.5 becomes 1 and no
    // side can reach zero.
    if (!def.contains("size") || !readNumbers(def["size"], 2, n) || n[0] < 1 || n[1] < 1 || n[0] > 2048 || n[1] > 2048)
        return error = "size: expected [width, height] in 1..2048 pixels", false;
    int w = int(n[0]), h = int(n[1]);
    Vec2 size{float(w), float(h)};
    std::string shape = def.value("shape", "");
    Color fill{1, 1, 1, 1}, outlineColor{0, 0, 0, 1};
    if (!readColor(def, "fill", fill, error) || !readColor(def, "outlineColor", outlineColor, error)) return false;
    // Without a gradient both ends equal the fill; a gradient replaces the fill completely.
    Color top = fill, bottom = fill;
    if (def.contains("gradient")) {
        const Json& g = def["gradient"];
        if (!g.is_array() || g.size() != 2) return error = "gradient: expected [top colour, bottom colour]", false;
        // Wrapped in an object so that readColor() can read both ends by key.
        Json pair = {{"t", g[0]}, {"b", g[1]}};
        if (!readColor(pair, "t", top, error) || !readColor(pair, "b", bottom, error)) return false;
    }
    float outline = def.value("outline", 0.0f);
    float radius = def.value("radius", 0.0f);

    std::vector<Part> parts;
    bool wheel = false;
    // colorWheel "shade": full hues at this fraction of the radius, darkening to black at the
    // rim, so one wheel offers white, pastels, pure hues and dark shades. 0: no shading.
    float shadeFrom = def.value("shade", 0.0f);
    // Staying below 1 keeps the divisor 1 - shadeFrom above zero in the pixel loop.
    if (!(shadeFrom >= 0 && shadeFrom < 1)) return error = "shade: expected a number from 0 to below 1", false;
    float m = std::min(size.x, size.y);
    if (shape == "roundedRect") {
        parts.push_back({[size, radius](Vec2 p) { return sdBox(p, size / 2.0f, size / 2.0f, radius, 0); }});
    } else if (shape == "circle") {
        parts.push_back({[size, m](Vec2 p) { return sdCircle(p, size / 2.0f, m / 2); }});
    } else if (shape == "ring") {
        float t = def.value("thickness", m / 8);
        // The arc's radius is the middle of its band, so half the thickness is taken off to keep
        // the outer edge on the image's edge: at 64 pixels and thickness 8 the band runs from 24
        // to 32.
        parts.push_back({[size, m, t](Vec2 p) { return sdArc(p, size / 2.0f, m / 2 - t / 2, t, 0, 360); }});
    } else if (shape == "colorWheel") {
        wheel = true;
        parts.push_back({[size, m](Vec2 p) { return sdCircle(p, size / 2.0f, m / 2); }});
    } else if (shape == "icon" || shape == "parts") {
        Json list;
        if (shape == "icon") {
            std::string name = def.value("icon", "");
            std::string text = iconParts(name);
            if (text.empty()) return error = "icon: unknown icon '" + name + "'", false;
            list = Json::parse(text);
        } else {
            if (!def.contains("parts") || !def["parts"].is_array()) return error = "parts: expected a list of parts", false;
            list = def["parts"];
        }
        // Centres the unit square in an image that isn't square: 200 by 100 gives a square of 100
        // starting at (50, 0).
        Vec2 origin = (size - Vec2(m)) / 2.0f;
        for (const Json& pj : list) {
            Part part;
            if (!readPart(pj, origin, m, part, error)) return false;
            parts.push_back(std::move(part));
        }
    } else {
        return error = "shape: expected roundedRect, circle, ring, colorWheel, icon or parts, got '" + shape + "'", false;
    }

    out.image = Image(w, h, 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Vec2 p{float(x) + 0.5f, float(y) + 0.5f};
            float d = std::numeric_limits<float>::max();
            for (const Part& part : parts) {
                float dp = part.sd(p);
                // The minimum joins a part to the shape so far and the maximum with the negated
                // distance cuts it out. Order matters: a subtracted part listed first has nothing
                // to cut.
                d = part.subtract ? std::max(d, -dp) : std::min(d, dp);
            }
            // Fades the edge over one pixel: half covered at distance 0, full from -0.5 inward,
            // nothing from 0.5 outward.
            float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
            // Row 0 is the bottom of the shape, in line with the y up coordinates. An image one
            // pixel high takes the bottom colour, which also avoids dividing by zero.
            Color c = mix(bottom, top, h > 1 ? float(y) / float(h - 1) : 0);
            if (wheel) {
                Vec2 q = p - size / 2.0f;
                // Capped at 1 because corner and rim pixels lie beyond the radius.
                float r = std::min(glm::length(q) / (m / 2), 1.0f);
                float sat = shadeFrom > 0 ? std::min(r / shadeFrom, 1.0f) : r;
                // With shade 0.6, a radius of 0.3 gives saturation 0.5 at full value, and 0.8
                // gives full saturation at value 0.5.
                float val = shadeFrom > 0 && r > shadeFrom ? (1 - r) / (1 - shadeFrom) : 1;
                c = hsv(std::atan2(q.y, q.x) * 180 / kPi, sat, val);
            }
            // The outline lies inside the shape. With a width of 2, distance -1 is pure outline
            // colour, -2 an even mix and -3 pure fill.
            if (outline > 0) c = mix(outlineColor, c, std::clamp(-d - outline + 0.5f, 0.0f, 1.0f));
            uint8_t* px = out.image.at(x, y);
            px[0] = uint8_t(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
            px[1] = uint8_t(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
            px[2] = uint8_t(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
            // Coverage scales alpha only, so edge pixels keep their full colour.
            px[3] = uint8_t(std::lround(std::clamp(c.a * coverage, 0.0f, 1.0f) * 255));
        }

    // The border must clear both the rounded corner and the outline: radius 8 and outline 2 give
    // 9. Other shapes get 0 unless the definition sets its own.
    float b = shape == "roundedRect" ? std::ceil(std::max(radius, outline)) + 1 : 0;
    out.border = Vec4(b);
    if (def.contains("border")) {
        const Json& bj = def["border"];
        if (bj.is_number()) {
            out.border = Vec4(bj.get<float>());
        } else if (readNumbers(bj, 4, n) && n.size() == 4) {
            out.border = {n[0], n[1], n[2], n[3]};
        } else {
            // By now out.image is already drawn, so callers must go by the return value and not by
            // whether `out` was filled.
            return error = "border: expected a number or [left, bottom, right, top]", false;
        }
    }
    return true;
}

}  // namespace sl
