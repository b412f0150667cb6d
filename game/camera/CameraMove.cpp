/*
 * Places the game camera once per physics step. fixedUpdate picks one mode in a fixed order:
 * frozen after a lost race, winning shot, detach shot, then normal follow. ChangeControlFocus
 * chooses the target and copies its tuning set into the working fields that the follow code reads.
 * Follow positions the camera from the eased heading and height, and FollowDamping then moves
 * those two towards the target for the next step. The detach shot also drives the engine's time
 * scale and physics step, so it has to finish through EndDecroche, which restores both.
 */
#include "game/camera/CameraMove.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/audio/AudioSource.h"
#include "engine/content/Registry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/controls/ManageGUI.h"
#include "game/vehicle/CarPhysics.h"
#include "game/character/Character.h"
#include "game/ui/ManageDialog.h"

namespace {

constexpr float kFixedStep = 0.02f;       // the physics step outside the detach shot
constexpr float kDetachFov = 40;          // field of view when the detach shot starts
constexpr float kNormalFov = 60;
constexpr float kDetachFovWidening = 35;  // degrees per second back towards 60
constexpr float kSlowMotionFloor = 0.3f;
constexpr float kTimeScaleRate = 2;       // time-scale change per game second in the shot
constexpr float kShowControlsDelay = 3.5f;
constexpr float kCharacterControlsDelay = 1.9f;

float clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
sl::Vec3 lerp(const sl::Vec3& a, const sl::Vec3& b, float t) { return a + (b - a) * clamp01(t); }

using sl::approximately;

/// Interpolates between two headings the short way round (degrees).
float lerpAngle(float from, float to, float t) {
    // From 350 to 10 the difference is -340, which becomes 20, so the view turns 20 degrees
    // forward instead of 340 back. The result is not wrapped and may leave 0..360, here up to 370.
    float delta = std::fmod(to - from, 360.0f);
    if (delta < 0) delta += 360.0f;
    if (delta > 180) delta -= 360.0f;
    return from + delta * clamp01(t);
}

/// Critically damped approach of `current` to `target` (a spring that never overshoots),
/// with its speed limited to `maxSpeed` units per second; `velocity` carries the state.
sl::Vec3 smoothDamp(const sl::Vec3& current, const sl::Vec3& target, sl::Vec3& velocity,
                    float smoothTime, float maxSpeed, float dt) {
    if (dt <= 0) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    sl::Vec3 change = current - target;
    // The speed limit works by shortening the gap the spring sees. At 140 degrees per second and
    // 0.3 s that is 42 degrees, so a swing of -110 first heads for -68 and the goal moves on with
    // each step.
    const float maxChange = maxSpeed * smoothTime;
    const float length = glm::length(change);
    if (length > maxChange) change *= maxChange / length;
    const sl::Vec3 goal = current - change;

    const sl::Vec3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    sl::Vec3 out = goal + (change + temp) * decay;
    // Never pass the target.
    if (glm::dot(target - current, out - target) > 0) {
        // Clearing the velocity too keeps leftover speed from carrying the value past the target
        // on the next step.
        out = target;
        velocity = sl::Vec3(0);
    }
    return out;
}

// Unit vector from the target back towards the camera, before any heading is applied. Because z
// stays at -1 while y is the sine, the real elevation is slightly below the angle given: 8 gives
// about 7.9 degrees, and 90 would give 45.
sl::Vec3 backwardUpFor(float angleDegrees) {
    return glm::normalize(sl::Vec3(0, std::sin(angleDegrees * sl::kDeg2Rad), -1));
}

// The behaviours the camera hands control between, reached through the registry; a missing
// one ends that call quietly.
namespace calls {

CarPhysics* car() { return Config::MyPlayer.get(); }

/// The walking character's body (its root object stays where it was spawned).
sl::Transform* character() {
    if (Character* c = Config::MyCharacter.get()) return &c->transform();
    sl::GameObject* go = Config::MyCharacterGO.get();
    return go ? &go->transform() : nullptr;
}

/// The ragdoll's hip bone: the rig's "Hips" under the character's object.
sl::Transform* ragdollHips() {
    sl::GameObject* go = Config::MyCharacterGO.get();
    sl::Transform* root = go ? &go->transform() : nullptr;
    return root ? root->findDescendant("Hips") : nullptr;
}

void guiChangeControl() {
    if (auto* gui = Config::MyGUI.get()) gui->ChangeControl();
}

void characterInputChangeControl(bool active) {
    if (auto* character = Config::MyCharacter.get()) character->InputChangeControl(active);
}

/// The dialog manager's replay flag: the car fell into a dead zone and is replaying.
bool dialogIsReplay() {
    // Without a dialog manager this counts as no replay, so the controls appear after their usual
    // delay.
    if (auto* dialogs = Config::MyManageDialog.get()) return dialogs->isReplay;
    return false;
}

}  // namespace calls

}  // namespace

