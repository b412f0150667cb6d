/*
 * Sits between the game and the vehicle controller: commands, trigger zones and collisions come
 * in, and throttle, steering, speed caps, drag and damage go out. update measures Speed, which the
 * trail, the entry status and the damage test then read; fixedUpdate decides whether the car is
 * grounded and lightens it in the air. Boosts and speed zones write goalMaxSpeed, which
 * followGoalCap turns into a gradual change of the controller's maxSpeed. Finishes and falls end
 * the run through named delayed calls, which ResetAndRepare cancels before it restores the car.
 */
#include "game/vehicle/CarPhysics.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Registry.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/WheelCollider.h"
#include "engine/prefs/Prefs.h"
#include "game/core/Config.h"
#include "game/core/StoredKeys.h"
#include "game/garage/CarEntry.h"
#include "game/garage/CarLook.h"
#include "game/core/Utils.h"
#include "game/vehicle/DestructableCarPart.h"

#include "engine/physics/Collision.h"
#include "game/camera/CameraMove.h"
#include "game/character/Character.h"
#include "game/character/InteractionCar.h"
#include "game/camera/DecrocheCam.h"
#include "game/core/GameManager.h"
#include "game/missions/CheckpointSmash.h"
#include "game/missions/ManageMission.h"
#include "game/missions/MissionSmash.h"
#include "game/ui/ManageDialog.h"

SL_REGISTER_COMPONENT(CarPhysics) {
    using C = CarPhysics;
    t.field("Speed", &C::Speed)
        .field("Speed01", &C::Speed01)
        .field("goalMaxSpeed", &C::goalMaxSpeed)
        .field("maximumBrideSpeed", &C::maximumBrideSpeed)
        .field("goalSteer", &C::goalSteer)
        .field("currentSteer", &C::currentSteer)
        .field("SteerModel", &C::SteerModel)
        .field("rotationSteer", &C::rotationSteer)
        .field("wantToUseNos", &C::wantToUseNos)
        .field("isGrounded", &C::isGrounded)
        .field("countAllegeCar", &C::countAllegeCar)
        .field("DontAllege", &C::DontAllege)
        .field("isMovingPlatform", &C::isMovingPlatform)
        .field("nbPlatformCol", &C::nbPlatformCol)
        .field("WaitUntilNextDestruct", &C::WaitUntilNextDestruct)
        .field("TimeBwt2Destruct", &C::TimeBwt2Destruct)
        .field("destructRight", &C::destructRight)
        .field("destructLeft", &C::destructLeft)
        .field("DestructEffect", &C::DestructEffect)
        .field("DoorLeft", &C::DoorLeft)
        .field("heliSplash", &C::heliSplash)
        .field("goCharacterInterractiveCar", &C::goCharacterInterractiveCar)
        .field("interactionCar", &C::interactionCar)
        .field("isSpeedTrailActive", &C::isSpeedTrailActive)
        .field("lastCarEntryStatus", &C::lastCarEntryStatus)
        .handler("InputChangeControl", &C::InputChangeControl)
        .handler("SetRealMaxspeed", &C::SetRealMaxspeed)
        .handler("SetDefaultMaxspeed", &C::SetDefaultMaxspeed)
        .handler("SetCustomMaxspeed", &C::SetCustomMaxspeed)
        .handler("ResetAndRepare", &C::ResetAndRepare)
        .handler("InputStartEngine", &C::InputStartEngine)
        .handler("InputNos", &C::InputNos)
        .handler("InputBreak", &C::InputBreak)
        .state("isGrounded", &C::isGrounded);
}

