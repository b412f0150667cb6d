/*
 * Generates simple shapes, noise height fields and faceted terrain as meshes, either from direct
 * calls or from a "primitive:shape?key=value&key=value" path. Each generator feeds vertices and
 * triangles to a Builder, which orders the corners so that faces point outwards, and ends in
 * finish(), which names the mesh and brings its bounds up to date. fromPath() splits the path,
 * reads every parameter through a range-checking helper that removes it from the map, and treats
 * whatever is left over as an error. Colour gradient and UV scaling are applied afterwards, which
 * takes a second markChanged().
 */
#include "engine/render/MeshPrimitives.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

namespace sl {
namespace {

constexpr float kPi = 3.14159265358979f;

// Appends vertices and triangles; triangles are turned to face `outward` so every builder
// states what "outside" is instead of hand-ordering corners.
class Builder {
public:
    // Keeps a reference to the mesh, which has to outlive the builder. The colour goes to each
    // vertex added until setColor() changes it.
    explicit Builder(Mesh& m, Vec4 color) : m_(m), color_(color) {}

    // Adds to all four arrays at once, so they stay the same length. Corners are not merged:
    // sharing a vertex means reusing the returned index.
    uint32_t vertex(Vec3 p, Vec3 n, Vec2 uv) {
        m_.positions.push_back(p);
        m_.normals.push_back(n);
        m_.uvs.push_back(uv);
        m_.colors.push_back(color_);
        return uint32_t(m_.positions.size() - 1);
    }
    void tri(uint32_t a, uint32_t b, uint32_t c, Vec3 outward) {
        Vec3 n = glm::cross(m_.positions[b] - m_.positions[a], m_.positions[c] - m_.positions[a]);
        // Follows the same winding rule as Mesh::recalculateNormals(). Corners (0,0,0), (1,0,0),
        // (0,0,1) have a cross product of (0,-1,0); with outward pointing up, b and c are swapped.
        // Only the sign of the dot product counts, so outward can be approximate.
        if (glm::dot(n, outward) < 0) std::swap(b, c);
        m_.indices.insert(m_.indices.end(), {a, b, c});
    }
    // Flat quad a-b-c-d (in order around the edge) facing `outward`, UVs (0,0) (0,1) (1,1) (1,0).
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward, Vec2 uvScale = Vec2(1)) {
        // The normal comes from a, b and c, so these must not lie on one line: a zero cross
        // product cannot be normalized. All four points should share a plane, as they get the same
        // normal.
        Vec3 n = glm::normalize(glm::cross(b - a, c - a));
        if (glm::dot(n, outward) < 0) n = -n;
        uint32_t ia = vertex(a, n, Vec2(0, 0) * uvScale), ib = vertex(b, n, Vec2(0, 1) * uvScale);
        uint32_t ic = vertex(c, n, Vec2(1, 1) * uvScale), id = vertex(d, n, Vec2(1, 0) * uvScale);
        tri(ia, ib, ic, n);
        tri(ia, ic, id, n);
    }
    void flatTri(Vec3 a, Vec3 b, Vec3 c, Vec3 outward, Vec2 ua, Vec2 ub, Vec2 uc) {
        Vec3 n = glm::normalize(glm::cross(b - a, c - a));
        if (glm::dot(n, outward) < 0) n = -n;
        // C++ leaves the order of the three vertex() calls open, so the vertices may be stored in
        // another order, but each returned index still belongs to its own corner. The vertices are
        // new for every triangle, which keeps its edges hard.
        tri(vertex(a, n, ua), vertex(b, n, ub), vertex(c, n, uc), n);
    }
    void setColor(Vec4 c) { color_ = c; }

private:
    Mesh& m_;
    Vec4 color_;
};

std::shared_ptr<Mesh> finish(std::shared_ptr<Mesh> m, const char* name) {
    m->name = name;
    // The builders supply a normal for every vertex, so markChanged() keeps them and only bounds
    // and version change.
    m->markChanged();
    return m;
}

// Box face: centre c, half axes u and v in the face plane, facing n.
void boxFace(Builder& b, Vec3 c, Vec3 u, Vec3 v, Vec3 n) {
    // Walks around the edge as quad() expects; the texture's first axis runs along u and its
    // second along v.
    b.quad(c - u - v, c - u + v, c + u + v, c + u - v, n);
}

float hash01(int x, int z, int seed) {
    // Unsigned arithmetic wraps by definition, so the same cell and seed give the same value on
    // every platform, and negative coordinates work too.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(z) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Keeps 24 bits because a float holds whole numbers of that size exactly. The result covers 0
    // to 1, both ends included.
    return float(h & 0xFFFFFF) / float(0xFFFFFF);
}

float valueNoise(float x, float z, int seed) {
    // floor, not a plain cast, keeps the cells even below zero: -0.5 lies in cell -1 with a
    // fraction of 0.5.
    int x0 = int(std::floor(x)), z0 = int(std::floor(z));
    float fx = x - float(x0), fz = z - float(z0);
    // Eases the blend so that its slope is zero at cell borders and no crease shows there: 0.25
    // becomes 0.0625 * 2.5 = 0.156, while 0, 0.5 and 1 stay put.
    fx = fx * fx * (3 - 2 * fx);
    fz = fz * fz * (3 - 2 * fz);
    float a = hash01(x0, z0, seed), b = hash01(x0 + 1, z0, seed);
    float c = hash01(x0, z0 + 1, seed), d = hash01(x0 + 1, z0 + 1, seed);
    return glm::mix(glm::mix(a, b, fx), glm::mix(c, d, fx), fz);
}

// "a,b,c" → floats; false when a part is not a number.
bool parseFloats(const std::string& text, std::vector<float>& out) {
    out.clear();
    std::stringstream ss(text);
    std::string part;
    while (std::getline(ss, part, ',')) {
        char* end = nullptr;
        float v = std::strtof(part.c_str(), &end);
        // Refuses empty parts and trailing characters, so "1,,2" and "3m" both fail. strtof does
        // accept "nan" and "inf", which the range checks in fromPath() have to catch.
        if (part.empty() || end == part.c_str() || *end != '\0') return false;
        out.push_back(v);
    }
    return !out.empty();
}

}  // namespace

