#pragma once
// The free-mode scene's manager, on its camera: it spawns the on-foot character beside the
// selected parked car and points the camera at it, records the first launch, owns the scene
// music, offers the shops a 4-second message line, keeps the customisation and character
// steps, and answers the back key with the menu. Registered as Config::MyFreeMode.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"
#include "game/controls/ScreenDrag.h"

namespace sl {
class AudioSource;
class GameObject;
class Transform;
}  // namespace sl

class CarInfoSmash;
class SceneMusic;

class FreeModeManager : public sl::Behaviour {
public:
    std::vector<sl::Ref<CarInfoSmash>> allCars;  // by car number
    sl::Ref<sl::Transform> CustomArmature;
    sl::Vec3 CustumView_Paint{0, 135, 0};
    // The other shops' views of the car (pitch, yaw from behind the car, roll): the wheels from
    // the front right, the rear plate from behind, the car's right side for the radio (the
    // character stands at the driver's door, on the left).
    sl::Vec3 CustumView_Tire{8, -120, 0};
    sl::Vec3 CustumView_Plate{6, 20, 0};
    sl::Vec3 CustumView_Music{8, -90, 0};
    float heightCustomCar = 0.8f;  // the view aims this far above the car's origin
    float sideCustomCar = 1.0f;    // and this far to the view's right, leaving the car clear of the lists
    float distancePlateView = 5.0f;  // the plate view comes closer and lower, to the rear plate
    float heightPlateView = 0.6f;
    // The paint view is centred between the tool panel and the colour wheel, and closer, so
    // the finger lands on a car that fills the middle of the screen.
    float distancePaintView = 4.8f;
    sl::Ref<sl::AudioSource> audioViewMove;
    sl::Ref<SceneMusic> music;
    std::string StepCustom, StepCharacter;
    // The shop lists, each shown only in its customisation step.
    sl::Ref<sl::GameObject> TireUI, PlateUI, MusicUI, PaintUI;
    sl::Ref<sl::AudioSource> audioClic;
    double TimeFirstLaunch = 0;
    float countViewMove = 3.1415927f;
    float SpeedCamMove = 4.5f;
    sl::Vec3 viewStartPos{0};
    sl::Quat viewStartRot{1, 0, 0, 0};
    sl::Vec3 backwardUp{0};
    float distanceCustomCar = 4.8f;
    sl::Vec3 rotateView{0, 45, 0};
    sl::Vec2 minAngle{-10, 15};
    float TOUCH_SCALE_FACTOR = 0.1f;
    float countToast = 0;

    void awake() override;
    void start() override;
    void onEnable() override;
    void onApplicationPause(bool paused) override;
    void update() override;
    void lateUpdate() override;

    void InstanceCharacter();
    void SelectCustomUI(const std::string& step, bool forceCanvasActivateNow);
    void SelectCharacterUI(const std::string& step);
    void OnClickPainter();
    void OnClickTire();
    void OnClickPlate();
    void OnClickMusic();
    void OnClickBack();
    void OnClickBackCharacter();
    void RotateView(float x, float y);
    /// A button's turn of the custom view by `degrees` of yaw (the paint view, whose drags
    /// are the brush's).
    void OnClickTurnView(float degrees);
    void PlayMusicBackground(bool yes);
    void showToast(const std::string& msg);
    void OnClickMenu();
    void OnClickPlay();
    void OnClickLeaderboard();
    void OnClickAchivement();
    void OnClickResetPlayerPref();
    // Accepted and without effect: other screens and the scene call them.
    void ChangePlate(int plate);
    void InterractWithCar(CarInfoSmash* item);
    void CustomMenuDisableBT(bool disable);
    void OnClickPaint();
    void OnClickUnlock();
    void UpdateInfoCar();
    void ShowDailyBonus();

    /// The camera pose that frames the car of a customisation view (`rotateView`).
    static void CustomViewPose(const sl::Vec3& carPosition, const sl::Vec3& view, float distance,
                               float height, float side, sl::Vec3& position, sl::Quat& rotation);

private:
    void PlayClick();
    void CapturePose();
    /// The parked car the shops and the paint menu work on (the pick-up's current car).
    CarInfoSmash* CustomCar() const;
    /// In a shop view, a drag (one finger or the mouse, not begun on a widget) turns the view.
    void DragView();

    ScreenDrag drag_;
};