namespace {

constexpr float kKmh = 3.6f;
constexpr float kSpeed01Full = 30;      // m/s at which Speed01 reads 1
constexpr float kTrailShare = 0.85f;    // of the boosted default cap
constexpr float kAirLift = 4;           // m/s² upward while airborne
constexpr float kLiftLead = 1;          // m ahead of the centre of mass on the first step
constexpr float kSinkPull = 1;          // m/s² down while sinking with gravity off
constexpr float kSteerRate = 6;         // per second, smoothing of the steering wheel
constexpr float kSteerModelTurn = -110; // degrees of steering-wheel roll at full lock
constexpr float kResetSteer = 0.05f;
constexpr float kHeavyDrag = 0.2f;
constexpr float kLightDrag = 0.05f;
constexpr float kBrakeInAir = -0.1f;
constexpr float kRollingAngularDrag = 0.5f;
constexpr float kWaterDrag = 3;
constexpr float kWaterAngularDrag = 0.8f;
const sl::Vec3 kWaterTumble{30000, 20000, 20000};  // N·m·s, local axes
constexpr float kBoostInput = 2.5f;
// Car-entry status for the dialog manager: 2 slow on the ground, 0 driving (1 shows the button).
constexpr int kEntryStopped = 2;
constexpr int kEntryDriving = 0;
constexpr float kEntryStoppedBelow = 27;  // km/h
constexpr float kEntryDrivingAbove = 33;  // km/h
constexpr int kLastCar = 10;
constexpr int kLastWheelSet = 5;

using sl::approximately;

}  // namespace

sl::VehicleController* CarPhysics::vehicle() const { return vehicle_.get(); }

sl::RigidBody* CarPhysics::body() const { return body_.get(); }

// ---- Creation --------------------------------------------------------------------------------

void CarPhysics::awake() {
    Config::MyPlayer = this;

    if (sl::Transform* trail = transform().findDescendant("SpeedTrail")) {
        SpeedTrail = trail->gameObject().getComponent<sl::ParticleSystem>();
        if (SpeedTrail) SpeedTrail->setEmissionEnabled(false);
    }
    isSpeedTrailActive = false;

    body_ = gameObject().getComponent<sl::RigidBody>();
    vehicle_ = gameObject().getComponent<sl::VehicleController>();
    if (!body_ || !vehicle_)
        sl::Log::error("CarPhysics on '" + transform().path() +
                       "': needs a RigidBody and a VehicleController on the same object");
    if (sl::GameObject* missions = scene().find("Missions"))
        manageMission = missions->getComponent<ManageMission>();

    if (sl::VehicleController* v = vehicle()) {
        v->exhaustFlame = false;
        // Gives followGoalCap a target from the first frame; without it the cap would be pulled
        // towards whatever goalMaxSpeed held.
        goalMaxSpeed = v->defaultMaxSpeed;
    }

    if (sl::Camera* cam = sl::Camera::main(engine())) myCameraMove = cam->gameObject().getComponent<CameraMove>();
    // InputSteer turns the wheel model about z and needs the x and y angles of its rest pose from
    // here.
    if (sl::GameObject* steer = SteerModel.get()) rotationSteer = steer->transform().localEulerAngles();
    colCharacterInterractiveCar.clear();
    if (sl::GameObject* entry = goCharacterInterractiveCar.get())
        for (sl::Collider* c : entry->getComponentsInChildren<sl::Collider>(true))
            colCharacterInterractiveCar.emplace_back(c);
}

void CarPhysics::start() {
    sl::VehicleController* v = vehicle();
    if (!v) return;
    // A car of the catalogue standing in the scene mounts its own stored tire and look.
    if (gameObject().getComponent<CarEntry>()) return;
    sl::Prefs& prefs = engine().prefs();
    // The car id is read first because the tire key depends on it.
    int car = StoredKeys::carId.readClamped(prefs, 0, kLastCar);
    v->replaceWheels(StoredKeys::carTire(car).readClamped(prefs, 0, kLastWheelSet));
    // The race car wears its paint, body texture, effect and the chosen plate.
    CarLook::ApplyBody(engine(), car);
    CarLook::ShowPlate(engine(), CarLook::StoredPlate(prefs));
}

// ---- Every frame -----------------------------------------------------------------------------

