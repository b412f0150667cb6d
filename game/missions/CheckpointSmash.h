#pragma once
// One checkpoint of a race: its number, the spawn point a reset places the car at, the coins
// it pays, its speed cap and no-nitro rule, and its marker. When the player's car (layer 8 or
// 12) enters its trigger volume during a running race, it is reached once per run.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class AudioSource;
class Camera;
class Collider;
class GameObject;
class Transform;
}  // namespace sl

class CheckpointSmash : public sl::Behaviour {
public:
    int CP = 1;
    sl::Ref<sl::Camera> cameraWin;
    sl::Ref<sl::Transform> PointWin;
    sl::Ref<sl::Transform> Spawn;  // where a reset places the car
    int Coins = 200;
    float MaxSpeed = 0;  // km/h cap after a reset here; 0 or less: the car's default
    bool NoNos = false;  // no nitro while this is the current checkpoint
    sl::Ref<sl::AudioSource> audioHorn;
    sl::Ref<sl::GameObject> AnimCheck_;  // the marker
    bool isActive = false;
    /// Reached (and paid) in this run; a restart from the start clears it.
    bool reached = false;

    void awake() override;
    void SetActive(bool on);
    /// The checkpoint was reached: horn, and the race records it (once per run).
    void missionOK();
    void StopAnim();
    void LaunchLoadingMission();

protected:
    void onTriggerEnter(sl::Collider& other) override;
};
