#pragma once
// A body part of the player's car that a hard hit can knock off (a door, a bumper, a mirror).
// It remembers where it sits on the car at creation so a race reset can put it back.
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class BoxCollider;
class RigidBody;
class Transform;
}  // namespace sl

class DestructableCarPart : public sl::Behaviour {
public:
    int OneChanceOn = 2;     // a qualifying hit breaks it off with probability 1 / (2 × this)
    bool isDestroyed = false;
    sl::Vec3 posInitial{0, 0, 0};          // local position on the car
    sl::Ref<sl::Transform> parentInitial;  // its holder on the car

    /// Knocks the part off: it leaves the car as a 25 kg loose body on the car's layer, thrown
    /// up with a spin of `spinSign` (+1 or -1) about the world's right axis.
    void BreakOff(int spinSign);
    /// Puts the part back where it was at creation and drops the loose body.
    void Repare();

protected:
    void awake() override;

private:
    // What BreakOff added, removed again by Repare.
    sl::Ref<sl::RigidBody> looseBody_;
    sl::Ref<sl::BoxCollider> looseCollider_;
};