void CarPhysics::update() {
    float dt = time().deltaTime();
    // Comes first: the trail and the entry status below read the Speed set here.
    measureSpeed();
    sinkWhenWeightless();
    updateSpeedTrail();
    followGoalCap(dt);
    if (WaitUntilNextDestruct > 0) WaitUntilNextDestruct -= dt;
    if (Config::PlayerControl == PlayerControlEnum::Car) reportCarEntryStatus();
}

void CarPhysics::measureSpeed() {
    sl::RigidBody* rb = body();
    // Speed is signed and covers motion along the car's forward axis: reversing gives a negative
    // value and a pure sideways slide gives 0. Speed01 drops the sign, so 15 m/s either way reads
    // 0.5.
    Speed = rb ? glm::dot(rb->velocity(), transform().forward()) : 0;
    Speed01 = std::clamp(std::abs(Speed) / kSpeed01Full, 0.0f, 1.0f);
}

void CarPhysics::sinkWhenWeightless() {
    // Gravity is off only after FailedWater: the car sinks slowly instead of falling.
    sl::RigidBody* rb = body();
    // Applied as an acceleration, so the sink rate does not depend on the car's mass.
    if (rb && !rb->useGravity()) rb->addForce(sl::Vec3(0, -kSinkPull, 0), sl::ForceMode::Acceleration);
}

void CarPhysics::updateSpeedTrail() {
    sl::ParticleSystem* trail = SpeedTrail.get();
    sl::VehicleController* v = vehicle();
    if (!trail || !v) return;
    // The threshold is in km/h and is taken from the default cap, not the current one, so a custom
    // cap does not move it. Since Speed is signed, reversing does not light the trail.
    float threshold = v->defaultMaxSpeed * COEF_BOOST_SPEED * kTrailShare;
    float kmh = Speed * kKmh;
    // Toggled only on a crossing, never re-enabled every frame.
    bool show = isSpeedTrailActive;
    if (Config::Quality < 0)
        show = false;
    else if (isSpeedTrailActive && kmh <= threshold)
        show = false;
    else if (!isSpeedTrailActive && kmh > threshold)
        show = true;
    if (show == isSpeedTrailActive) return;
    trail->setEmissionEnabled(show);
    isSpeedTrailActive = show;
}

void CarPhysics::followGoalCap(float dt) {
    sl::VehicleController* v = vehicle();
    if (!v) return;
    // Closes a share t of the remaining gap per frame: from 100 towards 150 with t = 0.1 the cap
    // goes to 105, then 109.5. The clamp makes a long frame land on the goal instead of passing
    // it.
    float t = std::clamp(dt * SPEED_REACH_BOOSTSPEED, 0.0f, 1.0f);
    v->maxSpeed += (goalMaxSpeed - v->maxSpeed) * t;
}

void CarPhysics::reportCarEntryStatus() {
    // Both statuses keep the get-in button hidden while driving; between 27 and 33 km/h the
    // last one stands, so the status does not flicker around one speed.
    float kmh = std::abs(Speed) * kKmh;
    int status = 0;
    // A slow car in the air matches neither test and reports nothing, so the last status stands
    // there too.
    if (kmh < kEntryStoppedBelow && isGrounded)
        status = kEntryStopped;
    else if (kmh > kEntryDrivingAbove)
        status = kEntryDriving;
    else
        return;
    lastCarEntryStatus = status;
    if (ManageDialog* dialog = Config::MyManageDialog.get()) dialog->GetInOutCarUI(status);
}

// ---- Every physics step ----------------------------------------------------------------------

void CarPhysics::fixedUpdate() {
    int wheelsDown = 0;
    if (sl::VehicleController* v = vehicle())
        for (sl::WheelCollider* w : v->wheels())
            if (w && w->isGrounded()) ++wheelsDown;
    // Three wheels are enough, so one hanging over an edge does not count as a jump.
    bool grounded = wheelsDown >= 3;

    // Outside play the car is treated as grounded whatever its wheels do, so no lift is applied;
    // without real contact it still goes on to end the skid marks. Landing re-arms the one-step
    // nose lift.
    if (grounded || Config::Step != Config::stepInGame) {
        if (!isGrounded) {
            countAllegeCar = 1;
            isGrounded = true;
        }
        if (grounded) return;
    } else {
        applyAirLift();
    }
    // No skid mark may join across a jump.
    endSkidMarks();
}

