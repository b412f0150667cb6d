#pragma once
// The garage carousel: browse the cars one at a time, see their stats on bars, buy one with
// the "Coin" balance, select the one to drive; the car and character tabs, the garage door to
// the character corner and the camera move there and back. Registered as Config::inGara.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"
#include "engine/tween/TweenHandle.h"

namespace sl {
class Animator;
class AudioSource;
class GameObject;
class Text;
class Transform;
class UiImage;
class UiSprite;
}  // namespace sl

class CarManager;
class GarageOrbitCamera;
class GarageSmash;

class InGara : public sl::Behaviour {
public:
    static constexpr float kPi = 3.1415927f;

    sl::Ref<sl::Transform> mainCamera;
    sl::Ref<sl::GameObject> BtnBuyCar, BtnSelectCar;
    std::shared_ptr<sl::UiSprite> Select_On, Select_Off;  // "select" / "selected"
    sl::Ref<sl::Text> TextSelect;                          // label on the select button
    sl::Ref<sl::Text> TextUnlock;                          // price
    sl::Ref<sl::Text> TextCoin;                            // stored "Coin"
    sl::Ref<sl::Text> TextNameCar;                         // name and rank of the shown car
    sl::Ref<sl::GameObject> PopUpGetCoin;
    std::vector<sl::Ref<sl::UiImage>> UiIndexCar;  // bars: speed, power, brake, drift
    std::vector<sl::Ref<sl::Text>> TextIndexCar;   // their numbers
    sl::Ref<sl::GameObject> BtnLeft, BtnRight;
    sl::Ref<sl::Animator> Door;  // states "IdleDoor", "DoorGara", "CloseDoorGara"
    sl::Ref<sl::UiImage> BtnCar, BtnCharacter;
    std::shared_ptr<sl::UiSprite> Car_On, Car_Off, Character_On, Character_Off;
    sl::Ref<sl::GameObject> Car, Character, LRCar, CanvasCharacter, UIInforCar;
    std::vector<sl::Ref<sl::GameObject>> Carlist;  // display object per position
    std::vector<sl::Ref<CarManager>> IndexList;    // car entry per position
    int activeObjectIdx = 0;
    int currentCar = 0;
    int CarSelect = 0;
    int bought = 0;
    std::string StepCharacter;
    sl::Ref<sl::Transform> CustumView_Character, CustumView_CharacterLook;
    sl::Ref<GarageOrbitCamera> mouseOrbitScript;
    sl::Ref<GarageSmash> garageSmash;
    float countViewMove = kPi;
    float SpeedCamMove = 4.5f;
    sl::Vec3 viewStartPos{0}, viewReturnPos{0};
    sl::Quat viewStartRot{1, 0, 0, 0}, viewReturnRot{1, 0, 0, 0};
    sl::Ref<sl::AudioSource> FxAudio;

    void awake() override;
    void update() override;
    void lateUpdate() override;

    void Left();
    void Right();
    /// 1: the car tab, 2: the character corner; other values do nothing.
    void Pick(int index);
    void ButtonBackMenu();
    /// Refreshes price, buy/select buttons and stats bars for the car shown.
    void ChangeIndexCar();
    void BuyCar();
    void GetCoin();
    void ExitPopup();
    void SelectCar();
    /// "Chooser" (character corner) or "Back" (cars).
    void SelectCharacterUI(const std::string& step);

    /// Whether the shown car may be driven: free from the start or bought.
    bool ShownCarOwned() const;

private:
    void Browse(int delta);
    void ShowCar();
    void PlayClick();
    CarManager* Shown() const;
    int Last() const;

    std::vector<sl::TweenHandle> barTweens_;
};
