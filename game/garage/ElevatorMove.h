#pragma once
// Shows the chosen character standing in the garage: a copy of the game manager's menu
// character for the stored "char-id", placed on Spawn.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class GameObject;
class Transform;
}

class ElevatorMove : public sl::Behaviour {
public:
    sl::Ref<sl::Transform> Spawn;

    void awake() override;
    /// Puts character `id`'s figure on Spawn (the menu entry when it draws, else the playable
    /// character's look) and returns it, or null when there is nothing to show.
    sl::GameObject* BuildModel(int id);

private:
    sl::GameObject* ShowCharacterModel(int id);
};
