/*
 * Opens one story level and leads the player into it. awake turns the stored progress into a level
 * index, activates that level alone and uses up the win flag; start hides the banner and, after a
 * short delay, runs TweenStart. The landing of Go_2 calls introEnd, which shows the banner again
 * and lets the level time run. The next-level button only loads the scene again: the new manager's
 * awake then finds the following level through the stored values.
 */
#include "game/missions/StoryModeManager.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/SceneLoader.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/core/Config.h"
#include "game/core/Constant.h"
#include "game/core/GameManager.h"
#include "game/core/StoredKeys.h"
#include "game/ui/AdRequests.h"
#include "game/ui/HomeMenu.h"
#include "game/ui/ManageDialog.h"

namespace {

void setActive(const sl::Ref<sl::GameObject>& object, bool on) {
    if (sl::GameObject* go = object.get()) go->setActive(on);
}

}  // namespace

// With 10 levels, a win that leaves the unlock value at 10 opens level 9 and logs a warning. With
// no levels the upper bound is still 0, which keeps the clamp's range valid, and the result is 0.
int StoryModeManager::LevelToOpen(int winLevel, int unlockLevel, int currentLevel, int count) {
    int index = winLevel == 1 ? unlockLevel : currentLevel;
    const char* key = winLevel == 1 ? "UnlockLevelGT" : "CurrentLevelGT";
    // After the last level is won the unlock value is the level count; a damaged store can
    // hold anything. Either way the scene opens a level that exists.
    int clamped = std::clamp(index, 0, std::max(0, count - 1));
    if (clamped != index)
        sl::Log::warning(std::string("StoryModeManager: stored ") + key + " = " + std::to_string(index) +
                         " is not one of the " + std::to_string(count) + " story levels; opening level " +
                         std::to_string(clamped));
    return clamped;
}

void StoryModeManager::awake() {
    Config::storyModeManager = this;
    // The level is chosen before the other behaviours start, so the race of the opened level
    // is awake when the mission manager looks for it.
    sl::Prefs& prefs = engine().prefs();
    // Read once and kept, because the stored flag is cleared below and the choice and the clean-up
    // must agree.
    const bool afterWin = StoredKeys::WinLevelGT.read(prefs) == 1;
    CurrentLevel = LevelToOpen(afterWin ? 1 : 0, StoredKeys::UnlockLevelGT.read(prefs),
                               StoredKeys::CurrentLevelGT.read(prefs), int(LevelGT.size()));
    // The other levels are switched off as well, so a level left active in the scene cannot run
    // beside the chosen one.
    for (size_t i = 0; i < LevelGT.size(); ++i) setActive(LevelGT[i], int(i) == CurrentLevel);
    if (afterWin) {
        // The menu is gone once the scene changed: its flag is skipped, never the save.
        if (HomeMenu* home = Config::homeMenu.get()) home->StepWinGT = 0;
        // With the flag cleared, loading the scene again without a new win takes CurrentLevelGT,
        // which is set to this level below.
        StoredKeys::WinLevelGT.write(prefs, 0);
        // The level being played is the one the next win stores as won.
        StoredKeys::CurrentLevelGT.write(prefs, CurrentLevel);
        prefs.save();
    }
    sl::Log::info("StoryModeManager: level " + std::to_string(CurrentLevel));
}

void StoryModeManager::start() {
    AdRequests::HideBanner(engine());
    Config::storyModeManager = this;
    showCoins();
    setActive(a, false);
    setActive(Controller, true);
    invoke("TweenStart", kIntroDelay, [this] { TweenStart(); });
}

void StoryModeManager::update() { showCoins(); }

// Runs every frame, so the labels follow the stored balance without being told of changes; a text
// is set only when it differs.
void StoryModeManager::showCoins() {
    std::string coins = std::to_string(StoredKeys::Coin.read(engine().prefs()));
    for (const auto& text : {TextCoin1, TextCoin2})
        if (sl::Text* t = text.get(); t && t->text != coins) t->setText(coins);
}

