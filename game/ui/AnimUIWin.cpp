/*
 * Saves a win's progress as soon as the panel is enabled, then plays the show as a chain of tweens
 * in which each finished step starts the next. onEnable slides the banner in, onCentre grows the
 * logo, onLogo slides the banner out, and onEnd drops in the stars and schedules ShowButtons. A
 * missing banner or logo is passed over by calling a later step directly. Which stored keys are
 * used depends on Config::GAMEMODE, so the mode must still be that of the won level when the panel
 * opens and when the buttons appear.
 */
#include "game/ui/AnimUIWin.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/audio/AudioSource.h"
#include "engine/content/Registry.h"
#include "engine/device/Device.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Config.h"
#include "game/core/GameManager.h"
#include "game/core/StoredKeys.h"
#include "game/missions/Medals.h"
#include "game/missions/MissionSmash.h"
#include "game/missions/RacingLine.h"
#include "game/missions/MissionSmash.h"
#include "game/missions/RaceGhost.h"
#include "game/ui/ManageDialog.h"

namespace {
constexpr float kFade = 0.2f;
// Counted from the end of the last star's fade, or from onEnd itself when there are no stars.
constexpr float kButtonsDelay = 1.2f;

void setAlpha(const sl::Ref<sl::CanvasGroup>& g, float a) {
    if (sl::CanvasGroup* c = g.get()) c->setAlpha(a);
}
void fade(const sl::Ref<sl::CanvasGroup>& g, float to, float duration) {
    if (sl::CanvasGroup* c = g.get()) sl::Tween::alpha(c->gameObject(), to, duration);
}
sl::GameObject* objectOf(const sl::Ref<sl::CanvasGroup>& g) {
    sl::CanvasGroup* c = g.get();
    return c ? &c->gameObject() : nullptr;
}
void play(const sl::Ref<sl::AudioSource>& a) {
    if (sl::AudioSource* s = a.get()) s->play();
}
sl::RectTransform* rectOf(sl::GameObject* g) { return g ? g->getComponent<sl::RectTransform>() : nullptr; }
/// Where a point sits in its panel (the points and the banner share one parent); a point
/// without a rect transform stands for the centre.
sl::Vec2 pointOf(const sl::Ref<sl::Transform>& point) {
    sl::Transform* t = point.get();
    sl::RectTransform* r = t ? rectOf(&t->gameObject()) : nullptr;
    return r ? r->anchoredPosition : sl::Vec2(0);
}
/// Slides the banner between two points of its panel in `duration`; `then` at the end. The
/// move works in the panel's own units, so it holds before the first layout of a new panel.
sl::TweenHandle slide(sl::GameObject& banner, sl::Vec2 from, sl::Vec2 to, float duration) {
    // k runs from 0 to 1: from x = -800 to x = 0, k = 0.25 gives -600. The lambda keeps a
    // reference to the banner, so the tween must not run on after that object is gone.
    return sl::Tween::value(banner, 0, 1, duration, [&banner, from, to](float k) {
        if (sl::RectTransform* r = rectOf(&banner)) r->anchoredPosition = from + (to - from) * k;
    });
}
}  // namespace

// Winning 0-based level 3 of 10 with 3 stored gives 4; replaying level 1 with 5 stored keeps 5;
// winning level 9 gives 10, the cap. A level count of 0 or less applies no cap.
int AnimUIWin::UnlockAfterWin(int won, int stored, int levels) {
    int unlock = std::max(stored, won + 1);
    if (levels > 0) unlock = std::min(unlock, levels);
    return std::max(unlock, 0);
}

void AnimUIWin::onEnable() {
    isCountMoney = false;
    // 1. Entrance set-up.
    sl::GameObject* bg = objectOf(BG);
    if (sl::RectTransform* r = rectOf(bg)) r->anchoredPosition = startPosition;
    fade(img2, 0, kFade);
    play(Gacha_Move);
    // 2. The progress is saved as soon as the panel shows.
    SaveProgress();
    // 3. The look the sequence starts from.
    if (sl::RectTransform* r = rectOf(bg)) r->anchoredPosition = pointOf(PointStart);
    setAlpha(BG, 1);
    setAlpha(img1, 1);
    setAlpha(Win, 0);
    setAlpha(btnNext, 0);
    setAlpha(BtnReStart, 0);
    setAlpha(btnReplay, 0);
    for (auto& s : Star) setAlpha(s, 0);
    // Without a banner there is no tween to carry the chain, so the buttons appear at once and the
    // logo and stars are left out.
    if (bg)
        slide(*bg, pointOf(PointStart), pointOf(PointCenter), TimeMove).setDelay(TimeDelay).setOnComplete([this] {
            onCentre();
        });
    else
        ShowButtons();
}