// The lift is an acceleration, so it takes 4 m/s² off gravity whatever the car's mass: at 9.81 the
// car would fall at about 5.8. It acts at the controller's centre-of-mass marker when there is
// one, otherwise at the body's own centre.
void CarPhysics::applyAirLift() {
    isGrounded = false;
    sl::RigidBody* rb = body();
    if (!rb) return;
    sl::VehicleController* v = vehicle();
    sl::Transform* com = v ? v->centerOfMass.get() : nullptr;
    sl::Vec3 point = com ? com->position() : rb->worldCenterOfMass();
    // The first step after a landing lifts the nose; later ones lighten the whole car.
    if (countAllegeCar > 0) {
        countAllegeCar -= 1;
        point += transform().forward() * kLiftLead;
    }
    // DontAllege drops the force alone; the airborne flag is set and the nose-lift step is spent
    // as usual.
    if (!DontAllege) rb->addForceAtPosition(sl::Vec3(0, kAirLift, 0), point, sl::ForceMode::Acceleration);
}

void CarPhysics::endSkidMarks() {
    if (sl::VehicleController* v = vehicle())
        for (sl::WheelCollider* w : v->wheels())
            if (w) w->skidMarkIndex = -1;
}

// ---- Trigger volumes -------------------------------------------------------------------------

void CarPhysics::onTriggerEnter(sl::Collider& other) {
    // Tags are tested in order and one branch runs per contact. The car has several colliders, so
    // a zone can report more than one entry: platforms count them, and the run ends guard against
    // repeats.
    sl::GameObject& zone = other.gameObject();
    if (zone.compareTag("DecrocheCam"))
        startDetachShot(zone);
    else if (zone.compareTag("DeadZone"))
        enterDeadZone();
    else if (zone.compareTag("Moving"))
        enterPlatform(zone);
    else if (zone.compareTag("DontAllege"))
        DontAllege = true;
    else if (zone.compareTag("Finish"))
        enterFinish(zone, false);
    else if (zone.compareTag("FinishGT"))
        enterFinish(zone, true);
    else if (zone.compareTag("Speed"))
        enterSpeedZone();
}

void CarPhysics::onTriggerExit(sl::Collider& other) {
    const sl::GameObject& zone = other.gameObject();
    if (zone.compareTag("DontAllege"))
        DontAllege = false;
    else if (zone.compareTag("Moving"))
        leavePlatform();
}

// Falls back to the manager in Config when awake found none, and asks again on later calls until
// one is there.
ManageMission* CarPhysics::missionManager() {
    if (ManageMission* m = manageMission.get()) return m;
    manageMission = Config::myMissionManager;
    return manageMission.get();
}

bool CarPhysics::raceEnded() {
    ManageMission* m = missionManager();
    return m && m->endClaimed;
}

int CarPhysics::levelNumber() {
    CheckpointSmash* c = Config::checkpointSmash.get();
    return c ? c->CP : 0;
}

void CarPhysics::logEvent(const std::string& name) { GameManager::Instance(scene()).LogEvent(name); }

void CarPhysics::startDetachShot(sl::GameObject& zone) {
    CameraMove* camera = myCameraMove.get();
    const DecrocheCam* shot = zone.getComponent<DecrocheCam>();
    if (!camera || !shot) return;
    const sl::Transform* from = shot->DecrochePos.get();
    camera->DecrocheAndGo(from ? from->position() : zone.transform().position(), shot->DecrocheSpeed,
                          shot->DecrocheTime, shot->SlowMotion);
}

void CarPhysics::KillDriver() {
    // The driver is thrown out as a ragdoll, which loses the mission; without a driver who
    // can die now (none in the scene, or no longer in play) the mission is lost all the same.
    if (Character* driver = Config::MyCharacter.get()) {
        driver->InputKill();
        if (!driver->IsAlive()) return;  // dead now or before: its death was the loss
    }
    if (ManageMission* mission = missionManager()) mission->LostMission();
}

