#pragma once
// The daily bonus panel: a seven-day ladder of coin gifts (1000 .. 7000 "coins"), one day's
// gift a UTC day. The panel shows only on a later UTC day than the one it was last closed on,
// so setting the clock back grants nothing; day 7 repeats from then on.
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class Button;
class GameObject;
class Scene;
class UiImage;
}  // namespace sl

class DailyBonus : public sl::Behaviour {
public:
    std::vector<sl::Ref<sl::Button>> allBT;       // one per day, day 1 first
    std::vector<sl::Ref<sl::UiImage>> allBTimg;   // the buttons' images, same order
    sl::Color colorBlue{0.12941177f, 0.49411765f, 0.90588236f, 0.8235294f};
    sl::Color colorGris{0.12941177f, 0.49411765f, 0.90588236f, 0.4117647f};
    int lastTime = 0;     // day number of the last close
    int currentTime = 0;  // today's day number
    int currentDay = 1;   // the ladder day that can be taken, 1..7
    sl::Ref<sl::GameObject> panel;  // shown and hidden
    float showAfterStart = -1;      // seconds after the scene starts to ask; < 0: only on request

    void awake() override;
    void start() override;

    void HaveToShowDailyBonus();
    void ShowDailyBonus(bool yes);
    void ActiveBT(int day, bool yes);
    void OnClickTake(int day);
    void OnClickClose();

    /// Whole UTC days from 1 January 2015 00:00 to `unixSeconds`.
    static int DayNumber(double unixSeconds);
    /// Asks the scene's daily bonus, if it has one, whether to show itself (free mode's request).
    static void RequestIn(sl::Scene& scene);
};