void AnimUIWin::onCentre() {
    fade(img1, 0, kFade);
    sl::GameObject* logo = Logo.get();
    if (!logo) return onLogo();
    // The 0.4 s wait outlasts the 0.2 s fade of img1, so the logo starts to grow after img1 has
    // gone.
    auto tween = sl::Tween::scale(*logo, sl::Vec3(ScaleLogo.x, ScaleLogo.y, 0), TimeScale).setDelay(0.4f);
    if (!animLogo.empty()) tween.setEase(animLogo);
    tween.setOnComplete([this] { onLogo(); });
}

void AnimUIWin::onLogo() {
    fade(img2, 1, kFade);
    fade(Win, 1, 0.1f);
    sl::GameObject* bg = objectOf(BG);
    if (!bg) return onEnd();
    slide(*bg, pointOf(PointCenter), pointOf(PointEnd), TimeMove).setOnComplete([this] { onEnd(); });
}

void AnimUIWin::onEnd() {
    fade(img2, 0, kFade);
    fade(BG, 0, kFade);
    if (Star.empty()) {
        invoke("ShowButtons", kButtonsDelay, [this] { ShowButtons(); });
        return;
    }
    for (size_t i = 0; i < Star.size(); ++i) {
        sl::GameObject* star = objectOf(Star[i]);
        if (!star) continue;
        // Stars start one after another: with a 0.25 s step the third waits 0.5 s and its 0.25 s
        // fade ends at 0.75 s, so with three stars the buttons come after about 1.95 s.
        const float delay = TimeDelayStar * float(i);
        const bool last = i + 1 == Star.size();
        // The star starts at localScale (2.5 by default) and shrinks to ScaleStar (1) while it
        // fades in. Its alpha is set now, not after the delay, so that it stays hidden while it
        // waits.
        star->transform().setLocalScale(localScale);
        sl::Tween::scale(*star, sl::Vec3(ScaleStar, ScaleStar, 1), TimeStar).setDelay(delay).setOnComplete([this] {
            play(GetStar);
        });
        Star[i]->setAlpha(Alpha);
        auto f = sl::Tween::alpha(*star, FadeStar, TimeFadeStar).setDelay(delay);
        if (last)
            f.setOnComplete([this] {
                isCountMoney = true;
                invoke("ShowButtons", kButtonsDelay, [this] { ShowButtons(); });
            });
    }
}

AnimUIWin::Record AnimUIWin::RecordTime(sl::Prefs& prefs, bool story, int level, float time, float author) {
    Record r;
    // Written as !(time > 0) so that NaN is refused along with zero and negative times. A refused
    // call returns an empty record and writes nothing.
    if (level < 0 || !(time > 0) || !std::isfinite(time)) return r;
    StoredKeys::Float best = story ? StoredKeys::BestTimeGT(level) : StoredKeys::BestTimeMega(level);
    StoredKeys::Int medal = story ? StoredKeys::MedalGT(level) : StoredKeys::MedalMega(level);
    // A damaged value must not hide a real time: a best time that is not a time counts as none.
    float before = best.readClamped(prefs, 0.0f, 1e6f);
    // A stored 0 means no time yet. With 60 stored, a run of 50 gives 50 and a run of 70 keeps 60.
    r.bestTime = before > 0 && before <= time ? before : time;
    // The comparison uses the unclamped value: a best time that stands causes no write, while a
    // damaged one is overwritten.
    if (r.bestTime != best.read(prefs)) best.write(prefs, r.bestTime);
    const int had = medal.readClamped(prefs, Medals::kNone, Medals::kGoldMedal);
    // Taking the larger value works because medals rise from kNone to kGoldMedal, so a slower run
    // cannot take a medal away.
    r.medal = std::max(had, Medals::MedalFor(time, author));
    if (r.medal != medal.read(prefs)) medal.write(prefs, r.medal);
    return r;
}

