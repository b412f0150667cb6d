/*
 * Draws a row of immediate-mode buttons that pick a checkpoint number and act on it through the
 * shared Config state and the stored settings. start() switches the component on or off from
 * Config::DEBUG, and onGui() both draws the row and handles its clicks.
 */
#include "game/missions/DebugMission.h"

#include <string>

#include "engine/content/Registry.h"
#include "engine/device/Device.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/DebugGui.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Config.h"
#include "game/core/StoredKeys.h"
#include "game/missions/ManageMission.h"

void DebugMission::start() {
    nbmission = 1;
    setEnabled(Config::DEBUG);
}

void DebugMission::onGui() {
    auto* ui = engine().system<sl::UiSystem>();
    if (!ui) return;
    sl::DebugGui& gui = ui->debugGui();
    const float W = float(engine().device().screenWidth());
    const float w = 0.1f * W, h = 0.3f * w;
    // Slot k starts k button widths right of a third of the screen: at 1200 pixels w is 120, so
    // slot 1.1 starts at 400 + 132 = 532.
    auto rect = [&](float k) { return sl::Rect{W / 3 + k * w, 0, w, h}; };
    gui.setDepth(2);
    if (gui.button(rect(0), "--")) --nbmission;
    if (gui.button(rect(1.1f), "++")) ++nbmission;
    gui.label(rect(2.2f), std::to_string(nbmission));
    if (gui.button(rect(3), "GO"))
        if (ManageMission* mission = Config::myMissionManager.get()) mission->RetryMission(nbmission);
    if (gui.button(rect(4.2f), "Reset")) StoredKeys::DeleteAll(engine().prefs());
    if (gui.button(rect(5), std::to_string(Config::STARS) + " respwan")) {
        --Config::STARS;
        StoredKeys::stars.write(engine().prefs(), Config::STARS);
        engine().prefs().save();
    }
}

SL_REGISTER_COMPONENT(DebugMission) { t.field("nbmission", &DebugMission::nbmission); }
