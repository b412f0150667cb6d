#pragma once
// A rope ladder let down from a winch: identical hinged segments spawned one after another at
// the winch point ("PlayerLadder") while it pays out, and taken back while it hauls in. The
// newest segment is kinematic and driven at the winch; the ones below hang from it.
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class AudioSource;
class GameObject;
class RigidBody;
}  // namespace sl

class Ladder : public sl::Behaviour {
public:
    std::string LadderRigged;  // prefab of one segment: a kinematic rigid body with a hinge
    int MaxLadders = 10;
    float HeightLadder = 0.45f;
    float MaxSpeed = 0.01f;  // metres per physics step
    float AccSpeed = 1;
    bool isLadderReady = false;
    std::vector<sl::Ref<sl::GameObject>> allLadder;  // lowest first, newest (at the winch) last
    sl::Ref<sl::GameObject> ladderRoot;
    float ladderOneLength = 0;
    float ladderSpeed = 0;
    float targetSpeed = 0;
    sl::Ref<sl::AudioSource> treuilDebut;  // winch running, looped
    sl::Ref<sl::AudioSource> treuilFin;    // winch stop
    sl::Ref<sl::GameObject> target;        // the winch point, found by name at start
    bool lowerAtStart = false;             // a scene's winch that lets its ladder down by itself

    static constexpr float kWinchVolume = 0.7f;

    /// Starts or stops the winch sounds as the wanted speed changes.
    void TargetSpeed(float v);
    void ExtandRope();
    void RetractRope();
    void StopRope();

    int Segments() const { return int(allLadder.size()); }

protected:
    void start() override;
    void fixedUpdate() override;

private:
    sl::GameObject* spawnSegment();
    void stopWinch();
    static sl::RigidBody* bodyOf(const sl::Ref<sl::GameObject>& segment);
};
