/*
 * Builds the two level grids, shows what is unlocked and the stored records, and starts scene
 * loads. awake reads the counts and unlock values first, then builds the grids, and then opens
 * locks in the lists the grids filled. A click on a level goes through the guards of loadLevel to
 * an advert step, whose callback stores the chosen level and begins the load. StatusMenu,
 * requestPending_ and loadingLevel decide whether a click counts: a level can be picked only while
 * StatusMenu is Selectlevels, and not while another request or load is open.
 */
#include "game/ui/HomeMenu.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/SceneLoader.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/core/Config.h"
#include "game/core/Constant.h"
#include "game/core/GameManager.h"
#include "game/core/StoredKeys.h"
#include "game/missions/Medals.h"
#include "game/ui/AdRequests.h"
#include "game/ui/ItemLevels.h"

namespace {

void setActive(const sl::Ref<sl::GameObject>& object, bool on) {
    if (sl::GameObject* go = object.get()) go->setActive(on);
}

void setText(const sl::Ref<sl::Text>& text, const std::string& value) {
    if (sl::Text* t = text.get()) t->setText(value);
}

// Returns null when the child or its Text is absent, so a button prefab may leave out the number,
// star or best-time label.
sl::Text* childText(sl::GameObject& button, const char* child) {
    sl::Transform* t = button.transform().find(child);
    return t ? t->gameObject().getComponent<sl::Text>() : nullptr;
}

}  // namespace

void HomeMenu::awake() {
    Config::homeMenu = this;
    AdRequests::ShowBanner(engine());
    // A new menu means the load that left the last one has switched: nothing is pending.
    loadingLevel = nullptr;
    requestPending_ = false;

    sl::Prefs& prefs = engine().prefs();
    // A negative stored value is damage: read it as a fresh install.
    LevelFreeUnlock = std::max(0, StoredKeys::UnlockLevelMegramp.read(prefs));
    LevelStoryUnlock = std::max(0, StoredKeys::UnlockLevelGT.read(prefs));
    audioClic = Config::MyAudioClic;
    setActive(ImageBG, false);
    setActive(Loading, false);

    GameManager& manager = GameManager::Instance(scene());
    MaxLevelFree = manager.maxLevelRamp;
    MaxlevelStory = manager.maxLevelGT;
    MaxLevelFree = std::max(0, MaxLevelFree);
    MaxlevelStory = std::max(0, MaxlevelStory);
    // The grids fill the lock and star lists, so this has to come before the applyUnlock calls
    // below.
    buildGrid(GridRamp, MaxLevelFree, false);
    buildGrid(GridGT, MaxlevelStory, true);

    applyUnlock(LockLevel, TextStarRamp, LevelFreeUnlock, MaxLevelFree, StoredKeys::StarRamp.read(prefs));
    applyUnlock(LockLevelGT, TextStarGT, LevelStoryUnlock, MaxlevelStory, StoredKeys::StarGT.read(prefs));
    setText(TextCoin, std::to_string(StoredKeys::Coin.read(prefs)));
}

// A missing grid or prefab returns before the lists are cleared, so lists set through the
// registered fields stay in use.
void HomeMenu::buildGrid(const sl::Ref<sl::Transform>& grid, int count, bool story) {
    sl::Transform* parent = grid.get();
    if (!parent) return;
    auto prefab = engine().resources().load(LevelButton);
    if (!prefab) {
        sl::Log::error("HomeMenu: no level button prefab '" + LevelButton + "'");
        return;
    }
    auto& locks = story ? LockLevelGT : LockLevel;
    auto& stars = story ? TextStarGT : TextStarRamp;
    locks.clear();
    stars.clear();
    std::vector<sl::Ref<sl::CanvasGroup>> items;
    for (int i = 0; i < count; ++i) {
        sl::GameObject& button = sl::instantiate(scene(), *prefab, parent);
        button.setName("BtLevel" + std::to_string(i));
        if (sl::Text* number = childText(button, "Number")) number->setText(std::to_string(i + 1));
        sl::Transform* lock = button.transform().find("Lock");
        sl::Text* star = childText(button, "Stars");
        if (i == 0) {
            // The first level is always open and has no star label.
            if (lock) lock->gameObject().setActive(false);
            if (star) star->gameObject().setActive(false);
        } else {
            // These lists start at level 1, so level i sits at index i - 1: level 4 is entry 3. A
            // missing part still adds an empty entry, which keeps later levels in their place.
            locks.emplace_back(lock ? &lock->gameObject() : nullptr);
            stars.emplace_back(star);
        }
        ShowRecord(button, story, i);
        if (auto* b = button.getComponent<sl::Button>()) {
            // The listener can outlast this call by far, so it checks the menu through a Ref and
            // takes copies of story and i.
            sl::Ref<HomeMenu> self(this);
            b->onClick.addListener([self, story, i] {
                if (HomeMenu* menu = self.get()) story ? menu->LoadLevelsGT(i) : menu->LoadLevelsMegaramp(i);
            });
        }
        // Level 0 is included here, unlike in the lock and star lists; a button without a
        // CanvasGroup leaves an empty entry.
        items.emplace_back(button.getComponent<sl::CanvasGroup>());
    }
    // The grid's panel animates its buttons in when it opens.
    for (sl::Transform* t = parent; t; t = t->parent())
        if (auto* anim = t->gameObject().getComponent<ItemLevels>()) {
            anim->ItemLevel = items;
            break;
        }
}

