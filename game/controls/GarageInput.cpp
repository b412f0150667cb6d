/*
 * Chooses one input source at start, touch or keyboard, and then runs a short intro before passing
 * that source's input to PlayerMove. Config::Step and the visibility of Config::AllControl change
 * together at both ends of the intro.
 */
#include "game/controls/GarageInput.h"

#include "engine/content/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "game/controls/InputClavier.h"
#include "game/controls/InputTactil.h"
#include "game/controls/PlayerMove.h"
#include "game/core/Config.h"

SL_REGISTER_COMPONENT(GarageInput) {}

namespace {
void showControls(bool show) {
    if (sl::GameObject* controls = Config::AllControl.get()) controls->setActive(show);
}
}  // namespace

void GarageInput::start() {
    // Only the chosen Ref is filled here, and update relies on that to pick the source.
    if (InputTactil::UseTouch(engine())) {
        inTactil = gameObject().getComponent<InputTactil>();
        if (InputTactil* source = inTactil.get()) source->StartMe();
    } else {
        inClavier = gameObject().getComponent<InputClavier>();
        if (InputClavier* source = inClavier.get()) source->StartMe();
    }
    playerMove = gameObject().getComponent<PlayerMove>();
    if (PlayerMove* move = playerMove.get()) move->StartMe();
    Config::Step = Config::stepIntroCam;
    showControls(false);
    // One second, whatever the field's name suggests.
    wait2sec = 1;
}

void GarageInput::update() {
    if (wait2sec > 0) {
        // The intro: no input is read until the controls are back.
        wait2sec -= time().deltaTime();
        if (wait2sec <= 0) {
            showControls(true);
            Config::Step = Config::stepInGameButNotReady;
        }
        // The frame that ends the intro also returns, so input is first read on the next one.
        return;
    }
    sl::GameObject* controls = Config::AllControl.get();
    PlayerMove* move = playerMove.get();
    // Hiding the controls elsewhere also stops the input, for keyboard as well as touch.
    if (!controls || !controls->activeInHierarchy() || !move) return;
    if (InputTactil* source = inTactil.get())
        source->UpdateMe(*move);
    else if (InputClavier* source = inClavier.get())
        source->UpdateMe(*move);
}
