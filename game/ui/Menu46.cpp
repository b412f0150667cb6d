/*
 * Drives the main menu: its panels, the way into and out of the level ladders, and the option
 * switches. SelectUi() changes the panel and records its name in StepDraw, which update() reads to
 * decide what the escape key does. Entering or leaving a ladder first goes through
 * AdRequests::ShowAdUnit(), and the panel changes in its callback. HomeMenu, reached through
 * Config::homeMenu, is told by StatusMenu whether a ladder is open. The option handlers write each
 * choice to Config for the running game and to the prefs for the next one.
 */
#include "game/ui/Menu46.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiImage.h"
#include "game/core/Config.h"
#include "game/core/GameManager.h"
#include "game/core/StoredKeys.h"
#include "game/ui/AdRequests.h"
#include "game/ui/BuyMenu.h"
#include "game/ui/HomeMenu.h"

namespace {

void setActive(const sl::Ref<sl::GameObject>& object, bool on) {
    if (sl::GameObject* go = object.get()) go->setActive(on);
}

// Callers pass the current setting as the fallback, so a toggle missing from the scene leaves the
// option unchanged.
bool toggleOn(const sl::Ref<sl::Toggle>& toggle, bool otherwise) {
    const sl::Toggle* t = toggle.get();
    return t ? t->isOn : otherwise;
}

void logEvent(sl::Scene& scene, const std::string& name) { GameManager::Instance(scene).LogEvent(name); }

}  // namespace

// The market scheme is handled by the store app on Android, which is why onClickQuitRate() opens
// it on mobile devices only.
std::string Menu46::RateUrl() { return "market://details?id=" + Config::BundleID; }

// Copies the settings into the toggles without notifying, so that filling them in does not count
// as a click. For optSound, on means muted.
void Menu46::awake() {
    if (sl::Toggle* t = optLefthand.get()) t->setIsOnWithoutNotify(Config::leftHand);
    if (sl::Toggle* t = optSound.get()) t->setIsOnWithoutNotify(Config::muteAll);
    if (sl::Toggle* t = optGreenBlood.get()) t->setIsOnWithoutNotify(Config::greenBlood);
}

void Menu46::start() {
    // Lifts a pause on the listener unless the player has muted the game; a muted listener is left
    // as it is.
    if (!Config::muteAll) sl::AudioListener::setPaused(false);
    // Replaces whatever click sound was assigned to the field with the shared one.
    audioClic = Config::MyAudioClic;
    Config::StatOnce = true;
    SelectUi("Menu");
}

// Coming back to the app must not bring the sound back for a player who muted it, so the listener
// is paused again.
void Menu46::onApplicationPause(bool paused) {
    if (!paused && Config::muteAll) sl::AudioListener::setPaused(true);
}

void Menu46::update() {
    // Escape is ignored while a level is loading, so the menu cannot change panels under the
    // pending load.
    if (!input().getKeyDown("escape") || HomeMenu::LoadPending()) return;
    // From the options or a ladder, escape leads back to the main panel; on the main panel it
    // opens the options.
    if (StepDraw == "Option")
        onClickQuitNo();
    else if (StepDraw == "SelectLevelMega" || StepDraw == "SelectLevelGT")
        onClickBack();
    else if (StepDraw == "Menu")
        onClickOption();
}

void Menu46::clic() {
    if (sl::AudioSource* a = audioClic.get()) a->play();
}

// Hides the main panel, the options and the 3D model first, then shows what the name asks for. The
// names are compared exactly: an unknown one leaves all three hidden and is still stored in
// StepDraw.
void Menu46::SelectUi(const std::string& ui) {
    setActive(uiMenu, false);
    setActive(uiOption, false);
    setActive(my3DModel, false);
    if (ui == "Menu") {
        setActive(uiMenu, true);
        setActive(my3DModel, true);
        // The ladders are closed here only; the "Option" branch leaves them as they are.
        setActive(SelectMega, false);
        setActive(SelectGT, false);
        HaveToRefreshAdsBackscreen = false;
    } else if (ui == "Option") {
        setActive(uiOption, true);
    } else if (ui == "SelectLevelMega" || ui == "SelectLevelGT") {
        bool mega = ui == "SelectLevelMega";
        logEvent(scene(), mega ? "Select_FreeMode" : "Select_Storymode");
        // openGrid() sets this too, but SelectUi() is also registered as a handler and can be
        // reached without it.
        if (HomeMenu* home = Config::homeMenu.get()) home->StatusMenu = STATUSMENU::Selectlevels;
        setActive(AvtUser, false);
        setActive(mega ? SelectMega : SelectGT, true);
        setActive(BtnBack, true);
        setActive(BtnSetting, false);
    }
    StepDraw = ui;
}

void Menu46::onClickOption() {
    clic();
    SelectUi("Option");
}

void Menu46::onClickQuitNo() {
    clic();
    SelectUi("Menu");
}

void Menu46::onClickQuitYes() { engine().device().quit(); }

// The shared second half of both mode buttons, run once the advert step is over. The ladder's
// background is switched on here and off again in onClickBack().
void Menu46::openGrid(const char* ui) {
    if (HomeMenu* home = Config::homeMenu.get()) {
        home->StatusMenu = STATUSMENU::Selectlevels;
        setActive(home->ImageBG, true);
    }
    clic();
    SelectUi(ui);
}

void Menu46::onClickFreeMode() {
    // The menu may be destroyed before the callback runs, so the callback tests this reference
    // before using it.
    sl::Ref<Menu46> self(this);
    AdRequests::ShowAdUnit(engine(), [self] { if (self) self->openGrid("SelectLevelMega"); }, "FreeMode");
}