std::shared_ptr<Mesh> MeshPrimitives::box(Vec3 size, Vec4 color) {
    auto m = std::make_shared<Mesh>();
    Builder b(*m, color);
    Vec3 h = size * 0.5f;
    // Half axes: each face centre lies one of them away from the origin, and the other two span
    // the face. Faces do not share vertices, giving 24 vertices with flat normals.
    Vec3 X(h.x, 0, 0), Y(0, h.y, 0), Z(0, 0, h.z);
    boxFace(b, Y, X, Z, {0, 1, 0});
    boxFace(b, -Y, X, Z, {0, -1, 0});
    boxFace(b, Z, X, Y, {0, 0, 1});
    boxFace(b, -Z, X, Y, {0, 0, -1});
    boxFace(b, X, Z, Y, {1, 0, 0});
    boxFace(b, -X, Z, Y, {-1, 0, 0});
    return finish(m, "box");
}

std::shared_ptr<Mesh> MeshPrimitives::ramp(Vec3 size, Vec4 color) {
    auto m = std::make_shared<Mesh>();
    Builder b(*m, color);
    Vec3 h = size * 0.5f;
    // The slope climbs from the bottom edge at -z to the full height at +z, within a box centred
    // on the origin.
    Vec3 backL(-h.x, -h.y, -h.z), backR(h.x, -h.y, -h.z);
    Vec3 topL(-h.x, h.y, h.z), topR(h.x, h.y, h.z);
    Vec3 footL(-h.x, -h.y, h.z), footR(h.x, -h.y, h.z);
    // Perpendicular to the slope direction (0, size.y, size.z), as the products cancel. A size of
    // (4, 1, 6) gives the direction (0, 6, -1): mostly up, leaning towards the low edge.
    Vec3 slopeN = glm::normalize(Vec3(0, size.z, -size.y));
    // Repeats the texture along the slope by depth over width, 6 / 4 = 1.5 times for the size
    // above, so that it is not stretched. The lower limit prevents a division by zero width.
    b.quad(backL, topL, topR, backR, slopeN, Vec2(1, size.z / std::max(size.x, 1e-3f)));
    b.quad(footL, topL, topR, footR, {0, 0, 1});
    b.quad(backL, footL, footR, backR, {0, -1, 0});
    b.flatTri(backL, topL, footL, {-1, 0, 0}, {0, 0}, {1, 1}, {1, 0});
    b.flatTri(backR, topR, footR, {1, 0, 0}, {0, 0}, {1, 1}, {1, 0});
    return finish(m, "ramp");
}

