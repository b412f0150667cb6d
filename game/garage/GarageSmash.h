#pragma once
// The garage's step controller, on the garage camera: the main, customisation and character
// steps with their camera moves back to a remembered pose, the garage music, the plate shown
// on the car, the background load of free mode, the character respawn and the back key.
// InGara switches it off while the character corner is open. Registered as Config::garageSmash.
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
class Material;
class Texture;
class Transform;
class UiImage;
}  // namespace sl

class CarInfoSmash;
class CarManager;
class SceneMusic;

class GarageSmash : public sl::Behaviour {
public:
    static constexpr float kPi = 3.1415927f;
    static constexpr float kLoadWait = 3.8f;  // seconds the loading panel shows at least

    std::vector<sl::Ref<CarManager>> allCars;  // by car number, for the character's spawn
    std::shared_ptr<sl::Material> materialPlate;
    std::vector<std::shared_ptr<sl::Texture>> texturePlates;  // 0..7 used
    std::string Step, StepCustom, StepCharacter;
    sl::Ref<CarInfoSmash> currentCar;
    sl::Ref<sl::AudioSource> audioClic;
    sl::Ref<SceneMusic> music;  // the garage music
    double TimeFirstLaunch = 0;
    float countViewMove = kPi;
    float SpeedCamMove = 4.5f;
    sl::Vec3 startPos{0}, returnPos{0};
    sl::Quat startRot{1, 0, 0, 0}, returnRot{1, 0, 0, 0};
    sl::Vec3 normalCam{0};
    int StepLoading = 0;  // 0 idle, 1 loading, 2 ready
    float countWait2Sec = 0;
    /// The pending background load of free mode (shared by every instance).
    static inline std::shared_ptr<sl::AsyncLoad> loadingLevel;
    // The loading panel: shown while loading, its bar follows the load, its play button
    // appears once the scene is ready.
    sl::Ref<sl::GameObject> LoadingPanel, BtnPlay;
    sl::Ref<sl::UiImage> LoadingBar;

    void awake() override;
    void onEnable() override;
    void onApplicationPause(bool paused) override;
    void update() override;
    void lateUpdate() override;

    void SelectUI(const std::string& step);
    void SelectCustomUI(const std::string& step, bool forceCanvasActivateNow);
    void SelectCharacterUI(const std::string& step);

    void OnClickLoading();
    void OnClickPlay();
    void OnClickPlayAbort();
    void OnClickMenu();
    void OnClickPaint();
    void OnClickCharacter();
    void OnClickTire();
    void OnClickPlate();
    void OnClickMusic();
    void OnClickPainter();
    void OnClickBack();
    void OnClickBackCharacter();
    void OnClickLeaderboard();
    void OnClickAchivement();
    void OnClickResetPlayerPref();
    void OnClickUnlock();
    void InterractWithCar(CarInfoSmash* item);
    void ChangePlate(int plate);
    void PlayMusicBackground(bool yes);
    void InstanceCharacter();

private:
    void PlayClick();
    void HideControls();
    void CapturePose();
    void DriveCamera();
    void ForgetLoad();
};
