#pragma once
// The on-foot character, on the physics body of the character's tree: turns the joystick into
// a walk relative to the camera (or walks to a target on its own while the interaction leads
// it to a car door), drives the body by velocity and the model's animation parameters, reacts
// to the hand-over of control between car and character, and dies on deadly contacts.
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class Animator;
class Collider;
class EngineContext;
class GameObject;
class RigidBody;
class Transform;
}  // namespace sl

class AnimatorEvents;
class AnimatorMovement;
class CameraMove;
class CarPhysics;
class CharacterInteraction;
class CharacterSteer;
class IKController;
class RagdollController;

class Character : public sl::Behaviour {
public:
    /// Resource path of character number `id` ("character/Character0").
    static std::string ResourcePath(int id);
    /// Spawns character `id` (clamped to the ones that exist, 0 when none is found) as a root
    /// named "Character" standing at `position` and facing `yaw` degrees; null when the
    /// resource cannot be loaded (logged). The new character registers itself in Config.
    static Character* Spawn(sl::EngineContext& engine, int id, const sl::Vec3& position, float yaw);
    /// Spawns character `id` at `car`'s door spot, turned 35 degrees from the car's heading,
    /// as the race and the free mode place the player before a forced entry.
    static Character* SpawnAtCar(sl::EngineContext& engine, int id, CarPhysics& car);

    // ---- Tuning (per character)
    float speedSpeedLerp = 0.2f;  // damping time of the "Vertical" parameter
    float speedAngleLerp = 6;     // rate at which the facing follows its goal, per second
    float CharacterSpeed = 1;     // metres per second at a speed parameter of 1
    bool isMale = true;           // the voice of its death cry

    // ---- State
    bool canControl = true;
    bool followPhysics = true;
    bool isdie = false;
    sl::Ref<sl::Animator> animator;
    float inputAxeX = 0;
    float inputAxeY = 0;
    sl::Vec3 directionFromPad{0};
    float directionMagnitude = 0;
    float currentAngle = 0;
    float goalAngle = 0;
    sl::Vec3 goalHorizontalForward{0, 0, 1};
    sl::Vec3 horizontalForward{0, 0, 1};
    sl::Vec3 moveTarget{0};
    bool isMove = false;

    // ---- References filled at creation
    sl::Ref<CameraMove> myCam;
    sl::Ref<AnimatorMovement> animatorMovement;
    sl::Ref<AnimatorEvents> animatorEvents;
    sl::Ref<IKController> ik;
    sl::Ref<RagdollController> ragdoll;
    sl::Ref<CharacterSteer> myCharSteer;
    sl::Ref<CharacterInteraction> interaction;
    sl::Ref<sl::RigidBody> body;
    sl::Ref<sl::Transform> originalParent;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    void onTriggerEnter(sl::Collider& other) override;
    void onCollisionEnter(const sl::Collision& collision) override;

    void InputPadX(float x);
    void InputPadY(float y);
    float GetInputPadX() const { return inputAxeX; }
    void InputReset();
    void StopCharacter();
    /// The hand-over of control: true when the player takes the character, false otherwise.
    void InputChangeControl(bool isActive);
    /// true: walk to the nearest car and get in (only while the player has control);
    /// false: get out of the car, or stop walking to it.
    void InputInteraction(bool go);
    /// The character dies: ragdoll and the loss rules. Only while playing (step 1), only
    /// once, and not while nobody has control (the shop views).
    void InputKill();
    /// False once the character has become a ragdoll.
    bool IsAlive() const;
    /// The forced entry of the race and free mode.
    void StartGoToInteraction();
    /// Makes the character walk into the nearest car by itself as soon as play allows (the
    /// race's start: spawned at the door, it walks in and the camera goes to the car).
    void ForceGetInCar();
    /// Seats the character in `car` at once, the player driving (no entry animation).
    bool SeatInCar(CarPhysics& car);

    /// The body's collider (the capsule), or null.
    sl::Collider* bodyCollider() const;
    /// The model (the animated object), or null.
    sl::GameObject* model() const;
    /// Horizontal speed of the body, m/s.
    float speed() const;

    /// One frame of user-controlled movement with frame time `dt` (the per-frame step's
    /// first half; public so that its rules can be checked without a scene).
    void ReadUserInput(const sl::Vec3& cameraForward, float dt);
    /// The walk to `moveTarget` without user control.
    void WalkToTarget(float dt);

private:
    void PushAnimatorParameters();
    void LoseMission();
};