void CarPhysics::enterDeadZone() {
    // One fall per run; the car has several colliders and the run may already be over.
    if (raceEnded() || isInvoking("KillDriver")) return;
    logEvent((Config::GAMEMODE == GameMode::FreeMode ? "Level_FreeMode_Lose_" : "Level_StoryModes_Lose_") +
             std::to_string(levelNumber()));
    if (ManageDialog* dialogs = Config::MyManageDialog.get()) {
        dialogs->isReplay = true;
        if (sl::GameObject* waster = dialogs->Waster.get()) waster->setActive(true);
    }
    // The pending call itself marks the fall as taken: isInvoking above looks for this same name,
    // and ResetAndRepare cancels it by that name.
    invoke("KillDriver", kDeadZoneDelay, [this] { KillDriver(); });
}

void CarPhysics::enterPlatform(sl::GameObject& zone) {
    // Contacts are counted because a platform can be touched through several colliders: the first
    // attaches the car, further ones add 1. With two contacts the first exit leaves 1 and the car
    // stays attached; the second reaches 0 and detaches it.
    if (nbPlatformCol == 0) {
        // The car is hung on the zone's parent, not on the zone; a zone without a parent is
        // counted but attaches nothing.
        if (sl::Transform* parent = zone.transform().parent()) transform().setParent(parent, true);
        isMovingPlatform = true;
    }
    ++nbPlatformCol;
}

void CarPhysics::leavePlatform() {
    // ResetPhysics may have zeroed the count while the car was still inside, so a late exit must
    // not take it below 0.
    if (nbPlatformCol <= 0) return;
    if (--nbPlatformCol == 0) {
        transform().setParent(nullptr, true);
        isMovingPlatform = false;
    }
}

// The story flag tells which finish line was crossed, not the game mode, hence the separate mode
// test before stars are written. The story line shows the victory panel at once, the other one
// after a delay, with a camera shot, effect and horn first; both win the mission by a delayed
// call.
void CarPhysics::enterFinish(sl::GameObject& zone, bool story) {
    ManageMission* mission = missionManager();
    // The first end of a run counts: one finish per run whatever the number of colliders.
    if (mission ? !mission->ClaimEnd() : finishClaimed_) return;
    // Stands in for ClaimEnd in a scene with no mission manager; ResetAndRepare clears it for the
    // next run.
    finishClaimed_ = true;
    sl::Prefs& prefs = engine().prefs();
    const bool storyMode = Config::GAMEMODE == GameMode::StoryMode;
    if (story) {
        if (storyMode) StoredKeys::StarGT.write(prefs, 3);
        logEvent("Level_StoryMode_Win_" + std::to_string(levelNumber()));
        if (ManageDialog* dialogs = Config::MyManageDialog.get())
            if (sl::GameObject* victory = dialogs->Victory.get()) victory->setActive(true);
        invoke("WinMission", kFinishGTWinDelay, [this] {
            if (ManageMission* m = missionManager()) m->WinMission();
        });
    } else {
        if (!storyMode) StoredKeys::StarRamp.write(prefs, 3);
        logEvent("Level_FreeMode_Win_" + std::to_string(levelNumber()));
        startDetachShot(zone);
        if (CameraMove* camera = myCameraMove.get())
            if (sl::GameObject* fx = camera->CameEffect.get(); fx && fx->transform().childCount() > 0)
                fx->transform().child(0).gameObject().setActive(true);
        if (CheckpointSmash* c = Config::checkpointSmash.get())
            if (sl::AudioSource* horn = c->audioHorn.get()) horn->play();
        invoke("Victory", kFinishVictoryDelay, [] {
            if (ManageDialog* dialogs = Config::MyManageDialog.get())
                if (sl::GameObject* victory = dialogs->Victory.get()) victory->setActive(true);
        });
        invoke("WinMission", kFinishWinDelay, [this] {
            if (ManageMission* m = missionManager()) m->WinMission();
        });
    }
    prefs.save();
}