void AnimUIWin::SaveProgress() {
    sl::Prefs& prefs = engine().prefs();
    GameManager& manager = GameManager::Instance(scene());
    int unlocked = 0;
    bool firstWin = false;
    const bool story = Config::GAMEMODE == GameMode::StoryMode;
    const int won = story ? StoredKeys::CurrentLevelGT.read(prefs) : StoredKeys::CurrentLevelMegaramp.read(prefs);
    if (MissionSmash* race = Config::MySmash.get()) {
        const RacingLine* line = race->gameObject().getComponent<RacingLine>();
        RecordTime(prefs, story, won, race->currentTime, line ? line->authorTime : 0);
    }
    if (story) {
        StoredKeys::WinLevelGT.write(prefs, 1);
        const int before = StoredKeys::UnlockLevelGT.read(prefs);
        unlocked = UnlockAfterWin(won, before, manager.maxLevelGT);
        // Level 3 won with 3 stored goes to 4 and counts as a first win; won again, 4 stays 4 and
        // it does not.
        firstWin = unlocked > before;
        StoredKeys::UnlockLevelGT.write(prefs, unlocked);
    } else {
        StoredKeys::WinLevelMega.write(prefs, 1);
        const int before = StoredKeys::UnlockLevelMegramp.read(prefs);
        unlocked = UnlockAfterWin(won, before, manager.maxLevelRamp);
        firstWin = unlocked > before;
        StoredKeys::UnlockLevelMegramp.write(prefs, unlocked);
    }
    // This one save covers RecordTime's writes too, since that method does not save by itself.
    prefs.save();
    // A level won for the first time opens the next one: that is the achievement.
    if (firstWin)
        if (ManageDialog* dialog = Config::MyManageDialog.get()) dialog->showAchievement();
}

// The next button goes by the level just won, not by the unlock index: of 10 levels, winning level
// 8 offers the next one and winning level 9 hides the button.
void AnimUIWin::ShowButtons() {
    sl::Prefs& prefs = engine().prefs();
    GameManager& manager = GameManager::Instance(scene());
    const bool story = Config::GAMEMODE == GameMode::StoryMode;
    const int won = story ? StoredKeys::CurrentLevelGT.read(prefs) : StoredKeys::CurrentLevelMegaramp.read(prefs);
    const int levels = story ? manager.maxLevelGT : manager.maxLevelRamp;
    // A next level exists only below the last one.
    if (won + 1 < levels) {
        if (sl::GameObject* next = objectOf(btnNext)) next->setActive(true);
        fade(btnNext, 1, kFade);
    } else if (sl::GameObject* next = objectOf(btnNext)) {
        next->setActive(false);
    }
    fade(BtnReStart, 1, kFade);
    // REPLAY only when there is a stored run to watch (a data directory that cannot be written
    // keeps none).
    if (sl::GameObject* replay = objectOf(btnReplay)) {
        MissionSmash* race = Config::MySmash.get();
        RaceGhost* ghost = race ? race->raceGhost.get() : nullptr;
        // The disk is asked only when there is a ghost; the && also keeps a null ghost from being
        // used for its key.
        const bool stored =
            ghost && std::filesystem::exists(RaceGhost::LastRunPath(engine().device().dataDir(), ghost->LevelKey()));
        replay->setActive(stored);
        if (stored) fade(btnReplay, 1, kFade);
    }
}

SL_REGISTER_COMPONENT(AnimUIWin) {
    using A = AnimUIWin;
    t.field("PointStart", &A::PointStart)
        .field("PointCenter", &A::PointCenter)
        .field("PointEnd", &A::PointEnd)
        .field("img1", &A::img1)
        .field("img2", &A::img2)
        .field("Logo", &A::Logo)
        .field("BG", &A::BG)
        .field("Win", &A::Win)
        .field("animLogo", &A::animLogo)
        .field("Star", &A::Star)
        .field("ScaleLogo", &A::ScaleLogo)
        .field("TimeMove", &A::TimeMove)
        .field("TimeScale", &A::TimeScale)
        .field("TimeDelay", &A::TimeDelay)
        .field("endMoney", &A::endMoney)
        .field("GrowthRate", &A::GrowthRate)
        .field("btnNext", &A::btnNext)
        .field("BtnReStart", &A::BtnReStart)
        .field("btnReplay", &A::btnReplay)
        .field("isCountMoney", &A::isCountMoney)
        .field("localScale", &A::localScale)
        .field("ScaleStar", &A::ScaleStar)
        .field("TimeStar", &A::TimeStar)
        .field("TimeDelayStar", &A::TimeDelayStar)
        .field("Alpha", &A::Alpha)
        .field("FadeStar", &A::FadeStar)
        .field("TimeFadeStar", &A::TimeFadeStar)
        .field("Gacha_Move", &A::Gacha_Move)
        .field("GetStar", &A::GetStar)
        .field("startPosition", &A::startPosition);
}