void Menu46::onClickGTMode() {
    sl::Ref<Menu46> self(this);
    AdRequests::ShowAdUnit(engine(), [self] { if (self) self->openGrid("SelectLevelGT"); }, "StoryMode");
}

// Undoes what opening a ladder changed: the avatar and settings button return, the back button and
// background go. Nothing changes until the advert step calls back, so StepDraw still names the
// ladder until then.
void Menu46::onClickBack() {
    sl::Ref<Menu46> self(this);
    AdRequests::ShowAdUnit(engine(), [self] {
        Menu46* menu = self.get();
        if (!menu) return;
        menu->clic();
        setActive(menu->AvtUser, true);
        menu->SelectUi("Menu");
        setActive(menu->BtnBack, false);
        setActive(menu->BtnSetting, true);
        if (HomeMenu* home = Config::homeMenu.get()) {
            setActive(home->ImageBG, false);
            // Back on the main panel, level buttons no longer start levels.
            home->StatusMenu = STATUSMENU::HomeMenu;
        }
    }, "BackMenu");
}

void Menu46::onClickQuitRate() {
    sl::Prefs& prefs = engine().prefs();
    // The flag is written once and saved before the link is opened, since opening it can send the
    // game to the background. It records the click, not a rating actually given.
    if (StoredKeys::already_rate.read(prefs) == 0) {
        StoredKeys::already_rate.write(prefs, 1);
        prefs.save();
    }
    clic();
    std::string url = RateUrl();
    sl::Device& device = engine().device();
    if (device.isMobile()) {
        device.openUrl(url);
    } else {
        // No store app on the desktop: the link is shown instead of opened.
        device.showToast("Rate Stuntline: " + url);
    }
    // Refreshed after already_rate is set, so the shop entries are redrawn with the new value in
    // place.
    for (BuyMenu* buy : scene().findObjectsOfType<BuyMenu>(true)) buy->Refresh();
}

void Menu46::onClickOptionSound() {
    // Config is updated first; the prefs and the listener then both take their value from it.
    Config::muteAll = toggleOn(optSound, Config::muteAll);
    // Played before the listener is paused or resumed below, so the click falls under the previous
    // sound setting.
    clic();
    sl::Prefs& prefs = engine().prefs();
    StoredKeys::muteall.write(prefs, Config::muteAll ? 1 : 0);
    sl::AudioListener::setPaused(Config::muteAll);
    prefs.save();
}

// Saved at once, like the other options, so the choice survives if the game is closed from this
// panel.
void Menu46::onClickOptionLefthand() {
    Config::leftHand = toggleOn(optLefthand, Config::leftHand);
    clic();
    sl::Prefs& prefs = engine().prefs();
    StoredKeys::lefthand.write(prefs, Config::leftHand ? 1 : 0);
    prefs.save();
}

void Menu46::onClickGreenBlood() {
    Config::greenBlood = toggleOn(optGreenBlood, Config::greenBlood);
    clic();
    sl::Prefs& prefs = engine().prefs();
    StoredKeys::greenblood.write(prefs, Config::greenBlood ? 1 : 0);
    prefs.save();
}

void Menu46::onClickAdUnpersonalised(int yes) {
    // Only 1 turns the setting on; 0, 2 or a negative number are all stored as 0.
    Config::AdUnpersonalised = yes == 1 ? 1 : 0;
    sl::Prefs& prefs = engine().prefs();
    StoredKeys::adunpersonalised.write(prefs, Config::AdUnpersonalised);
    prefs.save();
    // Answering also closes the question by going back to the main panel.
    SelectUi("Menu");
}

// Handlers are registered under fixed strings, so a renamed method keeps its old entry until the
// string is changed as well.
SL_REGISTER_COMPONENT(Menu46) {
    t.field("AvtUser", &Menu46::AvtUser)
        .field("BtnBack", &Menu46::BtnBack)
        .field("BtnSetting", &Menu46::BtnSetting)
        .field("uiMenu", &Menu46::uiMenu)
        .field("uiOption", &Menu46::uiOption)
        .field("SelectMega", &Menu46::SelectMega)
        .field("SelectGT", &Menu46::SelectGT)
        .field("background", &Menu46::background)
        .field("optSound", &Menu46::optSound)
        .field("optLefthand", &Menu46::optLefthand)
        .field("optGreenBlood", &Menu46::optGreenBlood)
        .field("AdSizeI6", &Menu46::AdSizeI6)
        .field("audioClic", &Menu46::audioClic)
        .field("StepDraw", &Menu46::StepDraw)
        .field("my3DModel", &Menu46::my3DModel)
        .field("showRate", &Menu46::showRate)
        .field("HaveToRefreshAdsBackscreen", &Menu46::HaveToRefreshAdsBackscreen)
        .handler("SelectUi", &Menu46::SelectUi)
        .handler("onClickOption", &Menu46::onClickOption)
        .handler("onClickFreeMode", &Menu46::onClickFreeMode)
        .handler("onClickGTMode", &Menu46::onClickGTMode)
        .handler("onClickBack", &Menu46::onClickBack)
        .handler("onClickQuitYes", &Menu46::onClickQuitYes)
        .handler("onClickQuitNo", &Menu46::onClickQuitNo)
        .handler("onClickQuitRate", &Menu46::onClickQuitRate)
        .handler("onClickOptionSound", &Menu46::onClickOptionSound)
        .handler("onClickOptionLefthand", &Menu46::onClickOptionLefthand)
        .handler("onClickGreenBlood", &Menu46::onClickGreenBlood)
        .handler("onClickAdUnpersonalised", &Menu46::onClickAdUnpersonalised);
}
