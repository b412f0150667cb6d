/*
 * Turns joystick input into a walk relative to the camera, or heads for moveTarget while an
 * interaction leads, and decides what a death costs. Each update settles heading and speed, hands
 * them to the animator and then sets the body's horizontal velocity. canControl and followPhysics
 * choose the mode: the player's walk, the guided walk, or neither while seated. awake has to run
 * first, since it fills the references and links the neighbouring components back to the
 * character.
 */
#include "game/character/Character.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Registry.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "game/camera/CameraMove.h"
#include "game/character/AnimatorEvents.h"
#include "game/character/AnimatorMovement.h"
#include "game/character/CharacterInteraction.h"
#include "game/character/CharacterSteer.h"
#include "game/character/IKController.h"
#include "game/character/InteractionCar.h"
#include "game/character/RagdollController.h"
#include "game/controls/ControlSettings.h"
#include "game/core/Config.h"
#include "game/core/GameManager.h"
#include "game/missions/ManageMission.h"
#include "game/vehicle/CarPhysics.h"

SL_REGISTER_COMPONENT(Character) {
    using C = Character;
    t.field("speedSpeedLerp", &C::speedSpeedLerp)
        .field("speedAngleLerp", &C::speedAngleLerp)
        .field("CharacterSpeed", &C::CharacterSpeed)
        .field("isMale", &C::isMale)
        .field("canControl", &C::canControl)
        .field("followPhysics", &C::followPhysics)
        .field("isdie", &C::isdie)
        .field("animator", &C::animator)
        .field("inputAxeX", &C::inputAxeX)
        .field("inputAxeY", &C::inputAxeY)
        .field("directionMagnitude", &C::directionMagnitude)
        .field("currentAngle", &C::currentAngle)
        .field("goalAngle", &C::goalAngle)
        .field("moveTarget", &C::moveTarget)
        .field("isMove", &C::isMove)
        .state("canControl", &C::canControl)
        .state("followPhysics", &C::followPhysics)
        .state("isMove", &C::isMove)
        .state("isdie", &C::isdie)
        .state("directionMagnitude", &C::directionMagnitude)
        .state("speed", &C::speed)
        .handler("InputKill", &C::InputKill)
        .handler("InputReset", &C::InputReset);
}

namespace {

constexpr int kCharacterCount = 4;  // "character/Character0".."3"
constexpr float kFixedStep = 0.02f;
constexpr float kTurnRate = 500;     // degrees per second toward the goal angle
constexpr float kAngleClamp = 160;   // straight back turns right about, never left
constexpr float kFacingShare = 0.8f; // share of the turn that the facing takes
constexpr float kMaxWalk = 0.75f;
constexpr float kAutoWalk = 0.4f;    // speed parameter of the walk to a car door

float signOf(float v) { return v >= 0 ? 1.0f : -1.0f; }

// Returns a reference into the registered settings if there are any, so use it at once and do not
// keep it. Otherwise the curve comes from a default ControlSettings, copied on the first call.
const sl::Curve& speedAttenuation() {
    static const sl::Curve fallback = ControlSettings().SPEED_ATTENUATION_TURN;
    if (ControlSettings* s = Config::MyControlSetting.get()) return s->SPEED_ATTENUATION_TURN;
    return fallback;
}
const sl::Curve& turnAttenuation() {
    static const sl::Curve fallback = ControlSettings().TURN_ATTENUATION;
    if (ControlSettings* s = Config::MyControlSetting.get()) return s->TURN_ATTENUATION;
    return fallback;
}

// Not normalised: (3, 4, 0) becomes (3, 0, 0).
sl::Vec3 flat(sl::Vec3 v) { return {v.x, 0, v.z}; }


}  // namespace

// ---- Spawning ---------------------------------------------------------------------------

std::string Character::ResourcePath(int id) { return "character/Character" + std::to_string(id); }

Character* Character::Spawn(sl::EngineContext& engine, int id, const sl::Vec3& position, float yaw) {
    // An id out of range goes to the nearest end: 7 loads character 3, -2 loads character 0.
    id = std::clamp(id, 0, kCharacterCount - 1);
    std::string error;
    auto prefab = engine.resources().loadPrefab(ResourcePath(id), error);
    if (!prefab && id != 0) {
        sl::Log::warning("Character: " + ResourcePath(id) + " not found (" + error +
                         "); spawning character 0");
        prefab = engine.resources().loadPrefab(ResourcePath(0), error);
    }
    if (!prefab) {
        sl::Log::error("Character: " + ResourcePath(0) + " not spawned (" + error + ")");
        return nullptr;
    }
    sl::GameObject& go =
        sl::instantiate(engine.scene(), *prefab, position, sl::angleAxis(yaw, {0, 1, 0}));
    go.setName("Character");
    // Null if the prefab holds no Character, so the result needs a test even after a successful
    // load.
    return go.getComponentInChildren<Character>();
}

