#pragma once
// A stand-alone keyboard car on two driven front wheel colliders: the "Vertical" axis gives
// motor torque through a gearbox that shifts by engine rpm, "Horizontal" steers (less from
// 12 m/s), the engine loop follows the speed in bands, the tyres screech on a rear-wheel slide
// and an optional label shows the speed in miles per hour. For props and demo cars that do not
// take part in races.
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class AudioSource;
class RigidBody;
class Text;
class WheelCollider;
}  // namespace sl

class CarControl : public sl::Behaviour {
public:
    static constexpr float kHighSpeed = 12;  // m/s from which the high-speed steer angle applies
    static constexpr float kMph = 2.237f;

    sl::Ref<sl::WheelCollider> FrontLeftWheel, FrontRightWheel, rearWheelCollider;
    std::vector<float> GearRatio;
    int CurrentGear = 0;
    float EngineTorque = 230;
    float MaxEngineRPM = 3000;
    float MinEngineRPM = 1000;
    float lowSpeedSteerAngle = 30;
    float highSpeedSteerAngle = 10;
    float centerOfMassY = -0.75f;
    float centerOfMassZ = 0.25f;
    sl::Ref<sl::AudioSource> engineAudio, wheelSlipAudio;
    sl::Ref<sl::Text> mphDisplay;
    bool pcControlInput = true;
    bool mobileControlInput = false;  // kept for touch layouts; this controller reads keys only

    float EngineRPM = 0;
    float carSpeed = 0;    // |velocity|, m/s
    float slideSpeed = 0;  // |side slip| of the rear wheel

    /// "NN MPH" for a velocity of `metresPerSecond`.
    static std::string MphText(float metresPerSecond);
    /// The engine pitch at `speed` (m/s); the band edges and 40 and above keep `current`.
    static float EnginePitch(float speed, float current);
    /// The gear after a shift check for an engine at `engineRpm` with the left wheel at `wheelRpm`.
    static int ShiftGear(const std::vector<float>& ratios, int current, float engineRpm, float wheelRpm,
                         float maxRpm, float minRpm);

protected:
    void start() override;
    void update() override;

private:
    float ratio() const;
};