// ---- Creation and the physics step ------------------------------------------------------

void CameraMove::awake() {
    Config::cameraMove = this;
    camera_ = gameObject().getComponent<sl::Camera>();
    audio_ = gameObject().getComponent<sl::AudioSource>();
    backwardUp = backwardUpFor(CAR_AngleDefault);
}

sl::Camera* CameraMove::camera() const {
    if (auto* own = camera_.get()) return own;
    return sl::Camera::main(engine());
}

void CameraMove::fixedUpdate() {
    const float dt = time().deltaTime();
    // A lost race freezes the view on the car; with the character or ragdoll it keeps going.
    if (Config::Step == Config::stepFinFailed && Config::PlayerControl == PlayerControlEnum::Car)
        return;
    // Checked before the target, so the winning shot also works with none. Nothing here touches
    // the transform, which is what holds the view still.
    if (Config::Step == Config::stepWinMission && isWinning) {
        countWinning += dt;
        ShowWinningEffect();
        return;
    }
    // With no target the camera stays where it is. DetachStep, Follow and FollowDamping
    // dereference the target unchecked, so this test has to come before them.
    if (!target) return;
    if (isDecroching) {
        DetachStep(dt);
        return;
    }
    // The order matters: FollowDamping measures from the direction and distance that Follow has
    // just set.
    Follow(dt);
    FollowDamping();
}

void CameraMove::onDestroy() {
    // A detach shot cut short by a scene change must not leave the game in slow motion.
    if (isDecroching) EndDecroche();
}

// ---- Follow -------------------------------------------------------------------------------

void CameraMove::SpringBackView(float dt) {
    if (!isRetourAngleNormal || !isRotation) return;
    // The spring only creeps towards zero, so once all three axes are within 0.1 degrees the swing
    // is snapped there and marked finished. The velocity is cleared so that the next swing starts
    // from rest.
    if (std::fabs(rotateView.x) <= 0.1f && std::fabs(rotateView.y) <= 0.1f &&
        std::fabs(rotateView.z) <= 0.1f) {
        rotateView = sl::Vec3(0);
        rotateViewVelocity_ = sl::Vec3(0);
        isRotation = false;
        return;
    }
    rotateView = smoothDamp(rotateView, sl::Vec3(0), rotateViewVelocity_, 0.3f, 140.0f, dt);
}