Character* Character::SpawnAtCar(sl::EngineContext& engine, int id, CarPhysics& car) {
    sl::Vec3 at = car.transform().position();
    // Without an entry component the car has no door spot, and its own position serves. A car
    // heading of 90 gives a yaw of 125.
    if (InteractionCar* entry = car.interactionCar.get()) at = entry->DoorSpot();
    return Spawn(engine, id, at, car.transform().eulerAngles().y + 35);
}

// ---- Creation ---------------------------------------------------------------------------

void Character::awake() {
    Config::MyCharacter = this;
    sl::Transform& root = transform().root();
    Config::MyCharacterGO = &root.gameObject();
    originalParent = &root;

    body = gameObject().getComponent<sl::RigidBody>();
    interaction = gameObject().getComponent<CharacterInteraction>();
    myCharSteer = gameObject().getComponent<CharacterSteer>();
    animatorMovement = root.gameObject().getComponentInChildren<AnimatorMovement>(true);
    animatorEvents = root.gameObject().getComponentInChildren<AnimatorEvents>(true);
    ik = root.gameObject().getComponentInChildren<IKController>(true);
    ragdoll = root.gameObject().getComponentInChildren<RagdollController>(true);
    // An animator already assigned wins over the search. This must be settled before myCharSteer
    // receives its copy below.
    if (!animator) animator = root.gameObject().getComponentInChildren<sl::Animator>(true);

    if (auto* e = animatorEvents.get()) e->character = this;
    if (auto* m = animatorMovement.get()) {
        m->character = this;
        m->physicsTransform = &transform();
    }
    if (auto* i = interaction.get()) i->character = this;
    if (auto* r = ragdoll.get()) r->character = this;
    if (auto* k = ik.get()) k->character = this;
    if (auto* s = myCharSteer.get()) s->animator = animator;

    // Goal and current heading start equal, so the character does not begin by turning away from
    // its spawn direction.
    horizontalForward = goalHorizontalForward = flat(transform().forward());
    if (!body) sl::Log::error("Character on '" + transform().path() + "': needs a RigidBody");
    if (!animator) sl::Log::error("Character on '" + transform().path() + "': no Animator in its tree");
}

void Character::start() {
    if (sl::Camera* camera = sl::Camera::main(engine()))
        myCam = camera->gameObject().getComponent<CameraMove>();
    // May stay null: update() then uses the main camera's forward, or the character's own.
    if (!myCam) myCam = Config::cameraMove;
}

void Character::onDestroy() {
    // A newer character may have registered itself already; its entry must survive the end of this
    // one.
    if (Config::MyCharacter.get() == this) Config::MyCharacter = nullptr;
}

// ---- Input ------------------------------------------------------------------------------

void Character::InputPadX(float x) { inputAxeX = turnAttenuation().evaluate(std::abs(x)) * signOf(x); }
// Stored raw, while InputPadX bends the sideways axis through the turn curve, reading it with the
// absolute value and putting the sign back so that left and right respond alike.
void Character::InputPadY(float y) { inputAxeY = y; }

void Character::InputReset() { inputAxeX = inputAxeY = 0; }

void Character::StopCharacter() {
    directionMagnitude = 0;
    isMove = false;
}

// Both directions touch the rigid body only while followPhysics is set. A seated character has it
// cleared and is already held by CharacterInteraction::ReachStep; releasing it here would let
// physics move it off the seat.
void Character::InputChangeControl(bool isActive) {
    sl::Collider* collider = bodyCollider();
    sl::RigidBody* rb = body.get();
    if (isActive) {
        // On foot the body stood still, held, while its collider was off; it walks again.
        if (rb && followPhysics) rb->setKinematic(false);
        if (collider) collider->setEnabled(true);
        if (auto* k = ik.get()) k->setEnabled(true);
        if (auto* i = interaction.get()) i->setEnabled(true);
        setEnabled(true);
        return;
    }
    // Left standing (the camera went to the car with C): without its collider the body would
    // fall through the ground, so it is held where it stands.
    if (rb && followPhysics) {
        rb->setVelocity({0, 0, 0});
        rb->setKinematic(true);
    }
    if (collider) collider->setEnabled(false);
    InputReset();
    if (auto* k = ik.get()) k->setEnabled(false);
    if (auto* i = interaction.get()) i->setEnabled(false);
    setEnabled(false);
    // With the component off, update() no longer passes the parameters on, so the standstill is
    // sent from here; otherwise IsMove would stay true in the animator.
    StopCharacter();
    PushAnimatorParameters();
}