// ---- Collisions and damage -------------------------------------------------------------------

void CarPhysics::onCollisionEnter(const sl::Collision& hit) {

    const sl::GameObject* other = hit.gameObject;
    if (!other || other->layer() == kCharacterLayer || other->compareTag("NoDamage")) return;
    if (other->compareTag("Terrain")) {
        // A crash on the ground throws the driver out: only in play, and once per run.
        if (Config::Step != Config::stepInGame || raceEnded()) return;
        KillDriver();
        return;
    }
    const sl::VehicleController* v = vehicle();
    // Speed dates from the last update, not from this contact. With no controller the cap is 0,
    // and a standing or forward-moving car passes the speed test.
    if (!IsDamagingHit(Speed * 3.6f, v ? v->defaultMaxSpeed : 0, WaitUntilNextDestruct)) return;
    WaitUntilNextDestruct = TimeBwt2Destruct;  // the wait starts even when nothing breaks
    // The side comes from the first contact (or, without one, from where the other object is).
    const sl::Vec3 at = hit.contacts.empty() ? other->transform().position() : hit.contacts.front().point;
    sl::Vec3 d = at - transform().position();
    // A contact exactly at the car's origin has no direction; normalizing it would divide by zero.
    if (glm::length(d) > 0) d = glm::normalize(d);
    // The sign of the vertical part tells the side: forward (0, 0, 1) with a contact towards (1,
    // 0, 0) gives y = 1, so right. A hit dead ahead gives 0 and counts as right.
    const bool right = glm::cross(transform().forward(), d).y >= 0;
    auto& side = right ? destructRight : destructLeft;
    DestructableCarPart* part = PickPart(side, Utils::nbRandom(int(side.size())));
    // The part breaks when a draw from 2 × OneChanceOn values is 0: for 3 that is one value in
    // six. The max keeps the range at 2 when OneChanceOn is 0 or negative.
    if (!part || Utils::nbRandom(2 * std::max(part->OneChanceOn, 1)) != 0) return;
    part->BreakOff(Utils::nbRandomSens());
    if (Config::Quality >= 0 && !DestructEffect.empty()) spawnAtPart(*part);
}

// Reversing gives a negative speed, so with a positive limit backing into something breaks
// nothing.
bool CarPhysics::IsDamagingHit(float forwardKmh, float defaultCapKmh, float waitLeft) {
    return waitLeft <= 0 && forwardKmh >= kDamageShareOfCap * defaultCapKmh;
}

// Searches on from the start index and wraps round, skipping parts that are gone or already
// destroyed: with four parts and start 2 the order is 2, 3, 0, 1. Null means the side has nothing
// left to lose.
DestructableCarPart* CarPhysics::PickPart(const std::vector<sl::Ref<DestructableCarPart>>& parts, int startIndex) {
    const size_t n = parts.size();
    if (n == 0) return nullptr;
    const size_t start = size_t(std::clamp(startIndex, 0, int(n) - 1));
    for (size_t k = 0; k < n; ++k)
        if (DestructableCarPart* p = parts[(start + k) % n].get(); p && !p->isDestroyed) return p;
    return nullptr;
}

void CarPhysics::spawnAtPart(DestructableCarPart& part) {
    std::string error;
    auto prefab = engine().resources().loadPrefab(DestructEffect, error);
    if (!prefab) {
        sl::Log::warning("CarPhysics on '" + transform().path() + "': DestructEffect '" + DestructEffect +
                         "' not spawned (" + error + ")");
        return;
    }
    // Parented to the part, so the effect moves with it.
    sl::instantiate(scene(), *prefab, part.transform().position(), part.transform().rotation(), &part.transform());
}

float CarPhysics::baseCap() {
    // No checkpoint has set a cap (free mode's parked cars): the car's own cap is the base, or
    // a speed strip or the boost would scale 0 and stop the car.
    if (maximumBrideSpeed > 0) return maximumBrideSpeed;
    sl::VehicleController* v = vehicle();
    return v ? v->defaultMaxSpeed : 0;
}