void CameraMove::Follow(float dt) {
    sl::Transform& followed = *target;
    SpringBackView(dt);

    const sl::Vec3 aim = followed.position() + sl::Vec3(0, vectorUP, 0);
    // The blend factor grows from 0 to 1 as the remaining time runs out: with a change time of 3 s
    // and 2.7 s left it is 0.1. It is applied to the already moved point, so the gap closes faster
    // than linearly. On the last step the factor reaches 1 or more and is clamped, landing exactly
    // on the aim.
    if (isPlayerTransition > 0) {
        isPlayerTransition -= dt;
        // cameraChangeSpeed is a duration in seconds, not a rate; zero means jump at once and must
        // not be divided by.
        const float blend = cameraChangeSpeed > 0 ? 1 - isPlayerTransition / cameraChangeSpeed : 1;
        targetPosition = lerp(targetPosition, aim, blend);
    } else {
        targetPosition = aim;
    }

    // In the air the view also draws back, so the car hides less of the landing.
    CarPhysics* flying = targetIsCar() ? calls::car() : nullptr;
    const bool airborne = flying && !flying->isGrounded;
    const float wantDistance = goalDistance + (airborne ? std::max(0.0f, CAR_AirDistance) : 0.0f);
    // Eases a share of the gap per step, slower when drawing back in the air than on the ground.
    // With a 0.02 s step the shares are 4% and 12%: leaving the ground at 5.6 with 8.6 wanted
    // gives 5.72 after one step. The same line lets the view out again after a wall has shortened
    // the distance.
    if (!approximately(distance, wantDistance)) distance = lerp(distance, wantDistance, dt * (airborne ? 2 : 6));

    // The player's swing is added on top of the eased heading and never stored in it, so when the
    // swing springs back the view is behind the target again.
    const sl::Quat rotation =
        sl::quatFromEuler({rotateView.x, currentRotationAngle + rotateView.y, rotateView.z});

    // Tip the view with the car's nose: look down a slope, stay level over a crest.
    if (targetIsCar()) {
        // The angle from world up to the nose is 90 on level ground, so a nose 10 degrees down
        // gives 10. The uneven clamp lets the view tip far down a slope but only 10 degrees the
        // other way.
        float pitch = std::clamp(sl::angleBetween(sl::Vec3(0, 1, 0), followed.forward()) - 90, -10.0f, 40.0f);
        // CAR_AirPitch is capped at 40 as well, so the airborne minimum cannot break the range set
        // above.
        if (airborne && CAR_AirPitch > 0) pitch = std::max(pitch, std::min(CAR_AirPitch, 40.0f));
        angleTargetOnGround = lerp(angleTargetOnGround, pitch, dt * 3);
    } else {
        angleTargetOnGround = 0;
    }

    // The tilt is applied first, in the target's own frame, and the heading afterwards. Swapping
    // them would tilt about a fixed world axis and roll the offset sideways whenever the car is
    // not heading along z.
    direction = rotation * (sl::quatFromEuler({angleTargetOnGround, 0, 0}) * backwardUp);
    sl::Vec3 wanted = targetPosition + direction * distance;
    // The eased height replaces the offset's own, so bumps reach the camera softened.
    wanted.y = currentHeight;

    // Pull in in front of walls; triggers are not walls. The ragdoll view goes without.
    if (Config::PlayerControl != PlayerControlEnum::Ragdoll) {
        if (auto* physics = engine().system<sl::PhysicsWorld>()) {
            sl::RaycastHit hit;
            // Sweeps the full wanted distance, not the current eased one, so a wall is noticed
            // before the view has drawn back to it.
            if (physics->sphereCast(targetPosition, kWallCheckRadius, direction, wantDistance,
                                    uint32_t(layerMask), sl::QueryTriggers::Ignore, hit)) {
                distance = hit.distance;
                // The eased height is deliberately not used here: only points on the swept line
                // are known to be in front of the wall. Storing the hit distance makes the view
                // ease out from this point once the wall is gone.
                wanted = targetPosition + direction * hit.distance;
            }
        }
    }

    transform().setPosition(wanted);
    // Has to follow setPosition, since the aim is taken from the new position.
    transform().lookAt(targetPosition);
}

// The damping values are shares per physics step and are not scaled by time: 0.15 closes 15% of
// the height gap each step, 0.05 closes 5% of the heading gap. The height is measured from the
// target itself, not from the blended targetPosition.
void CameraMove::FollowDamping() {
    sl::Transform& followed = *target;
    const sl::Vec3 reference = followed.position() + sl::Vec3(0, vectorUP, 0) + direction * distance;
    currentRotationAngle = lerpAngle(currentRotationAngle, followed.eulerAngles().y, rotationDamping);
    currentHeight = lerp(currentHeight, reference.y, heightDamping);
}

// ---- View swing ---------------------------------------------------------------------------

void CameraMove::setRotate(const sl::Vec3& rotate) {
    if (Config::PlayerControl != PlayerControlEnum::Car) return;
    rotateView += rotate;
    // minAngle holds the lower and upper pitch limits in x and y: with -15 and 30, a pitch of 25
    // plus 10 stops at 30. The inner max keeps the bounds ordered, as std::clamp requires, if a
    // scene sets them the wrong way round. Yaw and roll are not limited.
    rotateView.x = std::clamp(rotateView.x, minAngle.x, std::max(minAngle.x, minAngle.y));
    // Wakes SpringBackView, which does nothing while this is false.
    isRotation = true;
}

void CameraMove::setResetView(bool b) { isRetourAngleNormal = b; }

// ---- Control focus ------------------------------------------------------------------------

CameraMove::TargetSet CameraMove::carSet() const {
    // The values are matched to TargetSet by position, and most are plain floats, so a changed
    // order would still compile and silently swap settings. The same holds for the two sets below.
    return {CAR_DistanceDefault, CAR_AngleDefault, CAR_minAngle, CAR_heightDamping,
            CAR_rotationDamping, CAR_VectorUP, CAR_cameraChangeSpeed};
}
CameraMove::TargetSet CameraMove::characterSet() const {
    return {CHAR_DistanceDefault, CHAR_AngleDefault, CHAR_minAngle, CHAR_heightDamping,
            CHAR_rotationDamping, CHAR_VectorUP, CHAR_cameraChangeSpeed};
}
CameraMove::TargetSet CameraMove::ragdollSet() const {
    return {RAG_DistanceDefault, RAG_AngleDefault, RAG_minAngle, RAG_heightDamping,
            RAG_rotationDamping, RAG_VectorUP, RAG_cameraChangeSpeed};
}

