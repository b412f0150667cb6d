#pragma once
// The player's character on the menu's plinth: a copy of the game manager's model of the
// selected character ("char-id"), standing on `Spawn`, and the plinth turning it slowly.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class GameObject;
class Transform;
}  // namespace sl

class MenuPlinth : public sl::Behaviour {
public:
    sl::Ref<sl::Transform> Spawn;  // where the figure stands; turns with the plinth
    float turnSpeed = 12;          // degrees per second

    void awake() override;
    void update() override;

    /// The figure on the plinth, if the selected character has a model.
    sl::GameObject* figure() const { return figure_.get(); }

private:
    sl::Ref<sl::GameObject> figure_;
};