std::shared_ptr<Mesh> MeshPrimitives::cylinder(float radius, float height, int segments, Vec4 color,
                                               float topRadius) {
    auto m = std::make_shared<Mesh>();
    Builder b(*m, color);
    segments = std::max(3, segments);
    float hy = height * 0.5f;
    // A negative topRadius means straight sides, and 0 makes a cone.
    float r0 = radius, r1 = topRadius < 0 ? radius : topRadius;
    // Side normals tilt up by the taper so cones shade like cones.
    float slope = height > 1e-6f ? (r0 - r1) / height : 0.0f;
    // Every segment makes its own vertices, so the last one can end at u = 1 where the first began
    // at u = 0; a shared seam vertex would run the whole texture backwards across one segment.
    for (int i = 0; i < segments; ++i) {
        float a0 = 2 * kPi * float(i) / float(segments), a1 = 2 * kPi * float(i + 1) / float(segments);
        Vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
        // For radius 0.5, top radius 0 and height 1 the slope is 0.5, and the normal (1, 0.5, 0)
        // is perpendicular to the side's direction (-0.5, 1, 0).
        Vec3 n0 = glm::normalize(d0 + Vec3(0, slope, 0)), n1 = glm::normalize(d1 + Vec3(0, slope, 0));
        float u0 = float(i) / float(segments), u1 = float(i + 1) / float(segments);
        uint32_t p0 = b.vertex(d0 * r0 + Vec3(0, -hy, 0), n0, {u0, 0});
        uint32_t p1 = b.vertex(d0 * r1 + Vec3(0, hy, 0), n0, {u0, 1});
        uint32_t p2 = b.vertex(d1 * r1 + Vec3(0, hy, 0), n1, {u1, 1});
        uint32_t p3 = b.vertex(d1 * r0 + Vec3(0, -hy, 0), n1, {u1, 0});
        Vec3 out = glm::normalize(n0 + n1);
        // At a cone's tip p1 and p2 coincide, so this triangle would have no area; the other one
        // alone covers the segment.
        if (r1 > 1e-6f) b.tri(p0, p1, p2, out);
        b.tri(p0, p2, p3, out);
        // Adds one slice of the top and bottom discs per segment, skipping a disc whose radius is
        // practically zero.
        for (float s : {1.0f, -1.0f}) {
            float r = s > 0 ? r1 : r0;
            if (r <= 1e-6f) continue;
            Vec3 n(0, s, 0);
            uint32_t c = b.vertex({0, s * hy, 0}, n, {0.5f, 0.5f});
            // Maps the unit circle into the texture square: direction (1, 0, 0) lands at (1, 0.5),
            // and the centre vertex at (0.5, 0.5).
            uint32_t e0 = b.vertex(d0 * r + Vec3(0, s * hy, 0), n, Vec2(0.5f) + 0.5f * Vec2(d0.x, d0.z));
            uint32_t e1 = b.vertex(d1 * r + Vec3(0, s * hy, 0), n, Vec2(0.5f) + 0.5f * Vec2(d1.x, d1.z));
            b.tri(c, e0, e1, n);
        }
    }
    return finish(m, "cylinder");
}

