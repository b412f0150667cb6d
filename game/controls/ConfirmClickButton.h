#pragma once
// A canvas button that asks before it acts: a click opens a small yes/no box; yes runs the
// action, no or a tap anywhere else closes the box.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"
#include "engine/ui/UiEvent.h"

namespace sl {
class GameObject;
}

class ConfirmClickButton : public sl::Behaviour {
public:
    sl::UiEvent onLongClick;        // the action run on yes, bound in content
    sl::Ref<sl::GameObject> goBox;  // the confirmation box
    sl::Ref<sl::GameObject> btYes;
    sl::Ref<sl::GameObject> btNo;
    bool isClicking = false;        // the box is open

    /// Opens the box.
    void OnClick();
    /// Runs the action; the box stays until the action or a later tap closes it.
    void OnYes();
    /// Closes the box.
    void OnNo();

    void awake() override;
    void update() override;
    void onDisable() override;

private:
    void Reset();
};