void HomeMenu::ShowRecord(sl::GameObject& button, bool story, int level) {
    sl::Prefs& prefs = engine().prefs();
    StoredKeys::Float best = story ? StoredKeys::BestTimeGT(level) : StoredKeys::BestTimeMega(level);
    StoredKeys::Int medal = story ? StoredKeys::MedalGT(level) : StoredKeys::MedalMega(level);
    // An hour is far past any level's time: a stored value outside is damage, and the warning
    // names its key.
    const float time = best.readClamped(prefs, 0.0f, 3600.0f);
    // Clamped to the known medals. With kNone the icon is hidden below, so a level without a medal
    // shows only its time text.
    const int m = medal.readClamped(prefs, Medals::kNone, Medals::kGoldMedal);
    if (sl::Text* text = childText(button, "Best")) text->setText(Medals::TimeText(time));
    if (sl::Transform* icon = button.transform().find("Medal")) {
        icon->gameObject().setActive(m != Medals::kNone);
        if (auto* image = icon->gameObject().getComponent<sl::UiImage>()) image->setColor(MedalColor(m));
    }
}

// The transparent default covers kNone, for which ShowRecord hides the icon as well.
sl::Color HomeMenu::MedalColor(int medal) {
    switch (medal) {
    case Medals::kGoldMedal: return {0.96f, 0.77f, 0.09f};
    case Medals::kSilverMedal: return {0.81f, 0.84f, 0.87f};
    case Medals::kBronzeMedal: return {0.80f, 0.50f, 0.26f};
    default: return {0, 0, 0, 0};
    }
}

void HomeMenu::applyUnlock(std::vector<sl::Ref<sl::GameObject>>& locks, std::vector<sl::Ref<sl::Text>>& stars,
                           int unlock, int count, int storedStars) {
    // An unlock value past the level count is not one the game writes (a win stores at most
    // the count): it opens every level. The loop is bounded by the overlays that exist, so
    // U = M (every level won) reaches the last one and no further.
    if (unlock > count)
        sl::Log::warning("HomeMenu: stored unlock value " + std::to_string(unlock) + " is past the " +
                         std::to_string(count) + " levels; every level is open");
    // With 3 unlocked of 10, entries 0 to 2 are opened, which are levels 1 to 3 beside the open
    // level 0. With 10 of 10 the loop runs to 10 while a built grid has 9 entries, hence the size
    // checks.
    int open = std::min(unlock, count);
    std::string label = std::to_string(storedStars) + "/3";
    for (int i = 0; i < open; ++i) {
        if (i < int(locks.size())) setActive(locks[size_t(i)], false);
        if (i < int(stars.size())) setText(stars[size_t(i)], label);
    }
}

// The number shown is 1-based: 3 unlocked of 10 gives 4/10, while 9 and 10 both give 10/10. A
// value above the count returns an empty string, which update takes as no change.
std::string HomeMenu::SeriesText(int unlock, int count) {
    if (unlock == count) return "SERIES\n" + std::to_string(count) + "/" + std::to_string(count);
    if (unlock < count) return "SERIES\n" + std::to_string(unlock + 1) + "/" + std::to_string(count);
    return {};
}

