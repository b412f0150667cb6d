#pragma once
// The driver of the game scenes' input: picks the touch or the keyboard source for the
// platform, lets it feed the player-move dispatcher every frame while the on-screen controls
// are shown, maps the back key to the action of the current step, and pauses the game when the
// application is sent to the background.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

class BotDriver;
class InputClavier;
class InputTactil;
class PauseGui;
class PlayerMove;

class ControlManager : public sl::Behaviour {
public:
    sl::Ref<InputTactil> inTactil;    // on this object; the source on touch screens
    sl::Ref<InputClavier> inClavier;  // on this object; the source elsewhere
    sl::Ref<BotDriver> bot;           // added with --bot; drives instead of the player
    sl::Ref<PlayerMove> playerMove;   // on this object
    sl::Ref<PauseGui> pauseMenu;      // on the scene object "PauseBox"

    void awake() override;
    void start() override;
    void inputUpdate() override;
    void onApplicationPause(bool paused) override;

    /// What the back key (Escape) does at the current step.
    void OnBackKey();

private:
    void HideUnusedSteering();
    /// Keyboard play on a desktop: the touch widgets keep working as the input gate but are
    /// not drawn (`--touch` shows them, with the mouse as a finger).
    void HideTouchGraphics();
};
