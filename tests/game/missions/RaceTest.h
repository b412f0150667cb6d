/*
 * Assembles, in the fixture's constructor, a playable race that derived tests can drive straight
 * away. The builders run in a fixed order and hand results on through the member pointers: the
 * dialogs come first because the HUD registers its root with the dialog manager, and the mission
 * manager exists before the race is built. The scene holds the objects, while the members merely
 * point into it. After construction the race is still in its intro, so a test that needs play
 * under way calls startPlaying, which also changes the shared Config state.
 */
#pragma once
// A race on the test car: the race with three checkpoints (spawn points 50 m apart on flat
// ground), its HUD texts, the mission manager, the dialog manager with its loading panel, end
// dialog and pause dialog. Everything is built in code, so each test sees exactly the parts
// it drives.
#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/missions/CheckpointSmash.h"
#include "game/missions/LoadingMissionGui.h"
#include "game/missions/ManageMission.h"
#include "game/missions/MissionSmash.h"
#include "game/missions/SmashUI.h"
#include "game/ui/LostGui.h"
#include "game/ui/ManageDialog.h"
#include "game/ui/PauseGui.h"
#include "tests/game/vehicle/CarTest.h"

class RaceTest : public CarTest {
protected:
    static constexpr int kCheckpoints = 3;
    static constexpr float kSpacing = 50;

    RaceTest() {
        ground();
        spawnCar();
        // Must run before buildHud, which writes dialogs->CanvasUI through a pointer that is null
        // until this call has set it.
        buildDialogs();
        buildHud();
        missions = &scene().createObject("Missions").addComponent<ManageMission>();
        buildRace();
    }

    sl::Text& addText(sl::GameObject& parent, const std::string& name) {
        sl::GameObject& g = scene().createObject(name, &parent.transform());
        return g.addComponent<sl::Text>();
    }
    sl::GameObject& addPanel(sl::GameObject& parent, const std::string& name, bool active = true) {
        sl::GameObject& g = scene().createObject(name, &parent.transform());
        g.setActive(active);
        return g;
    }

    void buildHud() {
        sl::GameObject& root = scene().createObject("CanvasUI");
        hud = &root.addComponent<SmashUI>();
        hud->textTime = &addText(root, "TextTime");
        hud->textCP = &addText(root, "TextCP");
        hud->textPenalityTime = &addText(root, "TextPenality");
        hud->goInOneGo = &addText(root, "InOneGo");
        hud->nosFill = &scene().createObject("Fill", &root.transform()).addComponent<sl::UiImage>();
        hud->uiItem1 = &addPanel(root, "Item1");
        hud->uiItem2 = &addPanel(root, "Item2");
        hud->uiItem3 = &addPanel(root, "Item3");
        hud->goBonusNos = &addPanel(root, "BonusNos");
        hud->goCPNoNos = &addPanel(root, "NoNos");
        dialogs->CanvasUI = &root;
    }

    void buildDialogs() {
        sl::GameObject& root = scene().createObject("RaceUI");
        // The canvas starts inactive and hides everything under it, whatever a child's own flag
        // says. Victory and Waster hang on the root instead, so they can be shown while the canvas
        // stays off.
        sl::GameObject& canvas = addPanel(root, "Canvas", false);
        dialogs = &root.addComponent<ManageDialog>();
        dialogs->Canvas = &canvas;
        dialogs->PauseUI = &addPanel(canvas, "PauseUI", false);
        dialogs->LostUI = &addPanel(canvas, "LostUI", false);
        sl::GameObject& loading = addPanel(canvas, "LoadingMission", false);
        dialogs->LoadingMission = &loading;
        dialogs->Victory = &addPanel(root, "Victory", false);
        dialogs->Waster = &addPanel(root, "Waster", false);
        loadingGui = &loading.addComponent<LoadingMissionGui>();
        loadingGui->Loading = &addText(loading, "Loading");
        // The indicator's own flag is on, yet it stays hidden until its inactive LoadingMission
        // parent and the canvas above it are both switched on.
        loadingGui->BtLoading = &addPanel(loading, "Indicator");
        dialogs->myLoadingGui = loadingGui;
        lostGui = &root.addComponent<LostGui>();
        dialogs->myLostGui = lostGui;
        pause = &scene().createObject("PauseBox", &root.transform()).addComponent<PauseGui>();
        dialogs->pauseMenu = pause;
    }

    void buildRace() {
        sl::GameObject& root = scene().createObject("Race");
        for (int cp = 1; cp <= kCheckpoints; ++cp) {
            sl::GameObject& g = scene().createObject("CP" + std::to_string(cp), &root.transform());
            // Numbers start at 1 but positions at the origin: CP1 stands at z = 0, CP2 at 50 and
            // CP3 at 100.
            g.transform().setPosition({0, 0, (cp - 1) * kSpacing});
            CheckpointSmash& c = g.addComponent<CheckpointSmash>();
            c.CP = cp;
            // A different amount per checkpoint (100, 200, 300) lets a test tell from the coins
            // which one was passed.
            c.Coins = 100 * cp;
            auto& gate = g.addComponent<sl::BoxCollider>();
            gate.setSize({12, 6, 2});
            // The offset is relative to the checkpoint, so the gates are centred at z = 10, 60 and
            // 110. A car placed at a spawn point therefore starts short of that gate and has to
            // drive into it.
            gate.setCenter({0, 3, 10});  // 10 m past its spawn point
            gate.setTrigger(true);
            checkpoints[cp - 1] = &c;
        }
        // Added last, when the three checkpoint children already exist under the root.
        race = &root.addComponent<MissionSmash>();
    }

    /// Runs until the race's intro is over and play has begun (the first input).
    void startPlaying() {
        run(2.1);
        // Sets the state by hand in place of the first input. Config::Step is not a member of the
        // fixture, so the value is visible to all code that reads it.
        Config::Step = Config::stepInGame;
    }

    // These stay null until the builders fill them, and nothing here deletes what they point to.
    // The array is indexed from 0, so checkpoint number cp is found at checkpoints[cp - 1].
    ManageDialog* dialogs = nullptr;
    LoadingMissionGui* loadingGui = nullptr;
    LostGui* lostGui = nullptr;
    PauseGui* pause = nullptr;
    SmashUI* hud = nullptr;
    ManageMission* missions = nullptr;
    MissionSmash* race = nullptr;
    CheckpointSmash* checkpoints[kCheckpoints] = {};
};
