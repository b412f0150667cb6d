#pragma once
// A vehicle's engine and automatic gearbox: from the driven wheels' spin and the throttle to
// the torque at those wheels, plus the revs the engine sound follows.
#include <vector>

#include "engine/core/Curve.h"

namespace sl {

struct DrivetrainSettings {
    float maxTorque = 420;  // N·m at the peak of the torque curve
    float idleRpm = 900;
    float maxRpm = 6500;  // the limiter cuts the torque here
    float shiftUpRpm = 6000;
    float shiftDownRpm = 2800;
    std::vector<float> gearRatios{3.4f, 2.3f, 1.65f, 1.25f, 1.0f};
    float reverseRatio = 3.2f;
    Curve torqueCurve;  // torque factor over rpm / maxRpm; empty: a built-in shape
};

class Drivetrain {
  public:
    /// Picks the final drive so that top gear at maxRpm turns wheels of `wheelRadius` metres
    /// at `topSpeedKmh`.
    void setGearing(const DrivetrainSettings& s, float topSpeedKmh, float wheelRadius);
    float finalDrive() const { return finalDrive_; }

    /// One step: `wheelSpin` is the driven wheels' mean spin in rad/s (forward positive),
    /// `throttle` 0..1 in the chosen direction. Returns the total torque for the driven wheels
    /// in N·m (negative in reverse).
    float update(const DrivetrainSettings& s, float wheelSpin, float throttle, bool reverse,
                 float dt);

    /// Forward gear from 0, or -1 in reverse.
    int gear() const { return gear_; }
    float rpm() const { return rpm_; }
    bool running() const { return running_; }
    void start();
    void kill();

  private:
    float ratio(const DrivetrainSettings& s) const;

    float finalDrive_ = 4;
    int gear_ = 0;
    float rpm_ = 0;
    bool running_ = true;
};

}  // namespace sl
