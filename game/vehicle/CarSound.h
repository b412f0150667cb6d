#pragma once
// The sound of a car: the engine loop follows the engine's speed in pitch and the throttle
// and revs in volume, the tyres screech while they slide, the body crashes on hard impacts,
// and the horn sounds on H. Only a car with a driver is heard running: a parked car (or one
// whose engine is off) stays silent, whatever its controller does.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class AudioSource;
class VehicleController;
}  // namespace sl

class CarPhysics;

class CarSound : public sl::Behaviour {
public:
    sl::Ref<sl::AudioSource> engineAudio;  // looping engine clip
    sl::Ref<sl::AudioSource> skidAudio;    // looping tyre screech
    sl::Ref<sl::AudioSource> crashAudio;   // impact, played as one-shots
    sl::Ref<sl::AudioSource> hornAudio;

    float idleVolume = 0.35f;   // engine volume at idle, no throttle
    float fullVolume = 0.85f;   // at the limiter with full throttle
    float skidOnSlip = 3.0f;    // m/s of tyre slip that starts the screech
    float skidOffSlip = 2.0f;   // and below which it stops
    float skidFullSlip = 9.0f;  // slip of the loudest screech
    float crashMinSpeed = 3.5f; // m/s of velocity change that sounds as a crash
    float crashFullSpeed = 14;  // and at full volume
    float crashInterval = 0.25f;  // s between two crash sounds

    // ---- State (read by tests and the dump)
    bool driven = false;   // the player drives this car now
    float slip = 0;        // largest tyre slip of the grounded wheels, m/s
    float fxVolume = 1;    // effects volume setting, scales every sound of the car
    int crashes = 0;       // crash sounds played

    /// Sounds the horn (the H key calls it for the player's car).
    void Horn();

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDisable() override;
    void onCollisionEnter(const sl::Collision& collision) override;

private:
    bool isDriven() const;
    void updateEngine(const sl::VehicleController* vehicle, bool running);
    void updateSkid(const sl::VehicleController* vehicle, bool running);
    void readFxVolume();

    sl::Ref<sl::VehicleController> vehicle_;
    sl::Ref<CarPhysics> car_;
    float lastCrash_ = -1000;
    int lastStep_ = -1;
};
