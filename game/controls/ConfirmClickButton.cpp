/*
 * Opens a yes/no box on a click and runs the bound action only on yes. While the box is open,
 * update watches for new presses and compares the UI's selected object with the three buttons that
 * belong to the dialog. Closing goes through Reset, which keeps the flag and the box in step.
 */
#include "game/controls/ConfirmClickButton.h"

#include "engine/content/Registry.h"
#include "engine/input/Input.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiSystem.h"

SL_REGISTER_COMPONENT(ConfirmClickButton) {
    t.field("onLongClick", &ConfirmClickButton::onLongClick)
        .field("goBox", &ConfirmClickButton::goBox)
        .field("btYes", &ConfirmClickButton::btYes)
        .field("btNo", &ConfirmClickButton::btNo)
        .handler("OnClick", &ConfirmClickButton::OnClick)
        .handler("OnYes", &ConfirmClickButton::OnYes)
        .handler("OnNo", &ConfirmClickButton::OnNo);
}

// Closes a box that was left active in the scene.
void ConfirmClickButton::awake() { Reset(); }
void ConfirmClickButton::onDisable() { Reset(); }

void ConfirmClickButton::OnClick() {
    isClicking = true;
    if (sl::GameObject* box = goBox.get()) box->setActive(true);
}

void ConfirmClickButton::OnYes() { onLongClick.invoke(); }

void ConfirmClickButton::OnNo() { Reset(); }

void ConfirmClickButton::update() {
    if (!isClicking) return;
    const sl::Input& in = input();
    // Mouse and first finger count alike; only the frame in which the press begins matters.
    bool pressed = in.getMouseButtonDown(0);
    for (const sl::Touch& touch : in.touches())
        pressed = pressed || (touch.fingerId == 0 && touch.phase == sl::TouchPhase::Began);
    if (!pressed) return;
    // Pointer events are routed before behaviours update, so this press's selection is known.
    sl::UiSystem* ui = engine().system<sl::UiSystem>();
    sl::GameObject* selected = ui ? ui->selectedObject() : nullptr;
    // Presses on yes and no must not close the box here, as their own handlers deal with them.
    bool ours = selected && (selected == &gameObject() || selected == btYes.get() ||
                             selected == btNo.get());
    if (!ours) Reset();
}

void ConfirmClickButton::Reset() {
    isClicking = false;
    if (sl::GameObject* box = goBox.get()) box->setActive(false);
}
