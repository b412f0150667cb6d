#include "game/core/ControlManager.h"

#include "engine/audio/AudioListener.h"
#include "engine/content/Registry.h"
#include "engine/input/Input.h"
#include "engine/render/ScreenOverlayImage.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Graphic.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/controls/BotDriver.h"
#include "game/controls/GuiPadHorizontale.h"
#include "game/controls/GuiSteerWheel.h"
#include "game/controls/InputClavier.h"
#include "game/controls/InputTactil.h"
#include "game/controls/ManageGUI.h"
#include "game/controls/PlayerMove.h"
#include "game/core/Config.h"
#include "game/missions/FreeModeManager.h"
#include "game/core/Fps.h"
// The pause dialog and the mission manager come with later subsystems; until their headers
// exist the back key and the focus loss have nothing to call and do nothing.
#include "game/missions/ManageMission.h"
#include "game/ui/PauseGui.h"

namespace {

void askForPause(const sl::Ref<PauseGui>& pause) {
    if (auto* p = pause.get()) p->askForPause();
}

bool hasPauseDialog(const sl::Ref<PauseGui>& pause) { return bool(pause); }

void leaveForMenu() {
    if (auto* mission = Config::myMissionManager.get()) mission->OnClickGoMenu();
}

}  // namespace

// The listener's pause is static state, so one set in an earlier scene can still hold here. Under
// muteAll it is left as it is.
void ControlManager::awake() {
    if (!Config::muteAll) sl::AudioListener::setPaused(false);
    if (sl::GameObject* menu = scene().find("CanvasMenu")) menu->setActive(false);
}

void ControlManager::start() {
    if (InputTactil::UseTouch(engine())) {
        inTactil = gameObject().getComponent<InputTactil>();
        if (auto* source = inTactil.get()) source->StartMe();
    } else {
        inClavier = gameObject().getComponent<InputClavier>();
        if (auto* source = inClavier.get()) source->StartMe();
        HideTouchGraphics();
    }
    playerMove = gameObject().getComponent<PlayerMove>();
    if (auto* move = playerMove.get()) move->StartMe();
    if (sl::GameObject* box = scene().find("PauseBox")) pauseMenu = box->getComponent<PauseGui>();
    HideUnusedSteering();
    if (engine().bot()) bot = &gameObject().addComponent<BotDriver>();
}

// Disables the drawing components and leaves the objects active, because update() feeds no input
// once AllControl is inactive.
void ControlManager::HideTouchGraphics() {
    // AllControl need not be a child of this object, so both trees are walked. An overlap does no
    // harm, as disabling twice gives the same result.
    std::vector<sl::GameObject*> roots{&gameObject()};
    if (sl::GameObject* all = Config::AllControl.get()) roots.push_back(all);
    for (sl::GameObject* root : roots) {
        for (auto* overlay : root->getComponentsInChildren<sl::ScreenOverlayImage>(true))
            overlay->setEnabled(false);
        for (auto* graphic : root->getComponentsInChildren<sl::Graphic>(true))
            graphic->setEnabled(false);
    }
}

// Runs once from start(), so a later change of Config::PadMode is not picked up here. PadMode 0
// passes both tests and hides both widgets; PadMode 1 passes just the first.
void ControlManager::HideUnusedSteering() {
    ManageGUI* gui = Config::MyGUI.get();
    if (!gui) return;
    auto hide = [](sl::Component* widget, sl::Component* image) {
        if (widget) widget->gameObject().setActive(false);
        if (image) image->gameObject().setActive(false);
    };
    // Buttons (1) keep the left-right pad, the wheel (2) keeps the wheel, tilt (0) neither.
    if (Config::PadMode != 2) hide(gui->padSteerPad.get(), gui->guiSteerPad.get());
    if (Config::PadMode != 1) hide(gui->padRightPad.get(), gui->guiRightPad.get());
}

// Before the physics steps, so a command reaches the car in the first step after the poll.
void ControlManager::inputUpdate() {
    sl::GameObject* controls = Config::AllControl.get();
    PlayerMove* move = playerMove.get();
    if (controls && controls->activeInHierarchy() && move) {
        if (BotDriver* driver = bot.get())
            driver->UpdateMe(*move);
        else if (InputTactil* touch = inTactil.get())
            touch->UpdateMe(*move);
        else if (InputClavier* keys = inClavier.get())
            keys->UpdateMe(*move);
    }
    if (input().getKeyDown("escape")) OnBackKey();
}

void ControlManager::OnBackKey() {
    // In free mode the back key always leads to the menu, through the free-mode manager;
    // opening the pause as well would carry it into the menu.
    if (Config::MyFreeMode) return;
    switch (Config::Step) {
    case Config::stepFin:
    case Config::stepFinFailed:
    case Config::stepWinMission:
        return;
    case Config::stepLoadingMission:
        leaveForMenu();
        return;
    case Config::stepPauseLowFps:
        if (sl::GameObject* watch = scene().find("Fps"))
            if (auto* fps = watch->getComponent<Fps>()) fps->HideCheckFpsDialog();
        return;
    default:
        askForPause(pauseMenu);  // opens the pause dialog, or closes it in stepPause
        return;
    }
}

void ControlManager::onApplicationPause(bool paused) {
    // In stepPause the request would close the open dialog, so it is not sent. In stepPauseLowFps
    // the game is already frozen.
    if (paused && Config::Step != Config::stepPause && Config::Step != Config::stepPauseLowFps &&
        hasPauseDialog(pauseMenu)) {
        askForPause(pauseMenu);
        return;
    }
    // Back from the background under the open pause dialog: the audio stays paused.
    if (Config::Step == Config::stepPause) sl::AudioListener::setPaused(true);
}

SL_REGISTER_COMPONENT(ControlManager) {}