void StoryModeManager::TweenStart() {
    struct Pair {
        sl::Ref<sl::Transform> first, second;
        float delay;
        sl::Ref<sl::AudioSource> sound;
    };
    // Each move takes one second, so pair 3 leaves at 1 s and lands at 2 s, just as pair 2 leaves.
    // GO lands at 5 s, which is 5.8 s after start with the intro delay.
    const Pair pairs[] = {{Number_3a, Number_3b, 1, number3},
                          {Number_2a, Number_2b, 2, number2},
                          {Number_1a, Number_1b, 3, number1},
                          {Go_1, Go_2, 4, Go}};
    // Without a centre the pieces have no target, and the intro ends at once so that the level
    // time is not held back.
    sl::Transform* center = CenterPoin.get();
    if (!center) {
        sl::Log::warning("StoryModeManager: no CenterPoin; the intro is skipped");
        introEnd();
        return;
    }
    // The moves finish seconds later, so their callbacks hold references and check them instead of
    // using raw pointers.
    sl::Ref<StoryModeManager> self(this);
    for (const Pair& p : pairs) {
        for (const auto& piece : {p.first, p.second}) {
            sl::Transform* t = piece.get();
            if (!t) continue;
            sl::GameObject& go = t->gameObject();
            go.setActive(true);
            // Both GO pieces land together; only the second one ends the intro.
            bool last = piece == Go_2;
            sl::Ref<sl::GameObject> ref(&go);
            sl::Tween::move(go, center->position(), kMoveTime)
                .setDelay(p.delay)
                .setEase(sl::EaseType(ease))
                .setOnComplete([ref, self, last] {
                    if (sl::GameObject* g = ref.get()) g->setActive(false);
                    if (last && self) self->introEnd();
                });
        }
        // Each pair is called out as it sets off.
        if (p.sound) {
            // The delayed call needs its own copy: the pairs array is local and gone by the time
            // the sound plays.
            sl::Ref<sl::AudioSource> sound = p.sound;
            invoke("IntroSound", p.delay, [sound] {
                if (sl::AudioSource* src = sound.get()) src->play();
            });
        }
    }
    // The end hangs on the landing of Go_2; without that piece it would never come, so it is
    // called here while the other pieces still fly.
    if (!Go_2) introEnd();
}

void StoryModeManager::introEnd() {
    // TweenStart is also a registered handler and can run more than once; the banner request and
    // the start of the level time happen only the first time.
    if (introDone_) return;
    introDone_ = true;
    setActive(a, true);
    AdRequests::ShowBanner(engine());
    // The level time runs from here.
    if (ManageDialog* dialogs = Config::MyManageDialog.get()) dialogs->isReadyTime = true;
}

void StoryModeManager::onClick_Next() {
    // The continuation may run after an advert, when this manager may no longer exist, so it goes
    // through a reference.
    sl::Ref<StoryModeManager> self(this);
    AdRequests::ShowAdUnit(engine(), [self] {
        StoryModeManager* m = self.get();
        if (!m) return;
        GameManager::Instance(m->scene()).LoadScene(Constant::SCENE_GT);
    }, "NextLevelStory");
}

SL_REGISTER_COMPONENT(StoryModeManager) {
    using S = StoryModeManager;
    t.field("LevelGT", &S::LevelGT)
        .field("CurrentLevel", &S::CurrentLevel)
        .field("LevelUnlock", &S::LevelUnlock)
        .field("Controller", &S::Controller)
        .field("Step", &S::Step)
        .field("TextCoin1", &S::TextCoin1)
        .field("TextCoin2", &S::TextCoin2)
        .field("CenterPoin", &S::CenterPoin)
        .field("Number_1a", &S::Number_1a)
        .field("Number_1b", &S::Number_1b)
        .field("Number_2a", &S::Number_2a)
        .field("Number_2b", &S::Number_2b)
        .field("Number_3a", &S::Number_3a)
        .field("Number_3b", &S::Number_3b)
        .field("Go_1", &S::Go_1)
        .field("Go_2", &S::Go_2)
        .field("a", &S::a)
        .field("ease", &S::ease)
        .field("number1", &S::number1)
        .field("number2", &S::number2)
        .field("number3", &S::number3)
        .field("Go", &S::Go)
        .state("CurrentLevel", &S::CurrentLevel)
        .state("introDone", &S::introDone)
        .handler("TweenStart", &S::TweenStart)
        .handler("onClick_Next", &S::onClick_Next);
}
