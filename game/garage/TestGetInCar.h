#pragma once
// The free-mode car pick-up: the player walks among the parked cars, the get-in panel shows
// at the car in reach (which becomes the selected car), and getting in hides the other cars,
// runs the 3-2-1-GO countdown and hands back the driving controls. It also activates the ramp
// level chosen in the menu, or the next one after a win. Registered as Config::TestGetInCar.
#include <string>
#include <vector>

#include "engine/core/Curve.h"
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class GameObject;
class Text;
class Transform;
}  // namespace sl

class CarInfoSmash;

class TestGetInCar : public sl::Behaviour {
public:
    static constexpr float kCountdownWait = 0.8f;  // get-in to the countdown pieces
    static constexpr float kControlsBack = 5.0f;   // countdown start to the controls

    sl::Ref<CarInfoSmash> currentCar;
    std::string Step;
    int currentStatusInterrractCar = -1;
    sl::Ref<sl::GameObject> GetInCar;  // the get-in panel
    sl::Ref<sl::GameObject> Cam1, Cam2;
    std::vector<sl::Ref<sl::GameObject>> AllCars;
    sl::Ref<sl::Text> TextCoin1, TextCoin2;
    std::vector<sl::Ref<sl::GameObject>> LevelMega;
    int CurrentLevel = 0;
    int LevelUnlock = 0;
    sl::Ref<sl::Transform> CenterPoin;
    sl::Ref<sl::GameObject> Number_3a, Number_3b, Number_2a, Number_2b, Number_1a, Number_1b, Go_1, Go_2;
    sl::Ref<sl::GameObject> a;  // hidden during the countdown
    sl::Curve ease = sl::Curve::linear(0, 0, 1, 1);
    // State a test reads: the car got into, and the countdown pieces that have arrived.
    sl::Ref<CarInfoSmash> carInUse;
    int piecesArrived = 0;
    bool countdownRunning = false;

    void awake() override;
    void start() override;
    void update() override;

    /// The parked car in reach, or none; called every frame by the on-foot interaction.
    void InterractWithCar(CarInfoSmash* item);
    void OnClickGetInCar();
    void OnClickGetOutCar();
    void onClick_Next();
    void GetInOutCarUI(int status);

private:
    void SetStep(const std::string& step);
    void RunCountdown();
    void Arrive(sl::GameObject* piece, bool last);
    void ShowCoins();

    sl::Vec2 pieceStart_[8]{};
    bool pieceStartKnown_ = false;
};
