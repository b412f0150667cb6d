#include "game/vehicle/CarSound.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/content/Registry.h"
#include "engine/input/Input.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/WheelCollider.h"
#include "game/core/AudioSetting.h"
#include "game/core/Config.h"
#include "game/vehicle/CarPhysics.h"

SL_REGISTER_COMPONENT(CarSound) {
    using C = CarSound;
    t.field("engineAudio", &C::engineAudio)
        .field("skidAudio", &C::skidAudio)
        .field("crashAudio", &C::crashAudio)
        .field("hornAudio", &C::hornAudio)
        .field("idleVolume", &C::idleVolume)
        .field("fullVolume", &C::fullVolume)
        .field("skidOnSlip", &C::skidOnSlip)
        .field("skidOffSlip", &C::skidOffSlip)
        .field("skidFullSlip", &C::skidFullSlip)
        .field("crashMinSpeed", &C::crashMinSpeed)
        .field("crashFullSpeed", &C::crashFullSpeed)
        .field("crashInterval", &C::crashInterval)
        .field("driven", &C::driven)
        .field("slip", &C::slip)
        .field("fxVolume", &C::fxVolume)
        .field("crashes", &C::crashes)
        .state("driven", &C::driven)
        .state("slip", &C::slip)
        .state("crashes", &C::crashes)
        .handler("Horn", &C::Horn);
}

namespace {

constexpr float kSkidMinVolume = 0.25f;
constexpr float kCrashMinVolume = 0.35f;

void stop(const sl::Ref<sl::AudioSource>& source) {
    if (auto* s = source.get(); s && s->isPlaying()) s->stop();
}

}  // namespace

void CarSound::awake() {
    vehicle_ = gameObject().getComponent<sl::VehicleController>();
    car_ = gameObject().getComponent<CarPhysics>();
    // The loops start when the car is driven, not with the scene.
    for (auto* s : {engineAudio.get(), skidAudio.get()})
        if (s) {
            s->setPlayOnAwake(false);
            s->setLoop(true);
        }
}

void CarSound::start() { readFxVolume(); }

void CarSound::readFxVolume() {
    fxVolume = AudioSetting::StoredFxVolume(engine().prefs());
    lastStep_ = Config::Step;
}

bool CarSound::isDriven() const {
    // The registry holds the car the player drives; parked cars register too but are replaced
    // by the one spawned or picked, so only that one is heard.
    // A driver needs a race scene: in the garage, and on foot in free mode, every car is parked.
    return car_ && Config::MyPlayer.get() == car_.get() && Config::PlayerControl == PlayerControlEnum::Car &&
           Config::SCENE == SceneEnum::Game;
}

void CarSound::update() {
    // The effects slider sits in the pause dialog: take its value when play goes on.
    if (Config::Step != lastStep_) {
        if (lastStep_ == Config::stepPause) readFxVolume();
        lastStep_ = Config::Step;
    }
    const sl::VehicleController* vehicle = vehicle_.get();
    driven = isDriven();
    const bool running = driven && vehicle && vehicle->isEngineRunning();
    updateEngine(vehicle, running);
    updateSkid(vehicle, driven);
    if (driven && input().getKeyDown("h")) Horn();
}

void CarSound::updateEngine(const sl::VehicleController* vehicle, bool running) {
    sl::AudioSource* engineSound = engineAudio.get();
    if (!engineSound) return;
    if (!running) {
        stop(engineAudio);
        return;
    }
    const float span = std::max(vehicle->maxRpm - vehicle->idleRpm, 1.0f);
    const float revs = std::clamp((vehicle->engineRpm() - vehicle->idleRpm) / span, 0.0f, 1.0f);
    // Load matters as much as revs: lifting off at speed drops the engine back.
    const float load = 0.5f * revs + 0.5f * vehicle->gasInput();
    engineSound->setPitch(vehicle->enginePitch());
    engineSound->setVolume((idleVolume + (fullVolume - idleVolume) * load) * fxVolume);
    if (!engineSound->isPlaying()) engineSound->play();
}

void CarSound::updateSkid(const sl::VehicleController* vehicle, bool audible) {
    slip = 0;
    if (vehicle)
        for (const sl::WheelCollider* w : vehicle->wheels()) {
            sl::WheelHit hit;
            if (w && w->getGroundHit(hit))
                slip = std::max({slip, std::abs(hit.sidewaysSlip), std::abs(hit.forwardSlip)});
        }
    sl::AudioSource* skid = skidAudio.get();
    if (!skid) return;
    if (!audible || slip <= skidOffSlip) {
        stop(skidAudio);
        return;
    }
    const float k = std::clamp((slip - skidOffSlip) / std::max(skidFullSlip - skidOffSlip, 0.01f), 0.0f, 1.0f);
    skid->setVolume((kSkidMinVolume + (1 - kSkidMinVolume) * k) * fxVolume);
    // Between the two thresholds a screech goes on but none starts.
    if (!skid->isPlaying() && slip >= skidOnSlip) skid->play();
}

void CarSound::onDisable() {
    stop(engineAudio);
    stop(skidAudio);
}

void CarSound::onCollisionEnter(const sl::Collision& collision) {
    sl::AudioSource* crash = crashAudio.get();
    if (!crash || !crash->clip() || !isDriven()) return;
    // The change of velocity the impact gave the car; a resting contact gives almost none.
    const sl::RigidBody* rb = gameObject().getComponent<sl::RigidBody>();
    const float mass = rb ? std::max(rb->mass(), 1.0f) : 1.0f;
    const float dv = glm::length(collision.impulse) / mass;
    const float now = float(time().time());
    if (dv < crashMinSpeed || now - lastCrash_ < crashInterval) return;
    lastCrash_ = now;
    ++crashes;
    const float k = std::clamp((dv - crashMinSpeed) / std::max(crashFullSpeed - crashMinSpeed, 0.01f), 0.0f, 1.0f);
    crash->playOneShot(crash->clip(), (kCrashMinVolume + (1 - kCrashMinVolume) * k) * fxVolume);
}

void CarSound::Horn() {
    sl::AudioSource* horn = hornAudio.get();
    if (!horn) return;
    horn->setVolume(fxVolume);
    horn->play();
}
