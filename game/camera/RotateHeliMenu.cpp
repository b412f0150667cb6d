/*
 * Spins up to three parts by keeping its own angles and writing them as whole Euler triples every
 * frame. The angles are accumulated here rather than read back from the transforms; the resting
 * angles taken in start fill the axes that do not turn.
 */
#include "game/camera/RotateHeliMenu.h"

#include "engine/content/Registry.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace {

float advance(float angle, float step) {
    // Wraps at most one turn per call: 359 plus a step of 4 gives 363, stored as 3.
    angle += step;
    if (angle > 360) angle -= 360;
    return angle;
}

}  // namespace

void RotateHeliMenu::start() {
    if (auto* t1 = transform1.get()) rotation1_ = t1->localEulerAngles();
    if (auto* t2 = transform2.get()) rotation2_ = t2->localEulerAngles();
    angle1_ = rotation1_.y;
}

void RotateHeliMenu::update() {
    const float dt = time().deltaTime();
    angle1_ = advance(angle1_, RotarSpeed1 * dt * CoefPale1);
    // Same step as the main rotor, but counted from 0 instead of from a resting angle.
    angle3_ = advance(angle3_, RotarSpeed1 * dt * CoefPale1);
    angle2_ = advance(angle2_, RotarSpeed2 * dt * CoefPale2);
    if (auto* t1 = transform1.get()) t1->setLocalEulerAngles({rotation1_.x, angle1_, rotation1_.z});
    // The minus sign makes the tail rotor turn toward negative z for a positive speed.
    if (auto* t2 = transform2.get()) t2->setLocalEulerAngles({rotation2_.x, rotation2_.y, -angle2_});
    if (auto* t3 = transform3.get()) t3->setLocalEulerAngles({0, angle3_, 0});
}

SL_REGISTER_COMPONENT(RotateHeliMenu) {
    t.field("transform1", &RotateHeliMenu::transform1)
        .field("transform2", &RotateHeliMenu::transform2)
        .field("transform3", &RotateHeliMenu::transform3)
        .field("RotarSpeed1", &RotateHeliMenu::RotarSpeed1)
        .field("RotarSpeed2", &RotateHeliMenu::RotarSpeed2)
        .field("CoefPale1", &RotateHeliMenu::CoefPale1)
        .field("CoefPale2", &RotateHeliMenu::CoefPale2);
}
