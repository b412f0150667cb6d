#pragma once
// Small value types shared by the physics layer (PhysicsSpace) and the scene components.
#include <cstdint>

#include "engine/core/Math.h"

namespace sl {

inline constexpr int kLayerCount = 32;
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
/// Objects on this layer are skipped by queries that use the default mask.
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

/// The lightest a body may be: lighter masses (and NaN) become this, so a zero or missing mass
/// in content never divides by zero.
inline constexpr float kMinMass = 1e-6f;
inline float validMass(float mass) { return mass >= kMinMass ? mass : kMinMass; }

/// Static bodies never move by themselves; kinematic ones follow their pose; dynamic ones are
/// simulated.
enum class MotionType { Static, Kinematic, Dynamic };

/// How a force-like vector is applied to a body.
enum class ForceMode {
    Force,           // newtons, spread over the next step
    Acceleration,    // m/s², over the next step, whatever the mass
    Impulse,         // N·s, at once
    VelocityChange,  // m/s, at once, whatever the mass
};

/// Whether a query reports trigger volumes (UseGlobal: the world's setting).
enum class QueryTriggers { UseGlobal, Ignore, Collide };

/// Position and rotation without scale.
struct Pose {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};

    Vec3 transformPoint(const Vec3& p) const { return position + rotation * p; }
    Vec3 inverseTransformPoint(const Vec3& p) const {
        return glm::inverse(rotation) * (p - position);
    }
    Pose operator*(const Pose& local) const {
        return {transformPoint(local.position), glm::normalize(rotation * local.rotation)};
    }
    Pose inverse() const {
        Quat inv = glm::inverse(rotation);
        return {inv * -position, inv};
    }
};

/// Which objects a query may report.
struct QueryFilter {
    uint32_t layerMask = kDefaultRaycastLayers;
    bool hitTriggers = true;
    /// Parts of bodies with this owner key are skipped (0: none), e.g. a car's own colliders.
    uint64_t ignoreOwner = 0;
};

}  // namespace sl
