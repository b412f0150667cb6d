#pragma once
// The two level ladders of the menu: the free-mode ramp levels and the story levels. It
// builds each grid from the game manager's level count, locks and labels the buttons from the
// stored unlock values, shows the "SERIES" progress and the coin balance, and starts a chosen
// level with a background load of its scene.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class AsyncLoad;
class AudioSource;
class GameObject;
class Text;
class Transform;
}  // namespace sl
class ItemLevels;

enum class STATUSMENU : int { HomeMenu = 0, Selectlevels = 1 };

class HomeMenu : public sl::Behaviour {
public:
    int LevelFreeUnlock = 0;
    int MaxLevelFree = 0;
    int LevelStoryUnlock = 0;
    int MaxlevelStory = 0;
    int StepWin = 0;    // mirrored into "WinLevelMega"
    int StepWinGT = 0;  // mirrored into "WinLevelGT"
    // Lock overlay and star label i belong to the button of level i + 1.
    std::vector<sl::Ref<sl::GameObject>> LockLevel, LockLevelGT;
    std::vector<sl::Ref<sl::Text>> TextStarRamp, TextStarGT;
    int LevelNumMega = 1;
    int LevelNumGT = 1;
    sl::Ref<sl::Text> TextLevelGT, TextLevelRamp;  // "SERIES" progress
    sl::Ref<sl::Text> TextCoin;
    sl::Ref<sl::GameObject> ImageBG;
    sl::Ref<sl::GameObject> Loading;
    STATUSMENU StatusMenu = STATUSMENU::HomeMenu;
    sl::Ref<sl::AudioSource> audioClic;

    // Where the level buttons go and what they are made from. Buttons are named "BtLevel" +
    // index and filled into the lock and star lists above.
    sl::Ref<sl::Transform> GridRamp, GridGT;
    std::string LevelButton = "ui/LevelButton";

    /// The pending background load of a level scene (one for the whole game).
    static inline std::shared_ptr<sl::AsyncLoad> loadingLevel;

    /// The tint of a medal's icon on a level button (transparent for none).
    static sl::Color MedalColor(int medal);

    void awake() override;
    void update() override;

    // Button handlers.
    void Garage();
    void FreeMode();
    void StoryMode();
    void LoadLevelsMegaramp(int Levelindex);
    void LoadLevelsGT(int Levelindex);

    /// The "SERIES" label for unlock value `unlock` of `count` levels; empty past the count
    /// (the label then keeps its text).
    static std::string SeriesText(int unlock, int count);
    /// Whether a level load has started and not finished.
    static bool LoadPending();

private:
    /// The level's best time and medal on its button (children "Best" and "Medal").
    void ShowRecord(sl::GameObject& button, bool story, int level);
    void buildGrid(const sl::Ref<sl::Transform>& grid, int count, bool story);
    void applyUnlock(std::vector<sl::Ref<sl::GameObject>>& locks, std::vector<sl::Ref<sl::Text>>& stars,
                     int unlock, int count, int storedStars);
    void loadLevel(bool story, int index);
    sl::Routine WaitForLoad();
    void clic();

    bool requestPending_ = false;  // a level click is in its advert step
};