void HomeMenu::update() {
    // Past the count the label keeps its previous text.
    if (std::string s = SeriesText(LevelFreeUnlock, MaxLevelFree); !s.empty()) setText(TextLevelRamp, s);
    if (std::string s = SeriesText(LevelStoryUnlock, MaxlevelStory); !s.empty()) setText(TextLevelGT, s);
}

// A null pointer and a finished load both count as not pending, so the pointer need not be cleared
// when a load ends.
bool HomeMenu::LoadPending() { return loadingLevel && !loadingLevel->isDone(); }

void HomeMenu::clic() {
    if (sl::AudioSource* a = audioClic.get()) a->play();
}

namespace {

void logEvent(sl::Scene& scene, const std::string& name) { GameManager::Instance(scene).LogEvent(name); }

void loadScene(sl::Scene& scene, const std::string& name) { GameManager::Instance(scene).LoadScene(name); }

}  // namespace

void HomeMenu::Garage() {
    if (LoadPending()) return;
    sl::Ref<HomeMenu> self(this);
    // The menu may be gone by the time the advert step calls back, so the Ref is checked before
    // the menu's scene is used.
    AdRequests::ShowAdUnit(engine(), [self] {
        HomeMenu* menu = self.get();
        if (!menu) return;
        logEvent(menu->scene(), "Select_Garage");
        loadScene(menu->scene(), Constant::SCENE_GARAGE);
    }, "Garage");
}

void HomeMenu::FreeMode() {
    if (LoadPending()) return;
    clic();
    logEvent(scene(), "Select_FreeMode");
    // Free mode sets its own mode, so a story visit earlier never leaves story rules behind.
    Config::GAMEMODE = GameMode::FreeMode;
    loadScene(scene(), Constant::SCENE_FREEMODE);
    // loadLevel drops level clicks in other states, so this is what lets the grid's buttons work.
    StatusMenu = STATUSMENU::Selectlevels;
}

void HomeMenu::StoryMode() {
    if (LoadPending()) return;
    clic();
    logEvent(scene(), "Select_Storymode");
    // Set before the load is asked for, because the win panel picks its stored keys by this mode.
    Config::GAMEMODE = GameMode::StoryMode;
    loadScene(scene(), Constant::SCENE_GT);
    Config::SCENE = SceneEnum::Game;
    StatusMenu = STATUSMENU::Selectlevels;
}

void HomeMenu::LoadLevelsMegaramp(int Levelindex) { loadLevel(false, Levelindex); }
void HomeMenu::LoadLevelsGT(int Levelindex) { loadLevel(true, Levelindex); }

