#pragma once
// The behaviour on the "EventSystem" object that the UI system keeps in the scene (created
// before any scene object, kept across loads), so that pointer events are routed right after
// input is polled, before the physics steps and the game's own input routing.
#include "engine/scene/Behaviour.h"

namespace sl {

class UiSystem;

class UiEventSystem : public Behaviour {
public:
    explicit UiEventSystem(UiSystem& ui) : ui_(&ui) {}
    void inputUpdate() override;

private:
    UiSystem* ui_;
};

}  // namespace sl
