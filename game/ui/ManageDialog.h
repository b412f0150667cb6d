#pragma once
// The dialog manager on a game scene's canvas: it switches the panels that cover the game
// (pause, end of race, mission loading, low frame rate; the victory and failure overlays),
// draws the speed and level-time read-outs, shows the get-in-car button, runs the replay
// buttons and schedules the achievement popup.
#include <functional>
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class EngineContext;
class GameObject;
class Text;
class Transform;
}  // namespace sl
class LoadingMissionGui;
class LostGui;
class PauseGui;
class PlayerMove;

class ManageDialog : public sl::Behaviour {
public:
    sl::Ref<sl::GameObject> Canvas;    // the dialog canvas
    sl::Ref<sl::GameObject> CanvasUI;  // the in-game HUD canvas
    sl::Ref<sl::GameObject> PauseUI;
    sl::Ref<sl::GameObject> SettingUI;
    sl::Ref<sl::GameObject> LostUI;
    sl::Ref<sl::Transform> TargetCoin, StartCoin;
    sl::Ref<sl::GameObject> LoadingMission;
    sl::Ref<sl::GameObject> PauseLowFpsUI;
    sl::Ref<sl::GameObject> Victory;
    sl::Ref<sl::GameObject> Waster;
    sl::Ref<sl::GameObject> Bling;
    sl::Ref<LostGui> myLostGui;
    sl::Ref<LoadingMissionGui> myLoadingGui;
    bool activeAchievement = false;
    sl::Ref<sl::Text> SpeedText;
    sl::Ref<sl::Text> TimePlay;
    sl::Ref<PauseGui> pauseMenu;
    sl::Ref<sl::GameObject> GetInCar;
    sl::Ref<sl::GameObject> LR;
    sl::Ref<sl::GameObject> Controll;
    int currentStatusInterrractCar = -1;
    sl::Ref<PlayerMove> playerMove;
    bool isReplay = false;
    bool isReadyTime = false;
    float timeRemaining = 0;

    /// The level-time text for `seconds` of level time (shown one second ahead).
    static std::string TimePlayText(float seconds);
    /// The speed read-out for a speed in m/s.
    static std::string SpeedTextFor(float speed);

    void awake() override;
    void start() override;
    void update() override;

    void showPause(bool yes);
    void showPauseLowFps(bool yes);
    void showLost(bool yes);
    void showLoadingMission(bool yes);
    void GetInOutCarUI(int status);
    void OnClickGetOutCar();
    void ResetStatusInterractCar();
    void showAchievement();
    void ShowAchievmentNow();
    void hideAchievment();
    void OnCickPauseBT();
    void OnCickGarageBT();
    void OnCickGarageBTGTMODE();
    /// Runs `then` after the advert request for `placement` (at once when no scheduler).
    static void ShowAdThen(sl::EngineContext& engine, const std::string& placement, std::function<void()> then);
    /// The replay both replay buttons end in.
    void Replay();
    /// Hides the camera's win effect and the victory and failure overlays.
    void ClearWinEffects();

private:
    void switchPanels(const sl::Ref<sl::GameObject>& own, bool yes);
};
