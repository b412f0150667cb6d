#pragma once
// The game camera. Follows whatever the player controls (the car, the walking character or
// the ragdoll's hips) from behind and above, with a tuning set per kind of target; keeps out
// of walls with a sphere cast; lets the player swing the view around the car and springs it
// back; blends when control changes hands; plays the detach shot (slow motion along the car's
// heading) and the winning shot. All of its motion runs in physics steps.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"
#include "game/core/Config.h"

namespace sl {
class AudioSource;
class Camera;
class GameObject;
class Transform;
}  // namespace sl

class CameraMove : public sl::Behaviour {
public:
    /// Physics layers the wall check collides with (9, 14 and 15).
    static constexpr int32_t kDefaultLayerMask = (1 << 9) | (1 << 14) | (1 << 15);
    /// Radius of the sphere swept from the target to the camera for the wall check.
    static constexpr float kWallCheckRadius = 0.35f;

    // ---- Per-target tuning (set per scene), one set per kind of target.
    float CAR_DistanceDefault = 5.6f;
    float CAR_AngleDefault = 8;
    sl::Vec2 CAR_minAngle{-15, 30};
    float CAR_heightDamping = 0.15f;
    float CAR_rotationDamping = 0.05f;
    float CAR_VectorUP = 0.6f;
    float CAR_cameraChangeSpeed = 3;
    // In the air the view rises to look down at least this many degrees, so the landing ahead
    // shows over the car instead of the sky the kicker pointed it at; 0 keeps following the nose.
    float CAR_AirPitch = 20;
    float CAR_AirDistance = 3;  // metres the view draws back while the car is in the air

    float CHAR_DistanceDefault = 4;
    float CHAR_AngleDefault = 10;
    sl::Vec2 CHAR_minAngle{-15, 30};
    float CHAR_heightDamping = 0.1f;
    float CHAR_rotationDamping = 0.025f;
    float CHAR_VectorUP = 1.6f;
    float CHAR_cameraChangeSpeed = 3;

    float RAG_DistanceDefault = 4;
    float RAG_AngleDefault = 10;
    sl::Vec2 RAG_minAngle{-15, 30};
    float RAG_heightDamping = 0.1f;
    float RAG_rotationDamping = 0.025f;
    float RAG_VectorUP = 0;
    float RAG_cameraChangeSpeed = 0.7f;

    // ---- Set per scene
    float InitDistance = 7;  // distance when a focus is set with init
    float InitHeight = 3;    // height above the target when a focus is set with init
    /// The player's view swing in degrees; starts turned so the scene opens with the camera
    /// swinging round to behind the car.
    sl::Vec3 rotateView{0, -110, 0};
    bool isRotation = true;
    bool isRetourAngleNormal = true;  // spring the swing back to zero
    int32_t layerMask = kDefaultLayerMask;
    sl::Ref<sl::GameObject> CameEffect;  // its first child is the winning effect

    // ---- Run-time state
    sl::Ref<sl::Transform> target;
    sl::Vec3 targetPosition{0};
    float distance = 0;
    float goalDistance = 0;
    float currentHeight = 0;
    float currentRotationAngle = 0;
    sl::Vec3 backwardUp{0, 0, -1};
    sl::Vec2 minAngle{-15, 30};
    float heightDamping = 0;
    float rotationDamping = 0;
    float vectorUP = 0;
    float cameraChangeSpeed = 1;
    float isPlayerTransition = 0;  // seconds of focus blend left
    float angleTargetOnGround = 0;
    sl::Vec3 direction{0, 0, -1};
    bool isWinning = false;
    float countWinning = 0;
    bool isDecroching = false;
    sl::Vec3 decrochePos{0};
    float decrocheSpeed = 0;
    float decrocheTime = 0;
    float timescaleCount = 0;

    void awake() override;
    void fixedUpdate() override;
    void onDestroy() override;

    /// Hands control to `controler` and moves the camera, the on-screen controls and the
    /// character's enabled state with it. `init` attaches at once (scene and race start);
    /// otherwise the camera blends over the new target's change speed.
    void ChangeControlFocus(PlayerControlEnum controler, bool init);
    /// Swings the view by `rotate` degrees (pitch, yaw, roll); only while driving the car.
    void setRotate(const sl::Vec3& rotate);
    /// Whether the swing springs back to zero (false while the player drags the view).
    void setResetView(bool b);
    /// Starts the detach shot from `pos`, flying at `speed` along the target's heading for
    /// `time` game seconds, in slow motion when asked. Ignored while a shot runs.
    void DecrocheAndGo(const sl::Vec3& pos, float speed, float time, bool slowmotion);
    /// Starts the winning shot: one second later the camera holds still and shows the effect.
    void SetWinningCam();

    /// The camera this behaviour drives (its own, else the main camera); may be null.
    sl::Camera* camera() const;

private:
    struct TargetSet {
        float distanceDefault, angleDefault;
        sl::Vec2 minAngle;
        float heightDamping, rotationDamping, vectorUp, changeSpeed;
    };
    TargetSet carSet() const;
    TargetSet characterSet() const;
    TargetSet ragdollSet() const;
    void useSet(const TargetSet& set);

    void Follow(float dt);
    void SpringBackView(float dt);
    void FollowDamping();
    void DetachStep(float dt);
    void EndDecroche();
    void ActivateControls();
    void ShowWinningEffect();
    bool targetIsCar() const;

    sl::Ref<sl::Camera> camera_;
    sl::Ref<sl::AudioSource> audio_;
    sl::Vec3 rotateViewVelocity_{0};  // state of the spring-back smoothing
};