std::shared_ptr<Mesh> MeshPrimitives::quarterPipe(float radius, float width, int segments, Vec4 color) {
    auto m = std::make_shared<Mesh>();
    Builder b(*m, color);
    segments = std::max(2, segments);
    float r = radius, hx = width * 0.5f, h = r * 0.5f;
    auto curve = [&](int i) {
        float t = 0.5f * kPi * float(i) / float(segments);
        // The profile fills a square of side radius around the origin. With radius 5 it starts
        // flat at y = -2.5, z = -2.5 and ends vertical at y = 2.5, z = 2.5. In the returned Vec2,
        // x is therefore a height and y a depth.
        return Vec2(-h + r * (1 - std::cos(t)), -h + r * std::sin(t));  // (y, z)
    };
    // Riding surface, smooth normals towards the circle's centre.
    for (int i = 0; i < segments; ++i) {
        Vec2 c0 = curve(i), c1 = curve(i + 1);
        float t0 = 0.5f * kPi * float(i) / float(segments), t1 = 0.5f * kPi * float(i + 1) / float(segments);
        // At t = 0 the surface is level and its normal points up; at a quarter turn it is a wall
        // whose normal points to -z.
        Vec3 n0(0, std::cos(t0), -std::sin(t0)), n1(0, std::cos(t1), -std::sin(t1));
        float v0 = float(i) / float(segments), v1 = float(i + 1) / float(segments);
        uint32_t a = b.vertex({-hx, c0.x, c0.y}, n0, {0, v0});
        uint32_t bb = b.vertex({-hx, c1.x, c1.y}, n1, {0, v1});
        uint32_t c = b.vertex({hx, c1.x, c1.y}, n1, {1, v1});
        uint32_t d = b.vertex({hx, c0.x, c0.y}, n0, {1, v0});
        Vec3 out = glm::normalize(n0 + n1);
        b.tri(a, bb, c, out);
        b.tri(a, c, d, out);
    }
    // Closes the solid behind and below the curve; both faces are flat, as the curve only bounds
    // the riding side.
    b.quad({-hx, -h, h}, {-hx, h, h}, {hx, h, h}, {hx, -h, h}, {0, 0, 1});
    b.quad({-hx, -h, -h}, {-hx, -h, h}, {hx, -h, h}, {hx, -h, -h}, {0, -1, 0});
    // Side walls: fans from the back-bottom corner to the curve.
    for (float s : {-1.0f, 1.0f}) {
        Vec3 n(s, 0, 0);
        // Every point of the curve can be joined to this corner without leaving the wall, which is
        // why a simple fan fills it.
        Vec3 corner(s * hx, -h, h);
        for (int i = 0; i < segments; ++i) {
            Vec2 c0 = curve(i), c1 = curve(i + 1);
            Vec3 p0(s * hx, c0.x, c0.y), p1(s * hx, c1.x, c1.y);
            // Scales depth and height by the radius, so the wall fits the square from 0 to 1 and
            // the fan's corner lies at (1, 0).
            auto uv = [&](Vec3 p) { return Vec2((p.z + h) / r, (p.y + h) / r); };
            b.flatTri(corner, p0, p1, n, uv(corner), uv(p0), uv(p1));
        }
    }
    return finish(m, "quarterpipe");
}