void Character::InputInteraction(bool go) {
    CharacterInteraction* i = interaction.get();
    if (!i) return;
    // Stopping must not depend on canControl: the walk to the car clears it, and could then never
    // be cancelled.
    if (!go)
        i->InterruptInteraction();
    else if (canControl)
        i->StartGoToInteraction();
}

void Character::StartGoToInteraction() {
    if (auto* i = interaction.get()) i->StartGoToInteraction();
}

void Character::ForceGetInCar() {
    // Only raises a flag; CharacterInteraction::update acts on it once the state is Move, an
    // object is in reach and the game step allows play.
    if (auto* i = interaction.get()) i->ForceGetInCar = true;
}

bool Character::SeatInCar(CarPhysics& car) {
    CharacterInteraction* i = interaction.get();
    InteractionCar* entry = car.interactionCar.get();
    // Refused before Config::MyPlayer changes, so a car without an entry does not become the
    // player's.
    if (!i || !entry) return false;
    Config::MyPlayer = &car;
    return i->SeatNow(*entry);
}

// ---- The per-frame step -------------------------------------------------------------------

void Character::update() {
    const float dt = time().deltaTime();
    if (canControl) {
        sl::Vec3 cameraForward = transform().forward();
        if (CameraMove* cam = myCam.get()) cameraForward = cam->transform().forward();
        else if (sl::Camera* c = sl::Camera::main(engine())) cameraForward = c->transform().forward();
        ReadUserInput(cameraForward, dt);
    } else if (followPhysics) {
        WalkToTarget(dt);
    }
    PushAnimatorParameters();
    if (auto* m = animatorMovement.get()) m->SetPositionRotation();
    if (followPhysics) {
        if (sl::RigidBody* rb = body.get(); rb && !rb->isKinematic()) {
            // The vertical velocity stays as physics left it, so gravity keeps working. At the top
            // walk of 0.75 and a CharacterSpeed of 1 the body moves at 0.75 m/s.
            sl::Vec3 v = transform().forward() * (directionMagnitude * CharacterSpeed);
            rb->setVelocity({v.x, rb->velocity().y, v.z});
        }
    }
}

void Character::ReadUserInput(const sl::Vec3& cameraForward, float dt) {
    isMove = true;
    // Forward goes into x and sideways into z, so the angle to (1, 0, 0) is 0 straight ahead and
    // 90 at either side. That angle has no side of its own, hence the sign taken from inputAxeX.
    directionFromPad = sl::Vec3(inputAxeY, 0, inputAxeX);
    const float magnitude = glm::length(directionFromPad);
    if (magnitude > 0) {
        float angle = sl::angleBetween(sl::Vec3(1, 0, 0), directionFromPad);
        // Straight back, inputAxeX is 0, which signOf counts as positive: 180 is cut to +160. Back
        // with a slight push to the left gives -160.
        goalAngle = std::clamp(angle * signOf(inputAxeX), -kAngleClamp, kAngleClamp);
        sl::Vec3 c = flat(cameraForward);
        // Uses currentAngle of the previous frame, since it advances below. At 90 degrees the
        // facing goal lies 72 degrees from the camera's heading. With the pad at rest the goal is
        // left alone, so the character keeps facing the way it last went.
        goalHorizontalForward = sl::angleAxis(kFacingShare * currentAngle, {0, 1, 0}) * c;
    } else {
        goalAngle = 0;
    }
    const float step = kTurnRate * dt;
    // At 0.02 s a frame the step is 10 degrees, so a turn of 90 takes nine frames. Inside one step
    // the angle lands on the goal, or it would swing around it.
    if (std::abs(goalAngle - currentAngle) <= step) currentAngle = goalAngle;
    else currentAngle += step * signOf(goalAngle - currentAngle);

    // Closes a share of the gap: 12 percent at the default rate of 6 and 0.02 s. The clamp keeps a
    // long frame from overshooting.
    horizontalForward += (goalHorizontalForward - horizontalForward) * std::clamp(speedAngleLerp * dt, 0.0f, 1.0f);
    // The smaller value wins: a full push of 1 is cut to 0.75, and a curve value of 0.3 at the
    // current angle lowers it to 0.3.
    directionMagnitude = std::min(std::clamp(magnitude, 0.0f, kMaxWalk),
                                  speedAttenuation().evaluate(std::abs(currentAngle)));
}