void CameraMove::useSet(const TargetSet& set) {
    // Only the goal changes; the current distance eases towards it in Follow.
    goalDistance = set.distanceDefault;
    backwardUp = backwardUpFor(set.angleDefault);
    minAngle = set.minAngle;
    heightDamping = set.heightDamping;
    rotationDamping = set.rotationDamping;
    vectorUP = set.vectorUp;
    cameraChangeSpeed = set.changeSpeed;
}

// Compares the actual target, not PlayerControl, so a true result also guarantees that the car
// exists.
bool CameraMove::targetIsCar() const {
    CarPhysics* car = calls::car();
    return car && target.get() == &car->transform();
}

void CameraMove::ChangeControlFocus(PlayerControlEnum controler, bool init) {
    // Repeating the current control is ignored, but init goes through so that a starting scene can
    // attach even when the value already matches.
    if (!init && controler == Config::PlayerControl) return;
    Config::PlayerControl = controler;
    calls::guiChangeControl();

    switch (controler) {
    case PlayerControlEnum::Car: {
        CarPhysics* car = calls::car();
        target = car ? &car->transform() : nullptr;
        useSet(carSet());
        if (car) car->InputBreak(0);
        calls::characterInputChangeControl(false);
        if (car) car->ActiveCollider(false);  // the character's entry colliders
        ActivateControls();
        break;
    }
    case PlayerControlEnum::Ragdoll:
        target = calls::ragdollHips();
        useSet(ragdollSet());
        calls::characterInputChangeControl(false);
        break;
    case PlayerControlEnum::Character:
        target = calls::character();
        useSet(characterSet());
        if (CarPhysics* car = calls::car()) {
            car->InputReset(false);
            car->ActiveCollider(true);
        }
        calls::characterInputChangeControl(true);
        // ActivateControls adds its own wait, so outside a replay the controls show 1.9 + 3.5 =
        // 5.4 s after the switch.
        if (Config::SCENE == SceneEnum::Game)
            invoke("ActivateControls", kCharacterControlsDelay, [this] { ActivateControls(); });
        break;
    case PlayerControlEnum::None:
        // The previous tuning set stays loaded; fixedUpdate stops moving the camera while the
        // target is null.
        target = nullptr;
        break;
    }

    if (!init) {
        // Reads the change time that useSet has just loaded, so it must come after the switch.
        isPlayerTransition = cameraChangeSpeed;
    } else if (target) {
        if (targetIsCar()) calls::car()->InputStartEngine(true);
        // Starts from the scene's opening distance and height; Follow and FollowDamping then ease
        // to the tuning set's values, for example from 7 to 5.6 for the car.
        distance = InitDistance;
        currentHeight = target->position().y + InitHeight;
    }
}

void CameraMove::ActivateControls() {
    if (calls::dialogIsReplay()) {
        if (auto* controls = Config::AllControl.get()) controls->setActive(true);
        return;
    }
    // The controls are looked up when the timer fires, not now, so they may come or go during the
    // wait.
    invoke("ShowControls", kShowControlsDelay, [] {
        if (auto* controls = Config::AllControl.get()) controls->setActive(true);
    });
}

// ---- Detach shot ----------------------------------------------------------------------------

void CameraMove::DecrocheAndGo(const sl::Vec3& pos, float speed, float time, bool slowmotion) {
    if (isDecroching) return;
    decrochePos = pos;
    decrocheSpeed = speed;
    decrocheTime = time;
    isDecroching = true;
    // Without slow motion the count starts far past the half: the time scale only ever rises.
    timescaleCount = slowmotion ? 0.0f : 100.0f;
    if (auto* cam = camera()) cam->fieldOfView = kDetachFov;
    if (auto* audio = audio_.get()) audio->play();
    invoke("EndDecroche", time, [this] { EndDecroche(); });
}

