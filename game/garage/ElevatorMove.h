#pragma once
// Shows the chosen character standing in the garage: a copy of the game manager's menu
// character for the stored "char-id", placed on Spawn.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class Transform;
}

class ElevatorMove : public sl::Behaviour {
public:
    sl::Ref<sl::Transform> Spawn;

    void awake() override;

private:
    void ShowCharacterModel(int id);
};
