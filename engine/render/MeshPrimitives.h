#pragma once
// Procedural low-poly primitives with normals, UVs and vertex colours. Every shape is centred
// on its bounding box except where noted; front faces wind clockwise seen from outside.
//
// Content names a primitive as a mesh path: "primitive:<shape>?<key>=<value>&...", e.g.
//   "primitive:box?size=4,1,10&color=#d83a3a"
//   "primitive:ramp?size=6,2,10"   "primitive:cylinder?radius=0.4&height=0.3&segments=12"
//   "primitive:cone?radius=1.5&height=4&segments=7" (a cylinder with topRadius=0)
//   "primitive:quarterpipe?radius=6&width=10"   "primitive:loop?radius=8&width=5"
//   "primitive:plane?size=200,200&subdivisions=4"
//   "primitive:terrain?size=400,400&resolution=48&height=18&seed=3"
// Keys: size (x,y,z or x,z for plane/terrain), radius, topRadius (cylinder: cone when 0),
// height, width, thickness, segments,
// subdivisions, resolution, seed, frequency, color and topColor (#rrggbb[aa] or r,g,b[,a]
// in 0..1; topColor shades a vertical gradient), uvScale.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace sl {

struct HeightField {
    int columns = 2, rows = 2;       // samples along x and z
    Vec2 size{100, 100};             // metres along x and z
    std::vector<float> heights;      // row-major (z rows of x columns), metres
    float at(int x, int z) const { return heights[size_t(z) * columns + x]; }
};

class MeshPrimitives {
public:
    static std::shared_ptr<Mesh> box(Vec3 size = Vec3(1), Vec4 color = Vec4(1));
    /// Ramp rising along +Z: height 0 at the back (−Z) edge, size.y at the front (+Z) edge.
    static std::shared_ptr<Mesh> ramp(Vec3 size = Vec3(4, 1, 6), Vec4 color = Vec4(1));
    /// Upright cylinder (axis Y) with flat caps; a smaller `topRadius` makes a cone frustum
    /// (0: a cone), negative keeps the cylinder.
    static std::shared_ptr<Mesh> cylinder(float radius = 0.5f, float height = 1, int segments = 16,
                                          Vec4 color = Vec4(1), float topRadius = -1);
    /// Concave quarter circle: flat ground at −Z curving up to a vertical lip at +Z.
    static std::shared_ptr<Mesh> quarterPipe(float radius = 5, float width = 8, int segments = 12,
                                             Vec4 color = Vec4(1));
    /// A full vertical loop entered along +Z; the track shifts sideways by `width` over the turn
    /// so the exit lane runs beside the entry lane. Bottom of the loop at y = 0, centre z = 0.
    static std::shared_ptr<Mesh> loop(float radius = 8, float width = 5, float thickness = 0.4f,
                                      int segments = 48, Vec4 color = Vec4(1));
    /// Flat ground on XZ facing +Y.
    static std::shared_ptr<Mesh> plane(Vec2 size = Vec2(10), int subdivisions = 1,
                                       Vec4 color = Vec4(1));
    /// Faceted terrain from a height field (flat-shaded, one colour per height band).
    static std::shared_ptr<Mesh> terrain(const HeightField& field, Vec4 low = Vec4(0.42f, 0.62f, 0.32f, 1),
                                         Vec4 high = Vec4(0.62f, 0.58f, 0.45f, 1));
    /// Rolling hills from smooth value noise; flat in the middle third so levels have room.
    static HeightField noiseField(Vec2 size, int resolution, float height, int seed,
                                  float frequency = 3);

    /// Builds a mesh from a "primitive:..." path; null and `error` for unknown shapes or keys.
    static std::shared_ptr<Mesh> fromPath(const std::string& path, std::string& error);
    /// Reads a colour written "#rrggbb", "#rrggbbaa" or "r,g,b[,a]"; false when malformed.
    static bool parseColor(const std::string& text, Vec4& out);
};

}  // namespace sl
