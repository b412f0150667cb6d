/*
 * Turns the driven wheels' spin and the pedal into wheel torque. While the engine runs, its revs
 * are read straight off the wheels through gear and final drive, with no clutch or engine inertia
 * in between. Gear and revs carry over from step to step, and setGearing fits the final drive to
 * the car.
 */
#include "engine/vehicle/Drivetrain.h"

#include <algorithm>
#include <cmath>

namespace sl {
namespace {

constexpr float kRadPerSecToRpm = 60.0f / 6.28318530718f;
constexpr float kStallRate = 3000;  // rpm per second lost once the engine is off

const Curve& defaultTorqueCurve() {
    static const Curve curve = Curve::smooth({{0.0f, 0.55f}, {0.6f, 1.0f}, {1.0f, 0.85f}});
    return curve;
}

}  // namespace

void Drivetrain::setGearing(const DrivetrainSettings& s, float topSpeedKmh, float wheelRadius) {
    // Km/h to m/s to rad/s: 210 km/h on 0.35 m wheels is about 166.7 rad/s, so 6500 rpm with a top
    // ratio of 1 gives a final drive near 4.08.
    float wheelSpin = topSpeedKmh / 3.6f / std::max(wheelRadius, 0.01f);
    float top = s.gearRatios.empty() ? 1.0f : s.gearRatios.back();
    finalDrive_ = s.maxRpm / kRadPerSecToRpm / std::max(wheelSpin * top, 1e-3f);
}

void Drivetrain::start() {
    running_ = true;
    rpm_ = std::max(rpm_, 0.0f);
}

void Drivetrain::kill() {
    running_ = false;
}

float Drivetrain::ratio(const DrivetrainSettings& s) const {
    if (gear_ < 0) return s.reverseRatio;
    if (s.gearRatios.empty()) return 1;
    return s.gearRatios[size_t(std::min(gear_, int(s.gearRatios.size()) - 1))];
}

float Drivetrain::update(const DrivetrainSettings& s, float wheelSpin, float throttle, bool reverse,
                         float dt) {
    int gears = std::max(1, int(s.gearRatios.size()));
    if (reverse) {
        gear_ = -1;
    } else {
        if (gear_ < 0) gear_ = 0;
        // Shift on the revs the wheels impose, one gear per step.
        float revs = std::abs(wheelSpin) * ratio(s) * finalDrive_ * kRadPerSecToRpm;
        // With the default ratios, shifting up from first at 6000 rpm lands near 4060, well above
        // the 2800 downshift point, so the gears don't hunt.
        if (revs > s.shiftUpRpm && gear_ + 1 < gears)
            ++gear_;
        else if (revs < s.shiftDownRpm && gear_ > 0)
            --gear_;
    }
    if (!running_) {
        rpm_ = std::max(0.0f, rpm_ - kStallRate * dt);
        return 0;
    }
    float revs = std::abs(wheelSpin) * ratio(s) * finalDrive_ * kRadPerSecToRpm;
    rpm_ = std::clamp(revs, s.idleRpm, s.maxRpm);
    if (revs >= s.maxRpm || throttle <= 0) return 0;
    const Curve& curve = s.torqueCurve.empty() ? defaultTorqueCurve() : s.torqueCurve;
    float torque = s.maxTorque * curve.evaluate(rpm_ / s.maxRpm) * std::min(throttle, 1.0f);
    float wheelTorque = torque * ratio(s) * finalDrive_;
    return reverse ? -wheelTorque : wheelTorque;
}

}  // namespace sl
