#pragma once
// A fake shadow under the player's car: the flat object named "OmbrePlane" is kept on the
// ground below the car, tilted to the ground and turned with the car; it hides at the world
// origin while the car flies, stands on a moving platform or the race is failed.
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class GameObject;
}

class Ombre : public sl::Behaviour {
public:
    static constexpr float kRayUp = 1;         // the ray starts this far above the car
    static constexpr float kRayLength = 20;
    static constexpr float kMissDistance = 2.5f;
    static constexpr float kLift = 0.06f;      // above the ground
    static constexpr float kNormalEase = 6;
    int layerMask = (1 << 9) | (1 << 13) | (1 << 14) | (1 << 15);
    sl::Ref<sl::GameObject> OmbrePlane;  // found by name at start unless set
    sl::Vec3 groundUp{0, 1, 0};          // eased ground normal

    /// Where the shadow goes for a ray that hit at `distance` (kMissDistance when nothing).
    static sl::Vec3 ShadowPosition(const sl::Vec3& car, float distance);

protected:
    void start() override;
    void update() override;
};
