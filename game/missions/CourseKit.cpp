#include "game/missions/CourseKit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "engine/core/JsonText.h"

using nlohmann::json;

// --- the field reader ------------------------------------------------------------------------

LevelFields::LevelFields(const json& object, std::string file, std::string where, std::string& error)
    : object_(object), file_(std::move(file)), where_(std::move(where)), error_(error) {
    if (!object_.is_object()) fail("", "expected an object");
}

void LevelFields::fail(const std::string& key, const std::string& message) {
    if (!error_.empty()) return;  // the first fault is the one worth reading
    error_ = file_ + ": " + where_ + (key.empty() ? "" : ": field '" + key + "'") + ": " + message;
}

const json& LevelFields::raw(const char* key) {
    static const json none;
    read_.emplace_back(key);
    if (!object_.is_object() || !object_.contains(key)) return none;
    return object_.at(key);
}

namespace {
std::string shown(const json& j) {
    std::string s = j.dump();
    return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}
std::string numText(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", double(v));
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}
std::string range(float min, float max) { return "from " + numText(min) + " to " + numText(max); }
}  // namespace

float LevelFields::number(const char* key, float fallback, float min, float max) {
    const json& j = raw(key);
    if (j.is_null()) return fallback;
    float v = 0;
    if (!sl::jsonFloat(j, v) || v < min || v > max) {
        fail(key, "expected a number " + range(min, max) + ", got " + shown(j));
        return fallback;
    }
    return v;
}

float LevelFields::requiredNumber(const char* key, float min, float max) {
    if (!has(key)) {
        raw(key);
        fail(key, "missing (a number " + range(min, max) + ")");
        return min;
    }
    return number(key, min, min, max);
}

int LevelFields::integer(const char* key, int fallback, int min, int max) {
    const json& j = raw(key);
    if (j.is_null()) return fallback;
    int v = 0;
    if (!sl::jsonInt(j, v) || v < min || v > max) {
        fail(key, "expected a whole number " + range(float(min), float(max)) + ", got " + shown(j));
        return fallback;
    }
    return v;
}

bool LevelFields::flag(const char* key, bool fallback) {
    const json& j = raw(key);
    if (j.is_null()) return fallback;
    if (!j.is_boolean()) {
        fail(key, "expected true or false, got " + shown(j));
        return fallback;
    }
    return j.get<bool>();
}

std::string LevelFields::text(const char* key, const std::string& fallback) {
    const json& j = raw(key);
    if (j.is_null()) return fallback;
    if (!j.is_string()) {
        fail(key, "expected a string, got " + shown(j));
        return fallback;
    }
    return j.get<std::string>();
}

std::string LevelFields::color(const char* key, const std::string& fallback) {
    std::string c = text(key, fallback);
    bool good = c.size() == 7 && c[0] == '#' &&
                std::all_of(c.begin() + 1, c.end(), [](char ch) { return std::isxdigit(uint8_t(ch)) != 0; });
    if (!good) {
        fail(key, "expected a colour \"#rrggbb\", got \"" + c + "\"");
        return fallback;
    }
    return c;
}

sl::Vec3 LevelFields::vec3(const char* key, bool whole, bool required, sl::Vec3 fallback) {
    const json& j = raw(key);
    if (j.is_null()) {
        if (required) fail(key, "missing ([x, height, z])");
        return fallback;
    }
    sl::Vec3 v;
    bool good = j.is_array() && j.size() == 3;
    for (size_t i = 0; good && i < 3; ++i) {
        good = sl::jsonFloat(j[i], v[int(i)]) && std::fabs(v[int(i)]) <= 100000.0f;
        if (good && whole && v[int(i)] != std::floor(v[int(i)])) {
            fail(key, "expected whole grid cells and height steps, got " + shown(j));
            return fallback;
        }
    }
    if (!good) {
        fail(key, "expected [x, height, z] numbers, got " + shown(j));
        return fallback;
    }
    return v;
}

bool LevelFields::finish() {
    if (!ok() || !object_.is_object()) return ok();
    for (auto it = object_.begin(); it != object_.end(); ++it) {
        if (it.key() == "comment") continue;
        if (std::find(read_.begin(), read_.end(), it.key()) == read_.end()) {
            fail(it.key(), "unknown field");
            break;
        }
    }
    return ok();
}