void Character::WalkToTarget(float dt) {
    directionMagnitude = kAutoWalk;
    isMove = true;
    // The length is the ground distance left, not 1; only the direction is a heading.
    goalHorizontalForward = flat(moveTarget - transform().position());
    CharacterInteraction* i = interaction.get();
    // FindPath sets this when the way leads past a check volume; the turn then closes 8 percent of
    // the gap per 0.02 s. On the direct way the heading jumps to the goal.
    if (i && i->haveToSmoothRotate)
        horizontalForward += (goalHorizontalForward - horizontalForward) * std::clamp(4 * dt, 0.0f, 1.0f);
    else
        horizontalForward = goalHorizontalForward;
}

void Character::PushAnimatorParameters() {
    sl::Animator* a = animator.get();
    if (!a) return;
    // The damping advances by a fixed 0.02 s per call, whatever the frame time.
    a->setFloat("Vertical", directionMagnitude, speedSpeedLerp, kFixedStep);
    a->setBool("IsMove", isMove);
}

// ---- Death ------------------------------------------------------------------------------

void Character::InputKill() {
    if (Config::Step != Config::stepInGame) return;
    // With nobody in control (a shop view) nothing could follow the ragdoll: no death.
    const PlayerControlEnum control = Config::PlayerControl;
    if (control == PlayerControlEnum::None) return;
    RagdollController* rag = ragdoll.get();
    if (rag && !rag->isAlive) return;  // one death: one loss or one reload
    const bool fellOut = isdie;
    // Read before the ragdoll hands the camera over (which writes PlayerControl).
    if (rag) rag->EnableRagdoll();

    // Outside free mode a death loses the mission. In free mode a death in the car does too, while
    // on foot a fall into a dead zone reloads the scene instead.
    if (Config::GAMEMODE != GameMode::FreeMode) {
        LoseMission();
        return;
    }
    switch (control) {
    case PlayerControlEnum::Car:
        LoseMission();
        break;
    case PlayerControlEnum::Character:
    case PlayerControlEnum::Ragdoll:
        if (fellOut)
            GameManager::Instance(scene()).LoadScene("FreeMode");
        else
            LoseMission();
        break;
    case PlayerControlEnum::None:
        break;
    }
}

void Character::LoseMission() {
    sl::Log::info("Character: mission lost");
    if (ManageMission* mission = Config::myMissionManager.get()) mission->LostMission();
}

bool Character::IsAlive() const {
    RagdollController* rag = ragdoll.get();
    return !rag || rag->isAlive;
}

// ---- Contacts ---------------------------------------------------------------------------

void Character::onTriggerEnter(sl::Collider& other) {
    // A character that has handed control to the car is disabled and must not die from a contact
    // that still arrives.
    if (!isActiveAndEnabled()) return;
    if (other.gameObject().compareTag("DeadZone")) {
        // Set before the call, because InputKill reads it to choose between reload and loss.
        isdie = true;
        InputKill();
    }
}

void Character::onCollisionEnter(const sl::Collision& collision) {
    if (!isActiveAndEnabled()) return;
    if (collision.gameObject && collision.gameObject->compareTag("Terrain")) InputKill();
}

// ---- Read-outs ---------------------------------------------------------------------------

sl::Collider* Character::bodyCollider() const {
    for (sl::Collider* c : gameObject().getComponents<sl::Collider>()) return c;
    return nullptr;
}

sl::GameObject* Character::model() const {
    if (auto* m = animatorMovement.get()) return &m->gameObject();
    if (auto* a = animator.get()) return &a->gameObject();
    return nullptr;
}

float Character::speed() const {
    sl::RigidBody* rb = body.get();
    // Falling does not count: a velocity of (3, -9, 4) reads as 5.
    return rb ? glm::length(flat(rb->velocity())) : 0;
}