std::shared_ptr<Mesh> MeshPrimitives::loop(float radius, float width, float thickness, int segments,
                                           Vec4 color) {
    auto m = std::make_shared<Mesh>();
    Builder b(*m, color);
    segments = std::max(8, segments);
    float hw = width * 0.5f;
    auto frame = [&](int i, Vec3& centre, Vec3& inward) {
        float t = 2 * kPi * float(i) / float(segments);
        // Moves the track sideways by one full width per turn so that its end lies beside its
        // start. A width of 5 shifts the centre line from -2.5 to 2.5.
        float shift = width * float(i) / float(segments) - hw;
        // The circle starts at its lowest point, y = 0 and z = 0, reaches y = radius at z = radius
        // after a quarter turn and y = 2 * radius halfway.
        centre = Vec3(shift, radius - radius * std::cos(t), radius * std::sin(t));
        inward = Vec3(0, std::cos(t), -std::sin(t));
    };
    for (int i = 0; i < segments; ++i) {
        Vec3 c0, c1, n0, n1;
        frame(i, c0, n0);
        frame(i + 1, c1, n1);
        Vec3 X(hw, 0, 0);
        // Runs to 8 over the whole turn, so a repeating texture appears eight times along the
        // track.
        float v0 = float(i) / float(segments) * 8, v1 = float(i + 1) / float(segments) * 8;
        Vec3 out = glm::normalize(n0 + n1);
        // Inner (riding) surface faces the centre; the outer skin faces away.
        for (float side : {1.0f, -1.0f}) {
            // The outer skin lies one thickness further from the circle's centre, so at the start
            // it reaches down to y = -thickness while the riding surface stays at 0.
            Vec3 o0 = side > 0 ? Vec3(0) : -n0 * thickness, o1 = side > 0 ? Vec3(0) : -n1 * thickness;
            Vec3 sn0 = n0 * side, sn1 = n1 * side;
            uint32_t a = b.vertex(c0 - X + o0, sn0, {0, v0});
            uint32_t bb = b.vertex(c1 - X + o1, sn1, {0, v1});
            uint32_t c = b.vertex(c1 + X + o1, sn1, {1, v1});
            uint32_t d = b.vertex(c0 + X + o0, sn0, {1, v0});
            b.tri(a, bb, c, out * side);
            b.tri(a, c, d, out * side);
        }
        for (float s : {-1.0f, 1.0f}) {
            Vec3 e = Vec3(s * hw, 0, 0);
            // The sideways shift tilts these walls slightly off the x axis; the given direction
            // only settles which side is out, and quad() computes the real normal.
            b.quad(c0 + e, c1 + e, c1 + e - n1 * thickness, c0 + e - n0 * thickness, {s, 0, 0});
        }
    }
    return finish(m, "loop");
}

std::shared_ptr<Mesh> MeshPrimitives::plane(Vec2 size, int subdivisions, Vec4 color) {
    auto m = std::make_shared<Mesh>();
    Builder b(*m, color);
    int n = std::max(1, subdivisions);
    // Lays out (n + 1) by (n + 1) shared vertices row by row; the index formula below depends on
    // this order.
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
            Vec2 t(float(x) / float(n), float(z) / float(n));
            b.vertex({(t.x - 0.5f) * size.x, 0, (t.y - 0.5f) * size.y}, {0, 1, 0}, t);
        }
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            // With n = 2, cell (1, 1) starts at vertex 4 and gives the triangles 4, 7, 8 and 4, 8,
            // 5 before tri() settles their winding.
            uint32_t i = uint32_t(z * (n + 1) + x);
            b.tri(i, i + uint32_t(n + 1), i + uint32_t(n + 2), {0, 1, 0});
            b.tri(i, i + uint32_t(n + 2), i + 1, {0, 1, 0});
        }
    return finish(m, "plane");
}

HeightField MeshPrimitives::noiseField(Vec2 size, int resolution, float height, int seed, float frequency) {
    HeightField f;
    // Resolution counts cells and the field stores their corners, so 32 cells need 33 columns. At
    // least two samples per side keep the divisions by columns - 1 and rows - 1 valid.
    f.columns = f.rows = std::max(2, resolution + 1);
    f.size = size;
    f.heights.resize(size_t(f.columns) * f.rows);
    for (int z = 0; z < f.rows; ++z)
        for (int x = 0; x < f.columns; ++x) {
            float u = float(x) / float(f.columns - 1), v = float(z) / float(f.rows - 1);
            float n = 0, amp = 1, total = 0, freq = frequency;
            // Sums three layers, each at half the strength and twice the frequency of the one
            // before: weights 1, 0.5 and 0.25. Dividing by their total, 1.75, brings the result
            // back to 0..1. The changed seed gives each layer its own pattern.
            for (int o = 0; o < 3; ++o) {
                n += amp * valueNoise(u * freq, v * freq, seed + o * 17);
                total += amp;
                amp *= 0.5f;
                freq *= 2;
            }
            float d = std::max(std::fabs(u - 0.5f), std::fabs(v - 0.5f)) * 2;  // 0 centre, 1 edge
            // Keeps the middle third of each side flat at height 0 and lets the hills rise to full
            // strength at the edge. At d = 2/3, halfway through the rise, the mask is 0.5.
            float mask = glm::smoothstep(1.0f / 3.0f, 1.0f, d);
            f.heights[size_t(z) * f.columns + x] = height * (n / total) * mask;
        }
    return f;
}