// --- scene objects in the content form --------------------------------------------------------

namespace {

constexpr const char* kLit = "materials/Lit";
constexpr float kBarrierW = 0.5f;
constexpr float kBarrierH = 0.75f;
constexpr float kBarrierHoldH = 1.5f;  // the barriers' colliders: taller than they show
constexpr float kTile = 10.0f;            // texture tile of a deck
constexpr float kRampInset = 2 * kBarrierW + 0.4f;  // ramps sit between the barriers
constexpr float kPi = 3.14159265358979f;

json v3(float x, float y, float z) { return json::array({std::stof(numText(x)), std::stof(numText(y)), std::stof(numText(z))}); }
json v3(const sl::Vec3& v) { return v3(v.x, v.y, v.z); }

std::string sizeParam(float x, float y, float z) { return numText(x) + "," + numText(y) + "," + numText(z); }
std::string box(float x, float y, float z, const std::string& color) {
    return "primitive:box?size=" + sizeParam(x, y, z) + "&color=" + color;
}
std::string ramp(float x, float y, float z, const std::string& color) {
    return "primitive:ramp?size=" + sizeParam(x, y, z) + "&color=" + color;
}
std::string cylinder(float r, float h, int segments, const std::string& color) {
    return "primitive:cylinder?radius=" + numText(r) + "&height=" + numText(h) +
           "&segments=" + std::to_string(segments) + "&color=" + color;
}

json renderer(const std::string& mesh, const std::string& material, bool isStatic, bool shadows = true) {
    json c = {{"type", "MeshRenderer"}, {"mesh", mesh}, {"materials", json::array({material})}};
    if (!shadows) c["castShadows"] = false;
    if (isStatic) c["static"] = true;
    return c;
}
json boxCollider(float x, float y, float z, sl::Vec3 center = {}, bool trigger = false) {
    json c = {{"type", "BoxCollider"}, {"size", v3(x, y, z)}};
    if (glm::length(center) > 1e-6f) c["center"] = v3(center);
    if (trigger) c["isTrigger"] = true;
    return c;
}
json capsule(float radius, float height) {
    return {{"type", "CapsuleCollider"}, {"radius", std::stof(numText(radius))}, {"height", std::stof(numText(height))}};
}

json object(const std::string& name, sl::Vec3 pos = {}, float yaw = 0, int layer = 0) {
    json o = {{"name", name}};
    if (layer) o["layer"] = layer;
    json t = json::object();
    if (glm::length(pos) > 1e-6f) t["position"] = v3(pos);
    if (std::fabs(yaw) > 1e-6f) t["euler"] = v3(0, yaw, 0);
    if (!t.empty()) o["transform"] = t;
    return o;
}
json& add(json& parent, const char* key, json value) {
    if (!parent.contains(key)) parent[key] = json::array();
    parent[key].push_back(std::move(value));
    return parent[key].back();
}
json& child(json& parent, json value) { return add(parent, "children", std::move(value)); }
void component(json& o, json c) { add(o, "components", std::move(c)); }

json instance(const std::string& prefab, const std::string& name, sl::Vec3 pos, float yaw = 0) {
    json o = object(name, pos, yaw);
    o["prefab"] = prefab;
    return o;
}

/// Rotates a local offset by `yaw` degrees about +Y (+Z turns towards +X).
sl::Vec3 turn(float yaw, const sl::Vec3& v) {
    float a = yaw * kPi / 180.0f, c = std::cos(a), s = std::sin(a);
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

const std::map<std::string, std::string>& defaultColors() {
    static const std::map<std::string, std::string> colors = {
        {"deck", "#5c616b"},     {"paint", "#f1f1ec"},  {"barrierA", "#d8372f"}, {"barrierB", "#f4f4f4"},
        {"pillar", "#a7abb1"},   {"kicker", "#f2b33d"}, {"landing", "#3f8fde"},  {"wall", "#3b3e45"},
        {"platform", "#8a6fd1"}, {"pipe", "#e8e2d4"},   {"loop", "#ec6a2c"}};
    return colors;
}

/// The slope and lip colliders of a wedge (in its own frame, rising towards +Z), matching the
/// ramp mesh: a slab whose top face is the slope, and a block behind the tall edge that stops
/// just under the slope so it never makes a step.
/// The rails along both sides of a ramp or a table's top, in the frame of the surface they stand on
/// (`top`: its height over that frame's origin): the deck's barriers go on up the slope, so a
/// car steered into the side on a kicker is held as on the deck. Their colliders stand higher
/// than the rail shows, as the deck barriers' do.
void rails(json& surface, const CourseKit& kit, float lane, float length, float top) {
    for (float sx : {-1.0f, 1.0f}) {
        json r = object(sx < 0 ? "RailL" : "RailR", {sx * (lane / 2 - kBarrierW / 2), top + kBarrierH / 2, 0}, 0, 9);
        component(r, renderer(box(kBarrierW, kBarrierH, length, kit.Color("barrierA")), kLit, true));
        component(r, boxCollider(kBarrierW, kBarrierHoldH, length, {0, (kBarrierHoldH - kBarrierH) / 2, 0}));
        child(surface, r);
    }
}

void slopeColliders(json& wedge, const CourseKit& kit, float lane, float width, float length, float rise) {
    const float thickness = 0.6f;
    float a = std::atan2(rise, length), hyp = std::hypot(length, rise);
    json slope = object("Slope", {0, -std::cos(a) * thickness / 2, std::sin(a) * thickness / 2}, 0, 9);
    slope["transform"]["euler"] = v3(-a * 180.0f / kPi, 0, 0);
    component(slope, boxCollider(width, thickness, hyp));
    rails(slope, kit, lane, hyp, thickness / 2);
    child(wedge, slope);
    float lip = std::min(0.8f, length * 0.25f), lipH = rise * (1 - lip / length);
    json block = object("Lip", {0, (lipH - rise) / 2, length / 2 - lip / 2}, 0, 9);
    component(block, boxCollider(width, lipH, lip));
    child(wedge, block);
}

}  // namespace

// --- the kit ---------------------------------------------------------------------------------

CourseKit::CourseKit(sl::Vec3 origin, json colors) : origin_(origin), colors_(std::move(colors)) {}

sl::Vec3 CourseKit::World(const sl::Vec3& g) const {
    return origin_ + sl::Vec3(g.x * kCell, g.y * kStep, g.z * kCell);
}

std::string CourseKit::Color(const std::string& key) const {
    if (colors_.is_object() && colors_.contains(key) && colors_[key].is_string()) return colors_[key].get<std::string>();
    auto it = defaultColors().find(key);
    return it == defaultColors().end() ? "#ffffff" : it->second;
}

bool CourseKit::IsColorKey(const std::string& key) { return defaultColors().count(key) != 0; }

const std::vector<std::string>& CourseKit::Kinds() {
    static const std::vector<std::string> kinds = {"Straight", "Curve", "Kicker", "Landing", "Table", "GiantRamp",
                                                   "Loop", "HalfPipe", "Platform", "Wall", "Glass", "Lake",
                                                   "Gate", "Sign"};
    return kinds;
}

bool CourseKit::Build(const std::string& kind, LevelFields& f, json& out) {
    const sl::Vec3 anchor = World(f.vec3("at", true, true));
    const float yaw = 90.0f * float(f.integer("rot", 0, 0, 3));
    auto at = [&](const sl::Vec3& local) { return anchor + turn(yaw, local); };
    const std::string name = kind + std::to_string(++count_);
    const float w = kLane;

    if (kind == "Straight") {
        const float length = f.requiredNumber("length", 1, 2000);
        const bool barriers = f.flag("barriers", true), pillars = f.flag("pillars", true);
        const bool startWall = f.flag("startWall", false), endWall = f.flag("endWall", false);
        if (!f.finish()) return false;
        json deck = object(name, anchor, yaw);
        json col = object("Collider", {0, -kDeckThickness / 2, length / 2}, 0, 9);
        component(col, boxCollider(w, kDeckThickness, length));
        child(deck, col);
        const int tiles = std::max(1, int(std::lround(length / kTile)));
        const float tile = length / float(tiles);
        for (int k = 0; k < tiles; ++k) {
            json t = object("Tile" + std::to_string(k), {0, -kDeckThickness / 2, (float(k) + 0.5f) * tile}, 0, 9);
            component(t, renderer(box(w, kDeckThickness, tile, Color("deck")), "materials/level/Deck", true));
            child(deck, t);
        }
        for (int k = 0; k < tiles; ++k) {  // lane paint: a centre dash per tile, solid edge lines
            json d = object("Dash" + std::to_string(k), {0, 0.02f, (float(k) + 0.5f) * tile}, 0, 9);
            component(d, renderer(box(0.25f, 0.04f, tile * 0.45f, Color("paint")), kLit, true, false));
            child(deck, d);
        }
        for (float sx : {-1.0f, 1.0f}) {
            json e = object(sx < 0 ? "EdgeL" : "EdgeR", {sx * (w / 2 - kBarrierW - 0.35f), 0.02f, length / 2}, 0, 9);
            component(e, renderer(box(0.18f, 0.04f, length, Color("paint")), kLit, true, false));
            child(deck, e);
        }
        if (barriers) {
            const int n = std::max(1, int(std::lround(length / 5.0f)));
            const float seg = length / float(n);
            for (float sx : {-1.0f, 1.0f}) {
                json b = object(sx < 0 ? "BarrierL" : "BarrierR", {sx * (w / 2 - kBarrierW / 2), kBarrierH / 2, length / 2}, 0, 9);
                component(b, boxCollider(kBarrierW, kBarrierHoldH, length, {0, (kBarrierHoldH - kBarrierH) / 2, 0}));
                for (int k = 0; k < n; ++k) {
                    json blk = object("Block" + std::to_string(k), {0, 0, (float(k) - float(n - 1) / 2) * seg});
                    component(blk, renderer(box(kBarrierW, kBarrierH, seg, Color(k % 2 ? "barrierB" : "barrierA")), kLit, true));
                    child(b, blk);
                }
                child(deck, b);
            }
        }
        const float h = anchor.y - kDeckThickness;  // the ground is at y = 0
        if (pillars && h >= 1) {
            const int n = std::max(1, int(length / 30.0f));
            for (int k = 0; k < n; ++k) {
                float zz = (float(k) + 0.5f) * length / float(n);
                for (float sx : {-1.0f, 1.0f}) {
                    json p = object(std::string("Pillar") + (sx < 0 ? "L" : "R") + std::to_string(k),
                                    {sx * (w / 2 - 2.2f), -kDeckThickness - h / 2, zz}, 0, 15);
                    component(p, renderer(cylinder(0.9f, h, 8, Color("pillar")), kLit, true));
                    component(p, capsule(0.9f, h));
                    child(deck, p);
                }
            }
        }
        if (startWall) child(deck, instance("kit/EndWall", "StartWall", {0, 1.0f, 0.3f}));
        if (endWall) child(deck, instance("kit/EndWall", "EndWall", {0, 1.0f, length - 0.3f}));
        out.push_back(std::move(deck));
        return true;
    }
    if (kind == "Kicker" || kind == "Landing") {
        // A kicker rises from its anchor along +Z; a landing (or a descent) falls from `rise`
        // at its anchor to the deck at its far end.
        const float length = f.requiredNumber("length", 1, 500);
        const float rise = f.requiredNumber("rise", 0.1f, 200);
        if (!f.finish()) return false;
        const bool up = kind == "Kicker";
        const float width = w - kRampInset;
        json wedge = object(name, at({0, rise / 2, length / 2}), yaw + (up ? 0.0f : 180.0f), 9);
        component(wedge, renderer(ramp(width, rise, length, Color(up ? "kicker" : "landing")), "materials/Ramp", true));
        slopeColliders(wedge, *this, w, width, length, rise);
        out.push_back(std::move(wedge));
        return true;
    }
    if (kind == "Table") {
        // A hump on a deck: up, a flat top, down.
        const float up = f.requiredNumber("up", 1, 200), top = f.requiredNumber("top", 0, 500);
        const float down = f.requiredNumber("down", 1, 200), rise = f.requiredNumber("rise", 0.1f, 100);
        if (!f.finish()) return false;
        const float width = w - kRampInset;
        json table = object(name, anchor, yaw);
        json a = object("Up", {0, rise / 2, up / 2}, 0, 9);
        component(a, renderer(ramp(width, rise, up, Color("kicker")), "materials/Ramp", true));
        slopeColliders(a, *this, w, width, up, rise);
        child(table, a);
        if (top > 0) {
            json t = object("Top", {0, rise / 2, up + top / 2}, 0, 9);
            component(t, renderer(box(width, rise, top, Color("kicker")), "materials/Ramp", true));
            component(t, boxCollider(width, rise, top));
            rails(t, *this, w, top, rise / 2);
            child(table, t);
        }
        json d = object("Down", {0, rise / 2, up + top + down / 2}, 180, 9);
        component(d, renderer(ramp(width, rise, down, Color("landing")), "materials/Ramp", true));
        slopeColliders(d, *this, w, width, down, rise);
        child(table, d);
        out.push_back(std::move(table));
        return true;
    }
    if (kind == "Curve") {
        // A quarter (or half) turn of the lane about a centre `radius` metres to the side: its
        // end lies on the grid, heading a quarter turn (or two) on, so the next piece snaps on.
        const int side = f.integer("side", 1, -1, 1);
        const float radius = f.requiredNumber("radius", 12, 500);
        const int quarters = f.integer("quarters", 1, 1, 2);
        const bool barriers = f.flag("barriers", true), pillars = f.flag("pillars", true);
        if (!f.finish()) return false;
        if (side == 0) return f.fail("side", "expected -1 (left) or 1 (right)"), false;
        if (radius != std::floor(radius)) return f.fail("radius", "expected whole grid cells"), false;
        const float total = 90.0f * float(quarters);
        const int n = int(std::ceil(total / 7.5f));
        const float step = total / float(n) * kPi / 180.0f;
        const float s = float(side);
        // The centre line at angle a from the start, in the piece's frame.
        auto centre = [&](float a) { return sl::Vec3(s * (radius - radius * std::cos(a)), 0, radius * std::sin(a)); };
        json curve = object(name, anchor, yaw);
        for (int k = 0; k < n; ++k) {
            const float mid = (float(k) + 0.5f) * step;
            const float heading = s * mid * 180.0f / kPi;
            // Each segment spans its share of the arc at the lane's outer edge, so the deck and
            // the outer barrier have no gaps; the inner edges overlap a little.
            const float outer = 2 * (radius + w / 2) * std::sin(step / 2) + 0.05f;
            json seg = object("Segment" + std::to_string(k), centre(mid), heading, 9);
            json col = object("Deck", {0, -kDeckThickness / 2, 0}, 0, 9);
            component(col, renderer(box(w, kDeckThickness, outer, Color("deck")), "materials/level/Deck", true));
            component(col, boxCollider(w, kDeckThickness, outer));
            child(seg, col);
            if (barriers)
                for (float sx : {-1.0f, 1.0f}) {
                    const float r = radius - s * sx * (w / 2 - kBarrierW / 2);
                    const float len = 2 * r * std::sin(step / 2) + 0.05f;
                    json b = object(sx < 0 ? "BarrierL" : "BarrierR", {sx * (w / 2 - kBarrierW / 2), kBarrierH / 2, 0}, 0, 9);
                    component(b, renderer(box(kBarrierW, kBarrierH, len, Color(k % 2 ? "barrierB" : "barrierA")), kLit, true));
                    component(b, boxCollider(kBarrierW, kBarrierH, len));
                    child(seg, b);
                }
            const float h = anchor.y - kDeckThickness;
            if (pillars && h >= 1 && k % 3 == 1) {
                json p = object("Pillar", {0, -kDeckThickness - h / 2, 0}, 0, 15);
                component(p, renderer(cylinder(0.9f, h, 8, Color("pillar")), kLit, true));
                component(p, capsule(0.9f, h));
                child(seg, p);
            }
            child(curve, seg);
        }
        out.push_back(std::move(curve));
        return true;
    }
    if (kind == "GiantRamp") {
        // A tall take-off on a deck, curved like a quarter of a wheel `length` long and `rise`
        // high, so the car is tipped up smoothly instead of at one kink; pillars hold its back.
        const float length = f.requiredNumber("length", 6, 300);
        const float rise = f.requiredNumber("rise", 1, 150);
        if (!f.finish()) return false;
        if (rise >= length) return f.fail("rise", "must be less than the length"), false;
        const float r = (length * length + rise * rise) / (2 * rise);
        const float end = std::asin(length / r);
        const int n = std::clamp(int(std::ceil(end * 180.0f / kPi / 4.0f)), 3, 24);
        const float width = w - kRampInset;
        json ramp0 = object(name, anchor, yaw);
        float z0 = 0, y0 = 0;
        for (int k = 1; k <= n; ++k) {
            const float a = end * float(k) / float(n);
            const float z1 = r * std::sin(a), y1 = r - r * std::cos(a);
            const float dz = z1 - z0, dy = y1 - y0;
            // Each step: a wedge from the last height to this one, on a block as high as the last.
            json seg = object("Step" + std::to_string(k), {0, y0 + dy / 2, z0 + dz / 2}, 0, 9);
            component(seg, renderer(ramp(width, dy, dz, Color("kicker")), "materials/Ramp", true));
            slopeColliders(seg, *this, w, width, dz, dy);
            if (y0 > 0.01f) {
                json block = object("Block", {0, -dy / 2 - y0 / 2, 0});
                component(block, renderer(box(width, y0, dz, Color("kicker")), "materials/Ramp", true));
                component(block, boxCollider(width, y0, dz));
                child(seg, block);
            }
            child(ramp0, seg);
            z0 = z1;
            y0 = y1;
        }
        out.push_back(std::move(ramp0));
        return true;
    }
    if (kind == "Loop") {
        // A full loop of `radius` that starts and ends flush with the deck at its anchor; it
        // winds to the right by its width, so the lane leaves it one lane (14 m) to the right.
        const float radius = f.requiredNumber("radius", 4, 60);
        if (!f.finish()) return false;
        const float width = w;
        const std::string mesh = "primitive:loop?radius=" + numText(radius) + "&width=" + numText(width) +
                                 "&thickness=0.6&segments=64&color=" + Color("loop");
        // The primitive's entry strip is centred half its width to its left.
        json loop = object(name, at({width / 2, 0, 0}), yaw, 9);
        component(loop, renderer(mesh, "materials/Ramp", true));
        component(loop, {{"type", "MeshCollider"}, {"mesh", mesh}});
        out.push_back(std::move(loop));
        return true;
    }
    if (kind == "HalfPipe") {
        // A flat floor between two quarter pipes that run along it: the car can ride up either
        // wall and drop back in.
        const float length = f.requiredNumber("length", 4, 500);
        const float radius = f.requiredNumber("radius", 2, 30);
        const float floorW = f.number("floor", w - 2, 2, 60);
        if (!f.finish()) return false;
        json pipe = object(name, anchor, yaw);
        json floor = object("Floor", {0, -kDeckThickness / 2, length / 2}, 0, 9);
        component(floor, renderer(box(floorW, kDeckThickness, length, Color("deck")), "materials/level/Deck", true));
        component(floor, boxCollider(floorW, kDeckThickness, length));
        child(pipe, floor);
        const std::string mesh = "primitive:quarterpipe?radius=" + numText(radius) + "&width=" + numText(length) +
                                 "&segments=12&color=" + Color("pipe");
        for (float sx : {-1.0f, 1.0f}) {
            // The primitive rises towards its +z over a box `radius` deep, centred.
            json wall = object(sx < 0 ? "WallL" : "WallR", {sx * (floorW / 2 + radius / 2), radius / 2, length / 2},
                               sx < 0 ? -90.0f : 90.0f, 9);
            component(wall, renderer(mesh, "materials/Ramp", true));
            component(wall, {{"type", "MeshCollider"}, {"mesh", mesh}});
            child(pipe, wall);
        }
        out.push_back(std::move(pipe));
        return true;
    }
    if (kind == "Platform") {
        // A slab without barriers whose top is at its anchor; with `move` it slides to that
        // offset ([cells, steps, cells]) and back, `period` seconds a round trip, carrying the
        // car (a "Moving" volume over it).
        const float length = f.requiredNumber("length", 1, 500);
        const float width = f.number("width", w, 1, 200);
        const sl::Vec3 move = f.vec3("move", false, false);
        const float period = f.number("period", 6, 0.5f, 600);
        const float phase = f.number("phase", 0, 0, 1);
        const bool carry = f.flag("carry", true);
        if (!f.finish()) return false;
        json plat = object(name, anchor, yaw, 9);
        json slab = object("Slab", {0, -kDeckThickness / 2, length / 2}, 0, 9);
        component(slab, renderer(box(width, kDeckThickness, length, Color("platform")), "materials/level/Deck", false));
        component(slab, boxCollider(width, kDeckThickness, length));
        child(plat, slab);
        if (glm::length(move) > 0) {
            // The offset is along the level's axes, like `at`, whatever the platform's turn.
            const sl::Vec3 offset(move.x * kCell, move.y * kStep, move.z * kCell);
            component(plat, {{"type", "RigidBody"}, {"isKinematic", true}, {"useGravity", false}});
            component(plat, {{"type", "MovingPlatform"}, {"offset", {offset.x, offset.y, offset.z}}, {"period", period},
                             {"phase", phase}});
            if (carry) {
                json ride = object("Ride", {0, 1.5f, length / 2});
                ride["tag"] = "Moving";
                component(ride, boxCollider(width, 3.0f, length, {}, true));
                child(plat, ride);
            }
        }
        out.push_back(std::move(plat));
        return true;
    }
    if (kind == "Wall") {
        // A block standing on the deck at its anchor, across the lane unless turned.
        const float width = f.requiredNumber("width", 0.2f, 200);
        const float height = f.number("height", 2, 0.2f, 100);
        const float thickness = f.number("thickness", 0.6f, 0.1f, 100);
        if (!f.finish()) return false;
        json wall = object(name, at({0, height / 2, 0}), yaw, 9);
        component(wall, renderer(box(width, height, thickness, Color("wall")), kLit, true));
        component(wall, boxCollider(width, height, thickness));
        out.push_back(std::move(wall));
        return true;
    }
    if (kind == "Glass") {
        // A pane across the lane that the car drives through: it shatters (BreakableGlass).
        const float width = f.number("width", w - 2 * kBarrierW, 0.5f, 100);
        const float height = f.number("height", 4, 0.5f, 50);
        if (!f.finish()) return false;
        json pane = instance("kit/Glass", name, at({0, height / 2, 0}), yaw);
        pane["transform"]["scale"] = v3(width, height, 1);
        out.push_back(std::move(pane));
        return true;
    }
    if (kind == "Lake") {
        // Water under a gap: its surface at the anchor's height, `size` [across, along] metres;
        // a car that falls in sinks (the race's "Water" volume under the surface).
        const sl::Vec3 size = f.vec3("size", false, true);
        if (!f.finish()) return false;
        if (size.x <= 0 || size.z <= 0) return f.fail("size", "expected [across, 0, along] > 0 metres"), false;
        json lake = object(name, anchor, yaw);
        json water = object("Surface", {}, 0, 4);
        component(water, renderer("primitive:plane?size=" + numText(size.x) + "," + numText(size.z) + "&subdivisions=4",
                                  "materials/Water", false, false));
        component(water, {{"type", "Red_UVScroller_refr"}, {"speedX", 0.02}, {"speedY", 0.05}});
        child(lake, water);
        json bed = object("Bed", {0, -0.23f, 0}, 0, 9);
        component(bed, renderer("primitive:plane?size=" + numText(size.x + 4) + "," + numText(size.z + 4) +
                                    "&color=#c9b68a", kLit, true, false));
        child(lake, bed);
        json volume = object("Water", {0, -1, 0});
        component(volume, {{"type", "WaterTop"}});
        component(volume, boxCollider(size.x, 2, size.z, {}, true));
        child(lake, volume);
        out.push_back(std::move(lake));
        return true;
    }
    if (kind == "Gate") {
        if (!f.finish()) return false;
        out.push_back(instance("kit/Gate", name, anchor, yaw));
        return true;
    }
    if (kind == "Sign") {
        // A board on two posts beside the deck, on a small platform bolted to the deck's side,
        // turned towards the drivers. `side` -1 is the left of the lane, 1 the right.
        const int side = f.integer("side", -1, -1, 1);
        if (!f.finish()) return false;
        const sl::Vec3 p = at({float(side ? side : -1) * (w / 2 + 2.5f), 0, 0});
        out.push_back(instance("kit/Sign", name, p, yaw + 180.0f + float(side) * 20.0f));
        out.push_back(instance("kit/SignDeck", name + "Deck", p + sl::Vec3(0, -0.3f, 0), yaw));
        return true;
    }
    f.fail("kit", "unknown piece '" + kind + "'");
    return false;
}
