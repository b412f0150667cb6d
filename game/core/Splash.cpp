/*
 * Runs the splash as one coroutine that start() launches. After a first wait it goes to the menu
 * directly, or waits again and asks for an advert whose continuation loads the menu. The stored
 * FirstOpen key, the manager's loadRemoveConfigSuccess flag and the stored startapp_enable value
 * choose the way.
 */
#include "game/core/Splash.h"

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Text.h"
#include "game/core/Constant.h"
#include "game/core/GameManager.h"
#include "game/core/StoredKeys.h"

Splash::Splash() : Version(BuildVersionLabel()) {}

const char* Splash::BuildVersionLabel() { return STUNTLINE_VERSION_LABEL; }

void Splash::start() { startRoutine(Sequence()); }

void Splash::LoadScene() { GameManager::Instance(scene()).LoadScene(Constant::SCENE_MENU); }

sl::Routine Splash::Sequence() {
    if (sl::Text* text = textVersion.get()) text->setText("VERSION - " + Version);
    engine().device().setKeepAwake(true);
    engine().device().setTargetFrameRate(50);

    // The flag is read after this wait, so remote values applied during it still count.
    co_await sl::waitSeconds(3);

    sl::Prefs& prefs = engine().prefs();
    if (!StoredKeys::FirstOpen.exists(prefs)) {
        StoredKeys::FirstOpen.write(prefs, 1);
        prefs.save();
        LoadScene();
        co_return;
    }

    // The remote values are stored as soon as they are applied, in the same step that sets
    // loadRemoveConfigSuccess, so the stored cache holds the remote values here.
    if (GameManager::Instance(scene()).loadRemoveConfigSuccess) {
        sl::Log::info("load remote config success");
        if (StoredKeys::startapp_enable.read(prefs) != 0) {
            sl::Log::info("startapp_enable true");
            int delay = StoredKeys::time_load_startapp.read(prefs);
            // A stored 0 means 6 seconds. This comes on top of the first wait, so the advert is
            // requested about 9 seconds in.
            if (delay == 0) delay = 6;
            sl::Log::info("time_load_startapp_" + std::to_string(delay));
            co_await sl::waitSeconds(delay);
            sl::Log::info("show start ads" + std::to_string(delay));
            // An empty std::function throws when called, hence the test. The continuation holds a
            // reference that goes null with the splash, so a late advert does not touch a
            // destroyed object.
            if (ShowAdUnit)
                ShowAdUnit([self = sl::Ref<Splash>(this)] { if (self) self->LoadScene(); },
                           Constant::ADS_OPEN_GAME);
            else
                LoadScene();
            // Without this return the menu would also be loaded by the last line, without waiting
            // for the advert.
            co_return;
        }
    }
    LoadScene();
}

SL_REGISTER_COMPONENT(Splash) {
    t.field("textVersion", &Splash::textVersion).handler("LoadScene", &Splash::LoadScene);
}
