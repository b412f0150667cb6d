#pragma once
// The story levels of "GT": every level is a scene object of its own, all inactive. The
// manager opens the level chosen in the menu, or the next one after a win, shows the coin
// balance, plays the 3-2-1-GO intro in which pairs of pieces fly to the centre of the screen,
// and then lets the level time start. Its next-level button reloads the scene after an advert.
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class AudioSource;
class GameObject;
class Text;
class Transform;
}  // namespace sl

class StoryModeManager : public sl::Behaviour {
public:
    std::vector<sl::Ref<sl::GameObject>> LevelGT;  // one per story level, from 0
    int CurrentLevel = 0;
    int LevelUnlock = 0;  // set by the win panel: CurrentLevel + 1 after a win
    sl::Ref<sl::GameObject> Controller;  // the driving controls, shown at start
    std::string Step;
    sl::Ref<sl::Text> TextCoin1, TextCoin2;
    sl::Ref<sl::Transform> CenterPoin;  // where the intro pieces meet
    sl::Ref<sl::Transform> Number_1a, Number_1b, Number_2a, Number_2b, Number_3a, Number_3b, Go_1, Go_2;
    sl::Ref<sl::GameObject> a;  // hidden during the intro, shown at its end
    int ease = 0;               // easing type of the intro moves
    sl::Ref<sl::AudioSource> number1, number2, number3, Go;

    /// Seconds from the scene's start to the intro, and from the intro's start to each pair.
    static constexpr float kIntroDelay = 0.8f;
    static constexpr float kMoveTime = 1;

    /// The level index the scene opens with these stored values, clamped to `count` levels.
    static int LevelToOpen(int winLevel, int unlockLevel, int currentLevel, int count);

    void awake() override;
    void start() override;
    void update() override;

    /// The intro: each pair moves to the centre one second after the one before.
    void TweenStart();
    /// The next-level button of the win panel.
    void onClick_Next();

    bool introDone() const { return introDone_; }

private:
    void showCoins();
    void introEnd();

    bool introDone_ = false;
};