std::shared_ptr<Mesh> MeshPrimitives::terrain(const HeightField& f, Vec4 low, Vec4 high) {
    auto m = std::make_shared<Mesh>();
    // A field with too few samples or the wrong number of heights gives an empty mesh, not null,
    // so callers can use the result as usual.
    if (f.columns < 2 || f.rows < 2 || f.heights.size() != size_t(f.columns) * f.rows)
        return finish(m, "terrain");
    Builder b(*m, low);
    // Starting above zero prevents a division by zero when the whole field is flat or below zero.
    float maxH = 1e-3f;
    for (float h : f.heights) maxH = std::max(maxH, h);
    auto pos = [&](int x, int z) {
        return Vec3((float(x) / float(f.columns - 1) - 0.5f) * f.size.x, f.at(x, z),
                    (float(z) / float(f.rows - 1) - 0.5f) * f.size.y);
    };
    auto uv = [&](int x, int z) { return Vec2(float(x) / float(f.columns - 1), float(z) / float(f.rows - 1)); };
    for (int z = 0; z + 1 < f.rows; ++z)
        for (int x = 0; x + 1 < f.columns; ++x) {
            // Alternate the diagonal so the facets do not all lean one way.
            bool alt = ((x + z) & 1) != 0;
            // Corners in order around the cell. The normal split runs along the diagonal 0-2, the
            // alternate one along 1-3.
            int q[4][2] = {{x, z}, {x, z + 1}, {x + 1, z + 1}, {x + 1, z}};
            int tris[2][3] = {{0, 1, 2}, {0, 2, 3}};
            int trisAlt[2][3] = {{0, 1, 3}, {1, 2, 3}};
            for (int k2 = 0; k2 < 2; ++k2) {
                const int* t = alt ? trisAlt[k2] : tris[k2];
                Vec3 p[3];
                Vec2 u[3];
                float hAvg = 0;
                for (int k = 0; k < 3; ++k) {
                    p[k] = pos(q[t[k]][0], q[t[k]][1]);
                    u[k] = uv(q[t[k]][0], q[t[k]][1]);
                    hAvg += p[k].y / 3;
                }
                Vec3 n = glm::normalize(glm::cross(p[1] - p[0], p[2] - p[0]));
                if (n.y < 0) n = -n;
                float steep = 1 - n.y;
                // Colour moves from low to high with height and steepness, in steps of a quarter.
                // A facet at half the maximum height with n.y = 0.9 gets 0.5 + 0.1 * 1.5 = 0.65,
                // which is rounded down to 0.5.
                float band = std::floor(glm::clamp(hAvg / maxH + steep * 1.5f, 0.0f, 1.0f) * 4) / 4;
                // A faint per-facet shade variation gives the faceted low-poly look.
                float jitter = 0.94f + 0.06f * hash01(x * 2 + k2, z, 7);
                // The shade factor lies between 0.94 and 1 and leaves alpha alone. Both triangles
                // of a cell hash a different x, so they can differ in shade.
                Vec4 c = glm::mix(low, high, band) * Vec4(jitter, jitter, jitter, 1);
                // Must come before flatTri(), since vertices take the builder's colour as they are
                // added.
                b.setColor(c);
                b.flatTri(p[0], p[1], p[2], {0, 1, 0}, u[0], u[1], u[2]);
            }
        }
    return finish(m, "terrain");
}

bool MeshPrimitives::parseColor(const std::string& text, Vec4& out) {
    if (!text.empty() && text[0] == '#') {
        if (text.size() != 7 && text.size() != 9) return false;
        // Checked up front because strtol would quietly stop at a bad character or accept a sign.
        // The cast is needed since isxdigit is undefined for negative char values.
        for (size_t i = 1; i < text.size(); ++i)
            if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
        auto byte = [&](size_t i) { return float(std::strtol(text.substr(i, 2).c_str(), nullptr, 16)) / 255.0f; };
        // "#ff8000" gives (1, 0.502, 0, 1), the middle value being 128 / 255; two more digits
        // would set alpha. Nothing in the comma form below is limited to 0..1.
        out = Vec4(byte(1), byte(3), byte(5), text.size() == 9 ? byte(7) : 1.0f);
        return true;
    }
    std::vector<float> v;
    if (!parseFloats(text, v) || (v.size() != 3 && v.size() != 4)) return false;
    out = Vec4(v[0], v[1], v[2], v.size() == 4 ? v[3] : 1.0f);
    return true;
}