// The guards run in order: busy, wrong menu state, index out of range, level locked. None of them
// changes stored progress, and a click that passes them holds requestPending_ until the advert
// callback runs.
void HomeMenu::loadLevel(bool story, int index) {
    const char* what = story ? "story" : "ramp";
    // One level start at a time: a second click while the first is in its advert step or
    // loading is dropped, and so is a click when no level grid is open.
    if (requestPending_ || LoadPending()) {
        sl::Log::info(std::string("HomeMenu: ") + what + " level click ignored, a level is already loading");
        return;
    }
    if (StatusMenu != STATUSMENU::Selectlevels) {
        sl::Log::info(std::string("HomeMenu: ") + what + " level click ignored outside the level select");
        setActive(Loading, false);
        return;
    }
    int count = story ? MaxlevelStory : MaxLevelFree;
    if (index < 0 || index >= count) {
        sl::Log::warning(std::string("HomeMenu: no ") + what + " level " + std::to_string(index));
        return;
    }
    sl::Prefs& prefs = engine().prefs();
    const StoredKeys::Int& unlockKey = story ? StoredKeys::UnlockLevelGT : StoredKeys::UnlockLevelMegramp;
    // Reads the stored value afresh, not the field filled in awake. With 3 stored, index 3 passes
    // and index 4 is refused, which matches the locks that applyUnlock removes.
    if (unlockKey.read(prefs) < index) {
        AdRequests::ShowMessage(engine(), "Level Lock");
        return;
    }
    // Set before the advert call: if the callback ran at once, setting it afterwards would leave
    // it true and block later level clicks.
    requestPending_ = true;
    sl::Ref<HomeMenu> self(this);
    AdRequests::ShowAdUnit(engine(), [self, story, index] {
        HomeMenu* menu = self.get();
        if (!menu) return;
        // Cleared first, so the early return below cannot leave the menu blocked; once the load
        // has begun, loadingLevel takes over as the guard.
        menu->requestPending_ = false;
        setActive(menu->Loading, true);
        Config::GAMEMODE = story ? GameMode::StoryMode : GameMode::FreeMode;
        if (menu->StatusMenu != STATUSMENU::Selectlevels) {
            // The grid closed during the advert: no load, so no overlay either.
            setActive(menu->Loading, false);
            return;
        }
        sl::Prefs& p = menu->engine().prefs();
        // This 0 goes into the mode's win key below and marks the level as not yet won; the win
        // panel writes 1 there.
        menu->StepWin = 0;
        if (story) {
            menu->LevelNumGT = index;
            logEvent(menu->scene(), "Level_StoryMode_Select_" + std::to_string(index));
            sl::Log::info("Level_StoryMode_Select_" + std::to_string(index));
            // The win panel reads this key to learn which level was played, both for saving
            // progress and for its next button.
            StoredKeys::CurrentLevelGT.write(p, index);
            StoredKeys::WinLevelGT.write(p, menu->StepWin);
        } else {
            menu->LevelNumMega = index;
            logEvent(menu->scene(), "Level_Freemode_Select_" + std::to_string(index));
            StoredKeys::CurrentLevelMegaramp.write(p, index);
            StoredKeys::WinLevelMega.write(p, menu->StepWin);
        }
        // The level choice and the reset win flag are saved together before the load starts.
        p.save();
        // loadingLevel is static, as its use here without the menu shows, so the next menu's awake
        // can reset it.
        loadingLevel = menu->engine().scenes().loadAsync(story ? Constant::SCENE_GT : Constant::SCENE_FREEMODE);
        menu->startRoutine(menu->WaitForLoad());
    }, story ? "SelecLevelStory" : "SelecLevelRamp");
}

// Checks once a frame until the load is done; no step follows the loop.
sl::Routine HomeMenu::WaitForLoad() {
    while (LoadPending()) co_await sl::nextFrame();
}

SL_REGISTER_COMPONENT(HomeMenu) {
    t.field("LevelFreeUnlock", &HomeMenu::LevelFreeUnlock)
        .field("MaxLevelFree", &HomeMenu::MaxLevelFree)
        .field("LevelStoryUnlock", &HomeMenu::LevelStoryUnlock)
        .field("MaxlevelStory", &HomeMenu::MaxlevelStory)
        .field("StepWin", &HomeMenu::StepWin)
        .field("StepWinGT", &HomeMenu::StepWinGT)
        .field("LockLevel", &HomeMenu::LockLevel)
        .field("LockLevelGT", &HomeMenu::LockLevelGT)
        .field("TextStarRamp", &HomeMenu::TextStarRamp)
        .field("TextStarGT", &HomeMenu::TextStarGT)
        .field("LevelNumMega", &HomeMenu::LevelNumMega)
        .field("LevelNumGT", &HomeMenu::LevelNumGT)
        .field("TextLevelGT", &HomeMenu::TextLevelGT)
        .field("TextLevelRamp", &HomeMenu::TextLevelRamp)
        .field("TextCoin", &HomeMenu::TextCoin)
        .field("ImageBG", &HomeMenu::ImageBG)
        .field("Loading", &HomeMenu::Loading)
        .field("StatusMenu", &HomeMenu::StatusMenu)
        .field("audioClic", &HomeMenu::audioClic)
        .field("GridRamp", &HomeMenu::GridRamp)
        .field("GridGT", &HomeMenu::GridGT)
        .field("LevelButton", &HomeMenu::LevelButton)
        .handler("Garage", &HomeMenu::Garage)
        .handler("FreeMode", &HomeMenu::FreeMode)
        .handler("StoryMode", &HomeMenu::StoryMode)
        .handler("LoadLevelsMegaramp", &HomeMenu::LoadLevelsMegaramp)
        .handler("LoadLevelsGT", &HomeMenu::LoadLevelsGT);
}
