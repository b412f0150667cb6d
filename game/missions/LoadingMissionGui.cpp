/*
 * Animates the loading label and ends its own run by a timer. showLoadingMission pauses or resumes
 * game audio and restarts the counters, whichever argument it gets; update then advances the label
 * and, at kIndicatorTime, hides the indicator and disables the component until the next
 * showLoadingMission enables it.
 */
#include "game/missions/LoadingMissionGui.h"

#include "engine/audio/AudioListener.h"
#include "engine/content/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "game/core/Config.h"
#include "game/ui/ManageDialog.h"

namespace {
constexpr float kDebugCount = 999;  // debug runs end the count at once
constexpr int kFrames = 6;
}  // namespace

const char* LoadingMissionGui::label(int step) {
    static constexpr const char* kLabels[kFrames] = {"LOADING",    "LOADING.",  "LOADING..",
                                                     "LOADING...", "LOADING..", "LOADING."};
    // The second modulo keeps the index in 0..5 for a negative step too: -1 gives -1, then 5, so
    // "LOADING.".
    return kLabels[((step % kFrames) + kFrames) % kFrames];
}

void LoadingMissionGui::showLoadingMission(bool yes) {
    if (ManageDialog* dialogs = Config::MyManageDialog.get()) dialogs->showLoadingMission(yes);
    if (yes)
        sl::AudioListener::setPaused(true);
    else if (!Config::muteAll)
        sl::AudioListener::setPaused(false);
    // 999 is already past kIndicatorTime, so in a debug run the first update hides the indicator.
    countLoading = Config::DEBUG ? kDebugCount : 0;
    countLoading2 = 0;
    StepLoading = 0;
    if (sl::Text* text = Loading.get()) text->setText(label(0));
    if (sl::GameObject* indicator = BtLoading.get()) indicator->setActive(true);
    setEnabled(true);
}

void LoadingMissionGui::update() {
    const float dt = time().deltaTime();
    countLoading += dt;
    countLoading2 += dt;
    if (countLoading2 > kFrameTime) {
        countLoading2 = 0;
        // Drawn before the step moves on, so the first change repeats frame 0: "LOADING" stands
        // for two periods, then "LOADING." follows.
        if (sl::Text* text = Loading.get()) text->setText(label(StepLoading));
        StepLoading = (StepLoading + 1) % kFrames;
    }
    if (countLoading >= kIndicatorTime) {
        setEnabled(false);
        if (sl::GameObject* indicator = BtLoading.get()) indicator->setActive(false);
    }
}

SL_REGISTER_COMPONENT(LoadingMissionGui) {
    using L = LoadingMissionGui;
    t.field("Loading", &L::Loading)
        .field("BtLoading", &L::BtLoading)
        .field("countLoading", &L::countLoading)
        .field("countLoading2", &L::countLoading2)
        .field("StepLoading", &L::StepLoading)
        .state("countLoading", &L::countLoading)
        .state("StepLoading", &L::StepLoading);
}
