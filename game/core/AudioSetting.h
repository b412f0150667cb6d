#pragma once
// The sound settings panel: music and effects volume sliders (stored), and the three buttons
// that pick the car's steering scheme (stored; used from the next scene on).
#include <memory>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class AudioSource;
class GameObject;
class Prefs;
class Slider;
class UiImage;
class UiSprite;
}  // namespace sl

class AudioSetting : public sl::Behaviour {
public:
    static constexpr float kFirstMusicVolume = 0.5f;
    static constexpr float kFirstFxVolume = 1.0f;

    sl::Ref<sl::GameObject> audioSetting;  // the panel
    sl::Ref<sl::Slider> BackgroudSlider;   // music volume 0..1
    sl::Ref<sl::Slider> FxSlider;          // effects volume 0..1
    sl::Ref<sl::AudioSource> BackGroudAudio;
    sl::Ref<sl::AudioSource> FxAudio;      // the shared click sound, taken at start
    // One image per scheme, with its selected (1) and unselected (2) sprite.
    sl::Ref<sl::UiImage> imgCtrlButton, imgCtrlWheel, imgCtrlGyro;
    std::shared_ptr<sl::UiSprite> ctrlButton1, ctrlButton2;
    std::shared_ptr<sl::UiSprite> ctrlWheel1, ctrlWheel2;
    std::shared_ptr<sl::UiSprite> ctrlGyro1, ctrlGyro2;

    void start() override;

    /// The stored music and effects volumes, or their first-use values before the panel has
    /// ever stored them (what every music and effects source starts at).
    static float StoredMusicVolume(const sl::Prefs& prefs);
    static float StoredFxVolume(const sl::Prefs& prefs);

    /// Applies both sliders to their sources and stores them.
    void UpdateSound();
    void onClickSetting();
    void onClickBack();
    void onClick_ControlButton();  // scheme 1
    void onClick_ControlWheel();   // scheme 2
    void onClick_ControlGyro();    // scheme 0

private:
    void SelectScheme(int padMode);
    void ShowScheme(int padMode);
    void PlayClick();
};