void CarPhysics::enterSpeedZone() {
    // Held until the next boost change or cap reset.
    goalMaxSpeed = baseCap() * SPEED_ZONE_FACTOR;
}

// ---- Driving commands ------------------------------------------------------------------------

void CarPhysics::InputMotor(float force) {
    if (sl::VehicleController* v = vehicle()) {
        v->throttle = force;
        // A negative force goes out twice: -0.4 sets throttle to -0.4 and brake to 0.4. For zero
        // or more the brake is 0.
        v->brake = std::clamp(-force, 0.0f, 1.0f);
    }
    applyDragRule(force);
}

void CarPhysics::applyDragRule(float force) {
    // Coasting on the ground and braking in the air slow the car; throttle keeps it rolling.
    sl::RigidBody* rb = body();
    if (!rb) return;
    // On the ground the drag is 0.2 with no input and 0.05 with throttle or brake; in the air it
    // is 0.2 for input below -0.1 and 0.05 otherwise.
    bool heavy = isGrounded ? approximately(force, 0) : force < kBrakeInAir;
    rb->setDrag(heavy ? kHeavyDrag : kLightDrag);
}

void CarPhysics::InputSteer(float force) {
    force = std::clamp(force, -1.0f, 1.0f);
    goalSteer = force;
    // The car gets the input at once; what follows smooths the visible wheel alone. At 60 frames
    // per second t is 0.1, so full input from rest moves currentSteer to 0.1, then 0.19. A value
    // of 0.5 shows as -55 degrees.
    if (sl::VehicleController* v = vehicle()) v->steering = force;
    float t = std::clamp(time().deltaTime() * kSteerRate, 0.0f, 1.0f);
    currentSteer += (goalSteer - currentSteer) * t;
    if (sl::GameObject* wheel = SteerModel.get())
        wheel->transform().setLocalEulerAngles(
            sl::Vec3(rotationSteer.x, rotationSteer.y, currentSteer * kSteerModelTurn));
}

void CarPhysics::InputBreak(float force) {
    if (sl::VehicleController* v = vehicle()) v->handbrake = force;
}

void CarPhysics::InputNos(bool nos) {
    // Keeps the request even when the reserve is empty and the boost is refused.
    wantToUseNos = nos;
    SetNosSpeed(nos);
}

bool CarPhysics::boostReserveLeft() const {
    if (MissionSmash* race = Config::MySmash.get()) return race->Nos > 0;
    // No race in the scene: nothing meters the boost.
    return true;
}

void CarPhysics::SetNosSpeed(bool yes) {
    sl::VehicleController* v = vehicle();
    // The reserve is looked at when this is called, so a boost that runs dry needs a further call
    // to end.
    bool boost = yes && boostReserveLeft();
    if (v) v->boost = boost ? kBoostInput : 1;
    // Both results start from the base cap, so repeated calls do not add up, and ending the boost
    // also ends a speed zone's cap.
    goalMaxSpeed = boost ? baseCap() * COEF_BOOST_SPEED : baseCap();
}

void CarPhysics::InputReset(bool turn) {
    InputMotor(0);
    InputSteer(turn ? kResetSteer * float(Utils::nbRandomSens()) : 0);
    // The handbrake stays on until InputBreak is called again, as InputChangeControl(true) does.
    InputBreak(1);
    DontAllege = false;
}

void CarPhysics::InputChangeControl(bool isActive) {
    if (isActive)
        InputBreak(0);
    else
        InputReset(false);
}

void CarPhysics::InputStartEngine(bool start) {
    sl::VehicleController* v = vehicle();
    if (!v) return;
    if (start)
        v->startEngine();
    else
        v->killEngine();
}

bool CarPhysics::isDoorLeftDestroyed() const {
    sl::GameObject* holder = DoorLeft.get();
    // The door counts as gone when its holder has no children left; a car without a holder reports
    // false.
    return holder && holder->transform().childCount() == 0;
}

// ---- Caps ------------------------------------------------------------------------------------

