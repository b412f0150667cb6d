/*
 * Builds shape descriptions and derives their bounding half size, volume and inertia in closed
 * form. The factories fill in only the fields their type uses and leave the rest at their
 * defaults. Meshes are not integrated: volume and inertia both treat them as the box given by
 * localHalfSize, so a change there also changes how mesh bodies weigh and turn.
 */
#include "engine/physics/ShapeDef.h"

#include <algorithm>
#include <cmath>

namespace sl {
namespace {

constexpr float kPi = 3.14159265358979f;

// Takes half sizes but the formula needs full sides, hence the doubling. Each axis uses the two
// other sides: half sizes (1, 2, 3) and mass 12 give (52, 40, 20).
Vec3 boxInertia(const Vec3& h, float mass) {
    Vec3 s = h * 2.0f;
    return mass / 12.0f * Vec3(s.y * s.y + s.z * s.z, s.x * s.x + s.z * s.z, s.x * s.x + s.y * s.y);
}

}  // namespace

ShapeDef ShapeDef::box(const Vec3& halfExtents) {
    ShapeDef s;
    s.type = Type::Box;
    s.halfExtents = halfExtents;
    return s;
}

ShapeDef ShapeDef::sphere(float radius) {
    ShapeDef s;
    s.type = Type::Sphere;
    s.radius = radius;
    return s;
}

ShapeDef ShapeDef::capsule(float radius, float height, int axis) {
    ShapeDef s;
    s.type = Type::Capsule;
    s.radius = radius;
    s.height = height;
    // The axis later indexes a vector, so it is clamped to a valid component.
    s.axis = std::clamp(axis, 0, 2);
    return s;
}

ShapeDef ShapeDef::triangleMesh(std::shared_ptr<const MeshShape> mesh, const Vec3& scale,
                                bool convex) {
    ShapeDef s;
    s.type = Type::Mesh;
    s.mesh = std::move(mesh);
    s.meshScale = scale;
    s.convex = convex;
    return s;
}

Vec3 ShapeDef::localHalfSize() const {
    switch (type) {
        case Type::Box:
            return halfExtents;
        case Type::Sphere:
            return Vec3(radius);
        case Type::Capsule: {
            Vec3 h(radius);
            // A height below the diameter leaves no cylinder, so the shape falls back to a sphere
            // of the same radius.
            h[axis] = std::max(radius, height * 0.5f);
            return h;
        }
        case Type::Mesh: {
            // An absent or empty mesh has zero size, which also makes its volume and inertia zero.
            if (!mesh || mesh->positions.empty()) return Vec3(0);
            Vec3 lo(1e30f), hi(-1e30f);
            for (const Vec3& p : mesh->positions) {
                // Scaling comes before the comparison because a negative scale swaps which vertex
                // is lowest.
                lo = glm::min(lo, p * meshScale);
                hi = glm::max(hi, p * meshScale);
            }
            // Mesh vertices need not be centred; the box around the origin covers them.
            return glm::max(glm::abs(lo), glm::abs(hi));
        }
    }
    return Vec3(0);
}

float ShapeDef::volume() const {
    switch (type) {
        case Type::Box:
            return 8.0f * halfExtents.x * halfExtents.y * halfExtents.z;
        case Type::Sphere:
            return 4.0f / 3.0f * kPi * radius * radius * radius;
        case Type::Capsule: {
            // The height includes both caps, so the cylinder is what remains: radius 0.5 and
            // height 2 leave 1, for a volume of about 1.31.
            float cylinder = std::max(0.0f, height - 2.0f * radius);
            return kPi * radius * radius * (cylinder + 4.0f / 3.0f * radius);
        }
        case Type::Mesh: {
            Vec3 h = localHalfSize();
            return 8.0f * h.x * h.y * h.z;
        }
    }
    return 0;
}

Vec3 ShapeDef::inertia(float mass) const {
    switch (type) {
        case Type::Box:
            return boxInertia(halfExtents, mass);
        case Type::Sphere:
            return Vec3(0.4f * mass * radius * radius);
        case Type::Capsule: {
            // Cylinder plus two hemispheres, each part weighted by its volume.
            float r = radius, l = std::max(0.0f, height - 2.0f * r);
            float vc = kPi * r * r * l, vs = 4.0f / 3.0f * kPi * r * r * r;
            // With radius 0.5 and height 2 the cylinder gets 0.6 of the mass and the caps 0.4.
            float mc = mass * vc / (vc + vs), ms = mass - mc;
            float axial = 0.5f * mc * r * r + 0.4f * ms * r * r;
            // The caps' terms in l move their inertia out to the cylinder's ends, using a
            // hemisphere's centroid at 3/8 of the radius from its flat face.
            float across = mc * (3 * r * r + l * l) / 12.0f +
                           ms * (0.4f * r * r + 0.5f * l * l / 2.0f + 3.0f * l * r / 8.0f);
            Vec3 i(across);
            i[axis] = axial;
            return i;
        }
        case Type::Mesh:
            return boxInertia(localHalfSize(), mass);
    }
    return Vec3(0);
}

}  // namespace sl