void CameraMove::DetachStep(float dt) {
    sl::Transform& followed = *target;
    targetPosition = followed.position() + sl::Vec3(0, vectorUP, 0);
    // Uses the target's heading at this step, so the path bends when the car turns.
    decrochePos += followed.forward() * dt * decrocheSpeed;
    transform().setPosition(decrochePos);
    transform().lookAt(targetPosition);

    if (auto* cam = camera(); cam && cam->fieldOfView < kNormalFov)
        cam->fieldOfView += dt * kDetachFovWidening;

    sl::Time& clock = time();
    float scale = clock.timeScale();
    timescaleCount += dt;
    // The count runs in game seconds. In a 2 s slow-motion shot the scale drops from 1 to 0.3
    // within 0.35 s, holds, and after 1 s climbs back at the same rate.
    if (timescaleCount < decrocheTime * 0.5f) {
        if (scale > kSlowMotionFloor) scale -= dt * kTimeScaleRate;
    } else if (scale < 1) {
        scale += dt * kTimeScaleRate;
    }
    // Catches the overshoot of a single step, such as 0.32 going to 0.28.
    scale = std::clamp(scale, kSlowMotionFloor, 1.0f);
    clock.setTimeScale(scale);
    // Shrinking the step along with the time scale keeps the number of physics steps per real
    // second the same, so motion stays smooth: at 0.3 a step is 0.006 game seconds.
    clock.setFixedDeltaTime(scale * kFixedStep);
}

// Reached from the timer or early from onDestroy, hence the cancel of a timer still pending. The
// exact values are set because the shot may end before the scale is back at 1, and the last
// widening step can pass 60.
void CameraMove::EndDecroche() {
    cancelInvoke("EndDecroche");
    if (auto* cam = camera()) cam->fieldOfView = kNormalFov;
    time().setTimeScale(1);
    time().setFixedDeltaTime(kFixedStep);
    isDecroching = false;
}

// ---- Winning shot ---------------------------------------------------------------------------

void CameraMove::SetWinningCam() {
    // Cleared first so that the view keeps following during the one-second wait, even after an
    // earlier winning shot.
    isWinning = false;
    countWinning = 0;
    invoke("Winning", 1.0f, [this] { isWinning = true; });
}

// Runs on every step of the winning shot, so it must stay harmless when repeated. Without an
// effect object or a child it does nothing.
void CameraMove::ShowWinningEffect() {
    sl::GameObject* effects = CameEffect.get();
    if (!effects || effects->transform().childCount() == 0) return;
    effects->transform().child(0).gameObject().setActive(true);
}

SL_REGISTER_COMPONENT(CameraMove) {
    t.field("CAR_DistanceDefault", &CameraMove::CAR_DistanceDefault)
        .field("CAR_AngleDefault", &CameraMove::CAR_AngleDefault)
        .field("CAR_minAngle", &CameraMove::CAR_minAngle)
        .field("CAR_heightDamping", &CameraMove::CAR_heightDamping)
        .field("CAR_rotationDamping", &CameraMove::CAR_rotationDamping)
        .field("CAR_VectorUP", &CameraMove::CAR_VectorUP)
        .field("CAR_cameraChangeSpeed", &CameraMove::CAR_cameraChangeSpeed)
        .field("CAR_AirPitch", &CameraMove::CAR_AirPitch)
        .field("CAR_AirDistance", &CameraMove::CAR_AirDistance)
        .field("CHAR_DistanceDefault", &CameraMove::CHAR_DistanceDefault)
        .field("CHAR_AngleDefault", &CameraMove::CHAR_AngleDefault)
        .field("CHAR_minAngle", &CameraMove::CHAR_minAngle)
        .field("CHAR_heightDamping", &CameraMove::CHAR_heightDamping)
        .field("CHAR_rotationDamping", &CameraMove::CHAR_rotationDamping)
        .field("CHAR_VectorUP", &CameraMove::CHAR_VectorUP)
        .field("CHAR_cameraChangeSpeed", &CameraMove::CHAR_cameraChangeSpeed)
        .field("RAG_DistanceDefault", &CameraMove::RAG_DistanceDefault)
        .field("RAG_AngleDefault", &CameraMove::RAG_AngleDefault)
        .field("RAG_minAngle", &CameraMove::RAG_minAngle)
        .field("RAG_heightDamping", &CameraMove::RAG_heightDamping)
        .field("RAG_rotationDamping", &CameraMove::RAG_rotationDamping)
        .field("RAG_VectorUP", &CameraMove::RAG_VectorUP)
        .field("RAG_cameraChangeSpeed", &CameraMove::RAG_cameraChangeSpeed)
        .field("InitDistance", &CameraMove::InitDistance)
        .field("InitHeight", &CameraMove::InitHeight)
        .field("rotateView", &CameraMove::rotateView)
        .field("isRotation", &CameraMove::isRotation)
        .field("isRetourAngleNormal", &CameraMove::isRetourAngleNormal)
        .field("layerMask", &CameraMove::layerMask)
        .field("CameEffect", &CameraMove::CameEffect)
        .handler("SetWinningCam", &CameraMove::SetWinningCam)
        .handler("setResetView", &CameraMove::setResetView);
}