void CarPhysics::SetCustomMaxspeed(float maxs) {
    // The base cap moves along with the goal, so later boosts and speed zones scale from the new
    // value.
    goalMaxSpeed = maximumBrideSpeed = maxs;
    sl::VehicleController* v = vehicle();
    if (!v) return;
    // Raises topSpeed for a cap beyond GAME_TOP_SPEED; a lower cap leaves it as it was, and
    // SetDefaultMaxspeed puts it back.
    if (maxs > GAME_TOP_SPEED) v->topSpeed = maxs;
    v->boost = 1;
}

void CarPhysics::SetDefaultMaxspeed() {
    sl::VehicleController* v = vehicle();
    if (!v) return;
    maximumBrideSpeed = goalMaxSpeed = v->defaultMaxSpeed;
    v->topSpeed = GAME_TOP_SPEED;
    v->boost = 1;
}

float CarPhysics::GetRealMaxspeed() const {
    sl::VehicleController* v = vehicle();
    return v ? v->topSpeed : 0;
}

void CarPhysics::SetRealMaxspeed(float maxs) {
    if (sl::VehicleController* v = vehicle()) v->topSpeed = maxs;
}

// ---- Reset, water, entry ---------------------------------------------------------------------

void CarPhysics::ResetAndRepare() {
    finishClaimed_ = false;
    // The names must match those given to invoke; a call left pending would end the next run with
    // the last one's result.
    cancelInvoke("KillDriver");
    cancelInvoke("WinMission");
    cancelInvoke("Victory");
    repairSide(destructRight);
    repairSide(destructLeft);
    if (sl::VehicleController* v = vehicle()) v->killEngine();
    ResetPhysics();
}

void CarPhysics::repairSide(std::vector<sl::Ref<DestructableCarPart>>& parts) {
    for (auto& part : parts)
        if (DestructableCarPart* p = part.get()) p->Repare();
}

void CarPhysics::ResetPhysics() {
    if (sl::RigidBody* rb = body()) {
        // Undoes the drag and gravity set by FailedWater; with gravity back on, sinkWhenWeightless
        // stops pulling.
        rb->setDrag(kLightDrag);
        rb->setAngularDrag(kRollingAngularDrag);
        rb->setUseGravity(true);
    }
    nbPlatformCol = 0;
    isGrounded = true;
    isMovingPlatform = false;
}

void CarPhysics::FailedWater() {
    if (ManageMission* mission = missionManager()) mission->LostMission();
    if (sl::RigidBody* rb = body()) {
        // Gravity being off is the condition sinkWhenWeightless tests for, and the higher drag
        // slows the car in the water.
        rb->setUseGravity(false);
        rb->setDrag(kWaterDrag);
        rb->setAngularDrag(kWaterAngularDrag);
        float s1 = float(Utils::nbRandomSens());
        float s2 = float(Utils::nbRandomSens());
        // Tumbles with a fixed sign about x and random signs about y and z, for example (30000,
        // -20000, 20000).
        rb->addRelativeTorque(kWaterTumble * sl::Vec3(1, s1, s2), sl::ForceMode::Impulse);
    }
    spawnAtCar("heliSplash", heliSplash);
}

void CarPhysics::spawnAtCar(const char* field, const std::string& resource) {
    if (resource.empty()) return;
    std::string error;
    auto prefab = engine().resources().loadPrefab(resource, error);
    if (!prefab) {
        sl::Log::warning("CarPhysics on '" + transform().path() + "': " + field + " '" + resource +
                         "' not spawned (" + error + ")");
        return;
    }
    // No parent is given, so the effect stays where it was spawned while the car sinks.
    sl::instantiate(scene(), *prefab, transform().position(), sl::Quat(1, 0, 0, 0));
}

void CarPhysics::ActiveCollider(bool yes) {
    // Switches the colliders that awake gathered under the entry object, skipping references that
    // no longer resolve.
    for (auto& ref : colCharacterInterractiveCar)
        if (sl::Collider* c = ref.get()) c->setEnabled(yes);
}
