#pragma once
// A boundary volume that pushes the player's car back: while a car collider stays inside,
// the next physics step accelerates "Player" by force along (X, 0, Z).
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class RigidBody;
}

class RepousseLimite : public sl::Behaviour {
public:
    static constexpr int kCarLayer = 8;
    int X = 0;
    int Z = 0;
    float force = 10;
    bool pushNext = false;  // a stay was seen since the last push

protected:
    void start() override;
    void fixedUpdate() override;
    void onTriggerStay(sl::Collider& other) override;

private:
    sl::Ref<sl::RigidBody> player_;
};
