/*
 * Finds out from the stored data whether a gift is due, shows the ladder and pays the chosen day.
 * HaveToShowDailyBonus has to come first: it loads the day numbers and the ladder day into the
 * fields that the click handlers later write back. OnClickTake pays, moves the ladder on and ends
 * in OnClickClose, which stores the day and saves. Closing without taking also uses up the day,
 * but leaves the ladder where it was.
 */
#include "game/ui/DailyBonus.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "game/core/Config.h"
#include "game/core/StoredKeys.h"
#include "game/missions/FreeModeManager.h"

namespace {
constexpr double kEpoch2015 = 1420070400.0;  // 1 January 2015 00:00 UTC
constexpr int kLastDay = 7;
}  // namespace

int DailyBonus::DayNumber(double unixSeconds) {
    // Floor puts a moment just before the epoch on day -1, not 0; 90000 s after it is 1.04 days,
    // so day 1. The clamp keeps the value in int range, outside which the cast would be undefined.
    const double days = std::floor((unixSeconds - kEpoch2015) / 86400.0);
    return int(std::clamp(days, -2147483648.0, 2147483647.0));
}

void DailyBonus::RequestIn(sl::Scene& scene) {
    if (DailyBonus* bonus = scene.findObjectOfType<DailyBonus>()) bonus->HaveToShowDailyBonus();
}

void DailyBonus::awake() {
    if (sl::GameObject* p = panel.get()) p->setActive(false);
}

void DailyBonus::start() {
    if (showAfterStart >= 0) invoke("HaveToShowDailyBonus", showAfterStart, [this] { HaveToShowDailyBonus(); });
}

void DailyBonus::HaveToShowDailyBonus() {
    sl::Prefs& prefs = engine().prefs();
    lastTime = StoredKeys::lastdailybonus.read(prefs);
    currentTime = DayNumber(engine().time().utcNow());
    currentDay = StoredKeys::dailybonus.readClamped(prefs, 1, kLastDay);
    // Only a later day: with the clock set back, the last close still counts.
    ShowDailyBonus(currentTime > lastTime);
}

void DailyBonus::ShowDailyBonus(bool yes) {
    if (sl::GameObject* p = panel.get()) p->setActive(yes);
    if (!yes) return;
    for (int d = 1; d <= int(allBT.size()); ++d) ActiveBT(d, d == currentDay);
}

void DailyBonus::ActiveBT(int day, bool yes) {
    const size_t i = size_t(day - 1);
    // For day 0 the index above has wrapped to a huge value; this return keeps it from being used.
    if (day < 1) return;
    if (i < allBT.size())
        if (sl::Button* b = allBT[i].get()) b->interactable = yes;
    if (i < allBTimg.size())
        if (sl::UiImage* img = allBTimg[i].get()) img->color = yes ? colorBlue : colorGris;
}

void DailyBonus::OnClickTake(int day) {
    sl::Prefs& prefs = engine().prefs();
    if (day >= 1 && day <= kLastDay) {
        // Saturates instead of wrapping: a balance near the top stays at the top.
        const long long coins = std::min<long long>(2147483647LL, (long long)Config::COINS + day * 1000LL);
        Config::COINS = int(coins);
        StoredKeys::coins.write(prefs, Config::COINS);
    }
    // From day 3 the ladder goes to 4; from day 7 the smaller of 8 and 7 keeps it at 7.
    StoredKeys::dailybonus.write(prefs, std::min(currentDay + 1, kLastDay));
    OnClickClose();
}

void DailyBonus::OnClickClose() {
    sl::Prefs& prefs = engine().prefs();
    // Stores the day read when the panel was asked for, so a panel left open past midnight UTC
    // does not use up the new day.
    StoredKeys::lastdailybonus.write(prefs, currentTime);
    prefs.save();
    FreeModeManager* freeMode = Config::MyFreeMode.get();
    sl::AudioSource* click = freeMode ? freeMode->audioClic.get() : nullptr;
    if (!click) click = Config::MyAudioClic.get();
    if (click) click->play();
    ShowDailyBonus(false);
}

SL_REGISTER_COMPONENT(DailyBonus) {
    t.field("allBT", &DailyBonus::allBT)
        .field("allBTimg", &DailyBonus::allBTimg)
        .field("colorBlue", &DailyBonus::colorBlue)
        .field("colorGris", &DailyBonus::colorGris)
        .field("panel", &DailyBonus::panel)
        .field("showAfterStart", &DailyBonus::showAfterStart)
        .handler("HaveToShowDailyBonus", &DailyBonus::HaveToShowDailyBonus)
        .handler("OnClickTake", &DailyBonus::OnClickTake)
        .handler("OnClickClose", &DailyBonus::OnClickClose);
}
