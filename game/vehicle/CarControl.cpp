/*
 * Drives a car from key axes in one pass per frame: read the speed, write torque and steering to
 * the front wheels, update the screech, then work out engine rpm, gear and engine sound. carSpeed
 * and CurrentGear carry over between frames, so the steer angle and the torque use the values left
 * by the previous update. The static helpers hold the text, pitch and shift rules and touch no
 * members.
 */
#include "game/vehicle/CarControl.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/content/Registry.h"
#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/WheelCollider.h"

SL_REGISTER_COMPONENT(CarControl) {
    using C = CarControl;
    t.field("FrontLeftWheel", &C::FrontLeftWheel)
        .field("FrontRightWheel", &C::FrontRightWheel)
        .field("rearWheelCollider", &C::rearWheelCollider)
        .field("GearRatio", &C::GearRatio)
        .field("CurrentGear", &C::CurrentGear)
        .field("EngineTorque", &C::EngineTorque)
        .field("MaxEngineRPM", &C::MaxEngineRPM)
        .field("MinEngineRPM", &C::MinEngineRPM)
        .field("lowSpeedSteerAngle", &C::lowSpeedSteerAngle)
        .field("highSpeedSteerAngle", &C::highSpeedSteerAngle)
        .field("centerOfMassY", &C::centerOfMassY)
        .field("centerOfMassZ", &C::centerOfMassZ)
        .field("engineAudio", &C::engineAudio)
        .field("wheelSlipAudio", &C::wheelSlipAudio)
        .field("mphDisplay", &C::mphDisplay)
        .field("pcControlInput", &C::pcControlInput)
        .field("mobileControlInput", &C::mobileControlInput)
        .field("EngineRPM", &C::EngineRPM)
        .field("carSpeed", &C::carSpeed)
        .field("slideSpeed", &C::slideSpeed);
}

namespace {

constexpr float kEngineMinDistance = 150;
// The gap between the two limits keeps the screech from switching on and off around one slip
// value: at 0.78 it stays as it was.
constexpr float kSlipStart = 0.8f, kSlipStop = 0.75f, kSlipVolume = 0.25f;

float lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

}  // namespace

std::string CarControl::MphText(float metresPerSecond) {
    // 10 m/s gives 22.37, shown as 22 MPH.
    return std::to_string(int(std::lround(std::abs(metresPerSecond) * kMph))) + " MPH";
}

// Pitch climbs inside a band and drops at the start of the next: just under 12 m/s it is 1.4 (the
// factor is clamped at 1), just over it about 1.06.
float CarControl::EnginePitch(float v, float current) {
    if (v < 12) return lerp(0.4f, 1.4f, v * 0.1f);
    if (v > 12 && v < 19) return lerp(0.4f, 1.5f, v * 0.05f);
    if (v > 19 && v < 25) return lerp(0.5f, 1.45f, v / 30);
    if (v > 25 && v < 40) return lerp(0.5f, 1.3f, v * 0.025f);
    return current;
}

// Expects ratios sorted from high to low. With {4, 2, 1}, limits 3000 and 1000 and a wheel at 800
// rpm, index 0 turns 3200, so the upward scan takes index 1 (1600). At 400 rpm in index 2 the
// downward scan passes 400 and 800 and takes index 0 (1600). When no ratio fits, as at standstill,
// the gear stays.
int CarControl::ShiftGear(const std::vector<float>& ratios, int gear, float engineRpm, float wheelRpm,
                          float maxRpm, float minRpm) {
    if (engineRpm >= maxRpm)
        for (int i = 0; i < int(ratios.size()); ++i)
            if (wheelRpm * ratios[size_t(i)] < maxRpm) {
                gear = i;
                break;
            }
    if (engineRpm <= minRpm)
        for (int i = int(ratios.size()) - 1; i >= 0; --i)
            if (minRpm < wheelRpm * ratios[size_t(i)]) {
                gear = i;
                break;
            }
    return gear;
}

float CarControl::ratio() const {
    if (GearRatio.empty()) return 1;
    // CurrentGear is a registered field and may hold an index outside the list, hence the clamp.
    return GearRatio[size_t(std::clamp(CurrentGear, 0, int(GearRatio.size()) - 1))];
}

void CarControl::start() {
    if (auto* rb = gameObject().getComponent<sl::RigidBody>())
        rb->setCenterOfMass(rb->centerOfMass() + sl::Vec3(0, centerOfMassY, centerOfMassZ));
    if (auto* engineSound = engineAudio.get()) {
        engineSound->setLoop(true);
        engineSound->setRolloff(sl::AudioRolloff::Linear);
        engineSound->setMinDistance(kEngineMinDistance);
        engineSound->play();
    }
}

void CarControl::update() {
    const auto* rb = gameObject().getComponent<sl::RigidBody>();
    const float velocity = rb ? glm::length(rb->velocity()) : 0.0f;
    if (auto* label = mphDisplay.get()) label->setText(MphText(velocity));

    sl::WheelCollider* fl = FrontLeftWheel.get();
    sl::WheelCollider* fr = FrontRightWheel.get();
    if (pcControlInput) {
        const float torque = EngineTorque / ratio() * input().getAxis("Vertical");
        const float steer = (carSpeed < kHighSpeed ? lowSpeedSteerAngle : highSpeedSteerAngle) * input().getAxis("Horizontal");
        for (sl::WheelCollider* w : {fl, fr})
            if (w) {
                w->motorTorque = torque;
                w->steerAngle = steer;
            }
    }

    sl::WheelHit hit;
    // No ground contact counts as no slide, so the screech stops in the air.
    slideSpeed = rearWheelCollider && rearWheelCollider->getGroundHit(hit) ? std::abs(hit.sidewaysSlip) : 0.0f;
    if (auto* screech = wheelSlipAudio.get()) {
        if (slideSpeed >= kSlipStart) {
            if (!screech->isPlaying()) {
                screech->setVolume(kSlipVolume);
                screech->play();
            }
        } else if (slideSpeed <= kSlipStop) {
            screech->setVolume(0);
            screech->stop();
        }
    }

    carSpeed = velocity;
    const float leftRpm = fl ? fl->rpm() : 0.0f;
    // Uses the ratio from before the shift below; the new gear first acts on the next frame's
    // torque.
    EngineRPM = (leftRpm + (fr ? fr->rpm() : 0.0f)) / 2 * ratio();
    CurrentGear = ShiftGear(GearRatio, CurrentGear, EngineRPM, leftRpm, MaxEngineRPM, MinEngineRPM);

    if (auto* engineSound = engineAudio.get()) {
        engineSound->setVolume(lerp(0.3f, 0.55f, carSpeed * 0.1f));
        engineSound->setPitch(EnginePitch(carSpeed, engineSound->pitch()));
    }
}
