#pragma once
// The behaviour on the "EventSystem" object that the UI system keeps in the scene (created
// before any scene object, kept across loads), so that pointer events are routed at the
// start of every frame update, before the game's behaviours run theirs.
#include "engine/scene/Behaviour.h"

namespace sl {

class UiSystem;

class UiEventSystem : public Behaviour {
public:
    explicit UiEventSystem(UiSystem& ui) : ui_(&ui) {}
    void update() override;

private:
    UiSystem* ui_;
};

}  // namespace sl
