#pragma once
// On the character's model: keeps the model on the physics body while the body walks, and
// hands the model to the animation's root motion while an interaction animation plays.
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class Animator;
class Transform;
}  // namespace sl

class Character;

class AnimatorMovement : public sl::Behaviour {
public:
    sl::Ref<Character> character;
    sl::Ref<sl::Transform> physicsTransform;
    sl::Ref<sl::Animator> animator;

    void awake() override;
    void onDestroy() override;

    /// Turns the body toward the walking direction (while playing) and, while the body leads,
    /// puts the model on it. Called by the character every frame.
    void SetPositionRotation();
    /// The animation's root motion for one advance: applied only while the model leads.
    void OnAnimatorMove(const sl::Vec3& deltaPosition, const sl::Quat& deltaRotation);
};
