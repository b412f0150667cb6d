#pragma once
// The pause dialog: resume, restart, the settings (steering scheme, quality, hand) applied at
// once, and the exits to the garage, the menu and the level again. During a race, REPLAY keeps
// the run so far as the level's last run and watches it. Opened by its button, the back key and
// the application losing focus.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class GameObject;
class Slider;
class Text;
class Toggle;
class UiImage;
}  // namespace sl
class ManageGUI;
class ManageQuality;

class PauseGui : public sl::Behaviour {
public:
    sl::Ref<ManageGUI> myGui;
    sl::Ref<ManageQuality> myQuality;
    sl::Ref<sl::Text> textQuality;
    sl::Ref<sl::Text> textControl;
    sl::Ref<sl::GameObject> btRetryingMission;
    sl::Ref<sl::GameObject> btReplay;  // shown while a race is under way
    sl::Ref<sl::UiImage> imgCtrlButton, imgCtrlWheel, imgCtrlGyro;
    std::string ctrlButton1, ctrlButton2, ctrlWheel1, ctrlWheel2, ctrlGyro1, ctrlGyro2;  // sprites
    sl::Ref<sl::Toggle> optLefthand;
    sl::Ref<sl::Slider> sliderQuality;

    /// The quality level (-1, 0, 1) a slider value selects.
    static int QualityForSlider(float v);
    static const char* QualityLabel(int quality);

    void awake() override;
    void update() override;

    /// Pauses, or resumes when paused, by the current step.
    void askForPause();
    void InitPauseDiag();
    void onClick_Resume();
    void onClick_Restart();
    /// Keeps the run so far (up to the pause) as the level's last run and watches it.
    void onClick_Replay();
    void onClick_ControlGyro();
    void onClick_ControlButton();
    void onClick_ControlWheel();
    void onClick_Quality(float v);
    void onClickOptionLefthand(bool on);
    void onClickSetting();
    void onClickBackSetting();
    void onClickGara();
    void onClick_Garage();
    void onClickQuit();
    void onClick_Home();
    void onClick_UseRetry();
    void onClick_UserRetry_Strory();

private:
    /// Applies scheme 0, 1 or 2 to the sprites, label and pads; stores "pad" when it changed.
    void applyScheme(int mode);
    void leaveFor(const char* scene, bool resumeAudio);
    bool syncing_ = false;  // the widgets are being set from the state: their events are ignored
    int appliedScheme_ = -2;
};
