#pragma once
// The win panel: a banner slides to the centre, the logo grows, the banner leaves, the stars
// pop in one by one and then the next-level and restart buttons fade in. When it is shown it
// saves the level progress of the won level.
#include <vector>

#include "engine/core/Curve.h"
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class AudioSource;
class Prefs;
class CanvasGroup;
class GameObject;
class Transform;
}  // namespace sl

class AnimUIWin : public sl::Behaviour {
public:
    sl::Ref<sl::Transform> PointStart, PointCenter, PointEnd;
    sl::Ref<sl::CanvasGroup> img1, img2;
    sl::Ref<sl::GameObject> Logo;
    sl::Ref<sl::CanvasGroup> BG, Win;
    sl::Curve animLogo;
    std::vector<sl::Ref<sl::CanvasGroup>> Star;
    sl::Vec2 ScaleLogo{1, 1};
    float TimeMove = 0.35f, TimeScale = 0.3f, TimeDelay = 0.1f;
    int endMoney = 0, GrowthRate = 0;
    sl::Ref<sl::CanvasGroup> btnNext, BtnReStart;
    sl::Ref<sl::CanvasGroup> btnReplay;  // shown with the others when the run was stored
    bool isCountMoney = false;
    sl::Vec3 localScale{2.5f, 2.5f, 1};
    float ScaleStar = 1, TimeStar = 0.25f, TimeDelayStar = 0.25f, Alpha = 0, FadeStar = 1,
          TimeFadeStar = 0.25f;
    sl::Ref<sl::AudioSource> Gacha_Move, GetStar;
    sl::Vec2 startPosition{0, 0};

    /// The unlock index stored after winning level `won` (0-based) when `stored` was the
    /// unlock index before, with `levels` levels in the ladder: never lower than before, and at
    /// most the level count (the value that says the last level is won too).
    static int UnlockAfterWin(int won, int stored, int levels);

    /// What a win leaves stored for its level.
    struct Record {
        float bestTime = 0;
        int medal = 0;
    };
    /// Keeps the level's best time ("BestTimeGT"/"BestTimeMega" N) and best medal
    /// ("MedalGT"/"MedalMega" N) after a win in `time` seconds on a level of author time
    /// `author`; never worse than what was stored.
    static Record RecordTime(sl::Prefs& prefs, bool story, int level, float time, float author);

    void onEnable() override;
    /// Stores the won level's progress (story or free mode).
    void SaveProgress();
    void ShowButtons();

private:
    void onCentre();
    void onLogo();
    void onEnd();
};
