#pragma once
// The menu helicopter's rotors: the main rotor turns about its up axis, the tail rotor about
// its forward axis, and an optional third part turns with the main rotor.
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class Transform;
}

class RotateHeliMenu : public sl::Behaviour {
public:
    sl::Ref<sl::Transform> transform1;  // main rotor
    sl::Ref<sl::Transform> transform2;  // tail rotor
    sl::Ref<sl::Transform> transform3;  // optional
    float RotarSpeed1 = 200;  // degrees per second
    float RotarSpeed2 = 300;
    float CoefPale1 = 1;
    float CoefPale2 = 1;

    void start() override;
    void update() override;

    float angle1() const { return angle1_; }
    float angle2() const { return angle2_; }
    float angle3() const { return angle3_; }

private:
    sl::Vec3 rotation1_{0};  // local Euler angles at start
    sl::Vec3 rotation2_{0};
    float angle1_ = 0, angle2_ = 0, angle3_ = 0;
};
