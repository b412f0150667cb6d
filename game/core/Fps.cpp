/*
 * Counts frames over windows of at least one real second and, after too many slow ones during
 * play, halts the game behind a dialog that can lower the quality. update() closes each window and
 * passes slow ones to CountSlowSecond(), which switches the check off, stores a tally and opens
 * the dialog. Both buttons leave through HideCheckFpsDialog(), which lifts the pause.
 */
#include "game/core/Fps.h"

#include "engine/audio/AudioListener.h"
#include "engine/content/Registry.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "game/core/Config.h"
#include "game/core/ManageQuality.h"
#include "game/core/StoredKeys.h"
#include "game/vehicle/CarPhysics.h"

void Fps::awake() {
    if (!myQuality) myQuality = gameObject().getComponent<ManageQuality>();
}

void Fps::start() {
    countLowFps = 0;
    nbFPS = 0;
    lastTime = time().realtimeSinceStartup();
}

void Fps::update() {
    // Real time: the watch measures the device, whatever the time scale.
    const double now = time().realtimeSinceStartup();
    if (now - lastTime < 1.0) {
        ++currentFPS;
        return;
    }
    // With the default limit of 25, a count of 24 is slow and 25 is not. Windows that close
    // outside stepInGame, or with Quality at -1, do not count as slow.
    if (Config::checkLowFps && currentFPS < Config::constLowFps &&
        Config::Step == Config::stepInGame && Config::Quality >= 0)
        CountSlowSecond();
    // The frame that closes a second is not counted.
    lastTime = now;
    nbFPS = currentFPS;
    currentFPS = 0;
}

void Fps::CountSlowSecond() {
    // A good second does not reset the count, so slow seconds need not be consecutive; if 3 were
    // allowed, the fourth would open the dialog.
    if (++countLowFps <= kSlowSecondsAllowed) return;
    Config::checkLowFps = false;
    sl::Prefs& prefs = engine().prefs();
    StoredKeys::checklowfps.write(prefs, StoredKeys::checklowfps.read(prefs) + 1);
    prefs.save();
    ShowCheckFpsDialog();
}

void Fps::ShowCheckFpsDialog() {
    Config::Step = Config::stepPauseLowFps;
    if (auto* controls = Config::AllControl.get()) controls->setActive(false);
    // Released controls: play resumes with the player's next input, not a throttle held before.
    if (auto* car = Config::MyPlayer.get()) car->InputReset(false);
    sl::AudioListener::setPaused(true);
    time().setTimeScale(0);
    if (auto* panel = PauseLowFpsUI.get()) panel->setActive(true);
}

void Fps::HideCheckFpsDialog() {
    // This is not stepInGame, so update() counts no slow seconds until Step returns to that value.
    Config::Step = Config::stepInGameButNotReady;
    if (auto* controls = Config::AllControl.get()) controls->setActive(true);
    if (!Config::muteAll) sl::AudioListener::setPaused(false);
    time().setTimeScale(1);
    if (auto* panel = PauseLowFpsUI.get()) panel->setActive(false);
}

void Fps::onClick_FpsIncreasePerf() {
    Config::Quality = -1;  // for this run only: the stored quality is left alone
    if (auto* quality = myQuality.get()) quality->SetQuality(0);
    HideCheckFpsDialog();
}

// Quality stays as it is; after CountSlowSecond() the check is already off, so declining does not
// bring the question straight back.
void Fps::onClick_FpsNo() { HideCheckFpsDialog(); }

SL_REGISTER_COMPONENT(Fps) {
    t.field("myQuality", &Fps::myQuality)
        .field("PauseLowFpsUI", &Fps::PauseLowFpsUI)
        .handler("ShowCheckFpsDialog", &Fps::ShowCheckFpsDialog)
        .handler("HideCheckFpsDialog", &Fps::HideCheckFpsDialog)
        .handler("onClick_FpsIncreasePerf", &Fps::onClick_FpsIncreasePerf)
        .handler("onClick_FpsNo", &Fps::onClick_FpsNo);
}