namespace {
constexpr float kMaxLength = 100000;  // metres: far beyond any course
constexpr int kMaxSegments = 1024;    // around a cylinder, a pipe or a loop
constexpr int kMaxGrid = 512;         // cells a side of a plane or a terrain
}  // namespace

std::shared_ptr<Mesh> MeshPrimitives::fromPath(const std::string& path, std::string& error) {
    const std::string prefix = "primitive:";
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // without scanning the path.
    if (path.rfind(prefix, 0) != 0) {
        error = "not a primitive path: " + path;
        return nullptr;
    }
    std::string rest = path.substr(prefix.size());
    // Without a '?' find() returns npos, and substr() then takes the whole rest as the shape.
    std::string shape = rest.substr(0, rest.find('?'));
    std::map<std::string, std::string> params;
    if (size_t q = rest.find('?'); q != std::string::npos) {
        std::stringstream ss(rest.substr(q + 1));
        std::string kv;
        while (std::getline(ss, kv, '&')) {
            size_t eq = kv.find('=');
            if (eq == std::string::npos) {
                error = path + ": parameter '" + kv + "' has no value";
                return nullptr;
            }
            // Splits at the first '=', so the value may contain more of them. If a key is given
            // twice, the last one wins.
            params[kv.substr(0, eq)] = kv.substr(eq + 1);
        }
    }
    // The helpers below share this flag: on a bad value they set error, clear ok and return the
    // default, so mesh building carries on with harmless numbers and the result is dropped at the
    // end.
    bool ok = true;
    // Every parameter has bounds: a size or a count from a content file must not be able to
    // exhaust memory or overflow a cast (a plane of 50000 subdivisions is 2.5 billion quads).
    auto num = [&](const char* key, float def, float lo = -kMaxLength, float hi = kMaxLength) {
        auto it = params.find(key);
        if (it == params.end()) return def;
        std::vector<float> v;
        if (!parseFloats(it->second, v) || v.size() != 1) {
            error = path + ": '" + key + "' must be a number";
            ok = false;
            return def;
        }
        // Removing each parameter that was read leaves only unknown ones for the check after the
        // shapes.
        params.erase(it);
        // Written as a negated range test because every comparison with NaN is false, so "nan" is
        // refused along with numbers out of range.
        if (!(v[0] >= lo && v[0] <= hi)) {
            error = path + ": '" + key + "' must be within " + std::to_string(lo) + ".." +
                    std::to_string(hi);
            ok = false;
            return def;
        }
        return v[0];
    };
    auto count = [&](const char* key, int def, int lo, int hi) {
        // The range is checked before the cast below, so the conversion to int cannot overflow.
        // After any earlier failure the default is returned.
        float v = num(key, float(def), float(lo), float(hi));
        if (ok && v != std::floor(v)) {
            error = path + ": '" + key + "' must be a whole number";
            ok = false;
            return def;
        }
        return ok ? int(v) : def;
    };
    auto vec = [&](const char* key, Vec3 def, int dims) {
        auto it = params.find(key);
        if (it == params.end()) return def;
        std::vector<float> v;
        if (!parseFloats(it->second, v) || (int(v.size()) != dims && v.size() != 1)) {
            error = path + ": '" + key + "' needs " + std::to_string(dims) + " numbers";
            ok = false;
            return def;
        }
        params.erase(it);
        for (float f : v)
            if (!(std::fabs(f) <= kMaxLength)) {
                error = path + ": '" + key + "' must be within +-" + std::to_string(int(kMaxLength));
                ok = false;
                return def;
            }
        // One number stands for all axes, so "size=2" makes a cube. With two dimensions the second
        // number goes to z, since planes and terrain lie flat.
        if (v.size() == 1) return Vec3(v[0]);
        return dims == 2 ? Vec3(v[0], 0, v[1]) : Vec3(v[0], v[1], v[2]);
    };
    auto color = [&](const char* key, Vec4 def) {
        auto it = params.find(key);
        if (it == params.end()) return def;
        Vec4 c;
        if (!parseColor(it->second, c)) {
            error = path + ": '" + key + "' is not a colour";
            ok = false;
            return def;
        }
        params.erase(it);
        return c;
    };
    Vec4 col = color("color", Vec4(1));
    // Has to be read before the next line, because color() removes the parameter from the map.
    bool hasTop = params.count("topColor") != 0;
    Vec4 top = color("topColor", col);
    // Read here, ahead of the shapes, so that each of them accepts uvScale.
    float uvScale = num("uvScale", 1);
    std::shared_ptr<Mesh> mesh;
    if (shape == "box") {
        mesh = box(vec("size", Vec3(1), 3), col);
    } else if (shape == "ramp" || shape == "wedge") {
        mesh = ramp(vec("size", Vec3(4, 1, 6), 3), col);
    } else if (shape == "cylinder" || shape == "cone") {
        // This top is a radius and hides the colour of the same name inside the branch. The
        // default of -1 tells cylinder() to keep the sides straight.
        float r = num("radius", 0.5f), h = num("height", 1), top = num("topRadius", shape == "cone" ? 0.0f : -1.0f);
        mesh = cylinder(r, h, count("segments", 16, 3, kMaxSegments), col, top);
    } else if (shape == "quarterpipe") {
        float r = num("radius", 5), w = num("width", 8);
        mesh = quarterPipe(r, w, count("segments", 12, 2, kMaxSegments), col);
    } else if (shape == "loop") {
        float r = num("radius", 8), w = num("width", 5), t = num("thickness", 0.4f);
        mesh = loop(r, w, t, count("segments", 48, 8, kMaxSegments), col);
    } else if (shape == "plane") {
        Vec3 s = vec("size", Vec3(10, 0, 10), 2);
        mesh = plane({s.x, s.z}, count("subdivisions", 1, 1, kMaxGrid), col);
    } else if (shape == "terrain") {
        Vec3 s = vec("size", Vec3(200, 0, 200), 2);
        int res = count("resolution", 32, 1, kMaxGrid);
        float h = num("height", 10);
        int seed = count("seed", 1, -1000000000, 1000000000);
        float freq = num("frequency", 3, 0, 1000);
        mesh = terrain(noiseField({s.x, s.z}, res, h, seed, freq), col, hasTop ? top : Vec4(0.62f, 0.58f, 0.45f, 1));
        // Terrain has already used topColor for its high facets; clearing the flag stops the
        // gradient below from painting over the bands.
        hasTop = false;
    } else {
        error = path + ": unknown primitive '" + shape + "'";
        return nullptr;
    }
    // Catches misspelled names and those that do not fit the shape, such as radius on a box. An
    // earlier error is kept, since it is probably the more useful one.
    if (ok && !params.empty()) {
        error = path + ": unknown parameter '" + params.begin()->first + "' for " + shape;
        ok = false;
    }
    if (!ok) return nullptr;
    if (hasTop) {
        // Vertical gradient from colour at the bottom to topColor at the top.
        const Bounds& bd = mesh->bounds();
        // A flat mesh such as a plane has no height; the lower limit prevents a division by zero,
        // and all its vertices get the bottom colour.
        float span = std::max(1e-4f, bd.max.y - bd.min.y);
        for (size_t i = 0; i < mesh->positions.size(); ++i)
            mesh->colors[i] = glm::mix(col, top, (mesh->positions[i].y - bd.min.y) / span);
    }
    if (uvScale != 1)
        for (auto& uv : mesh->uvs) uv *= uvScale;
    mesh->name = path;
    // Needed again because colours and UVs may have changed since finish(); without a new version,
    // a copy already uploaded would not be renewed.
    mesh->markChanged();
    return mesh;
}

}  // namespace sl
