/*
 * Runs a settings panel whose two volume sliders and three control buttons write straight to the
 * preference store, with no separate confirm step. start() fills the sliders from the store or
 * from the first-use constants, and sets the flag that makes stored volumes count, so it has to
 * run before UpdateSound(). From then on a slider change goes from slider to source to store,
 * while a scheme button updates the sprites, Config::PadMode and the store. References are checked
 * at each use, so a panel lacking some widgets still works with the rest.
 */
#include "game/core/AudioSetting.h"

#include "engine/audio/AudioSource.h"
#include "engine/content/Registry.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSprite.h"
#include "game/core/Config.h"
#include "game/core/StoredKeys.h"

namespace {

void setSlider(const sl::Ref<sl::Slider>& slider, float value) {
    // Quietly: moving a slider from code must not store it back as a player's choice.
    if (auto* s = slider.get()) s->setValueWithoutNotify(value);
}

/// The source's volume follows the slider; a missing slider or source changes nothing.
void applySlider(const sl::Ref<sl::Slider>& slider, const sl::Ref<sl::AudioSource>& source) {
    if (slider && source) source->setVolume(slider->getValue());
}

/// Stores the slider's value under `key`; nothing without a slider.
void storeSlider(const sl::Ref<sl::Slider>& slider, const StoredKeys::Float& key, sl::Prefs& prefs) {
    if (slider) key.write(prefs, slider->getValue());
}

// Skips only a missing image; a null sprite is assigned as it is.
void setSprite(const sl::Ref<sl::UiImage>& image, const std::shared_ptr<sl::UiSprite>& sprite) {
    if (auto* i = image.get()) i->sprite = sprite;
}

}  // namespace

float AudioSetting::StoredMusicVolume(const sl::Prefs& prefs) {
    if (StoredKeys::FirsyPlay.read(prefs) == 0) return kFirstMusicVolume;
    return StoredKeys::BackGroudAudio.readClamped(prefs, 0.0f, 1.0f);
}

float AudioSetting::StoredFxVolume(const sl::Prefs& prefs) {
    if (StoredKeys::FirsyPlay.read(prefs) == 0) return kFirstFxVolume;
    return StoredKeys::FxAudio.readClamped(prefs, 0.0f, 1.0f);
}

void AudioSetting::start() {
    FxAudio = Config::MyAudioClic;
    // A panel in a prefab cannot point at the scene's music: it is the object named "Music".
    if (!BackGroudAudio)
        if (sl::GameObject* music = scene().find("Music")) BackGroudAudio = music->getComponent<sl::AudioSource>();
    sl::Prefs& prefs = engine().prefs();
    if (StoredKeys::FirsyPlay.read(prefs) != 0) {
        // The sliders are set first because applySlider() takes the volume from the slider, not
        // from the store.
        setSlider(BackgroudSlider, StoredKeys::BackGroudAudio.readClamped(prefs, 0.0f, 1.0f));
        setSlider(FxSlider, StoredKeys::FxAudio.readClamped(prefs, 0.0f, 1.0f));
        applySlider(BackgroudSlider, BackGroudAudio);
        applySlider(FxSlider, FxAudio);
    } else {
        // First use: default volumes on the sliders and in the store; the sources keep their
        // volume until a slider moves.
        setSlider(BackgroudSlider, kFirstMusicVolume);
        setSlider(FxSlider, kFirstFxVolume);
        StoredKeys::BackGroudAudio.write(prefs, kFirstMusicVolume);
        StoredKeys::FxAudio.write(prefs, kFirstFxVolume);
        // A non-zero flag makes later starts and both Stored...Volume() functions read the store
        // instead of the constants, so it is written together with the two volumes it vouches for.
        StoredKeys::FirsyPlay.write(prefs, -1);
        prefs.save();
    }
    ShowScheme(Config::PadMode);
}

// Handles both sliders whichever one moved: at 0.3 and 0.8, both sources are set and both values
// stored again. FirsyPlay is not written here; were it still 0, readers would ignore these values.
void AudioSetting::UpdateSound() {
    applySlider(BackgroudSlider, BackGroudAudio);
    applySlider(FxSlider, FxAudio);
    sl::Prefs& prefs = engine().prefs();
    storeSlider(BackgroudSlider, StoredKeys::BackGroudAudio, prefs);
    storeSlider(FxSlider, StoredKeys::FxAudio, prefs);
    prefs.save();
}

void AudioSetting::onClickSetting() {
    if (auto* panel = audioSetting.get()) panel->setActive(true);
    PlayClick();
}

// Closing saves nothing, as UpdateSound() and SelectScheme() save at each change.
void AudioSetting::onClickBack() {
    if (auto* panel = audioSetting.get()) panel->setActive(false);
    PlayClick();
}

void AudioSetting::onClick_ControlButton() { SelectScheme(1); }
void AudioSetting::onClick_ControlWheel() { SelectScheme(2); }
void AudioSetting::onClick_ControlGyro() { SelectScheme(0); }

void AudioSetting::SelectScheme(int padMode) {
    ShowScheme(padMode);
    Config::PadMode = padMode;
    sl::Prefs& prefs = engine().prefs();
    StoredKeys::pad.write(prefs, padMode);
    prefs.save();
}

// For 0, 1 or 2 exactly one image gets its selected sprite: 2 gives ctrlWheel1, ctrlButton2 and
// ctrlGyro2. Another value leaves all three unselected.
void AudioSetting::ShowScheme(int padMode) {
    setSprite(imgCtrlButton, padMode == 1 ? ctrlButton1 : ctrlButton2);
    setSprite(imgCtrlWheel, padMode == 2 ? ctrlWheel1 : ctrlWheel2);
    setSprite(imgCtrlGyro, padMode == 0 ? ctrlGyro1 : ctrlGyro2);
}

void AudioSetting::PlayClick() {
    if (auto* click = Config::MyAudioClic.get()) click->play();
}

// FxAudio has no entry; start() assigns it from Config::MyAudioClic.
SL_REGISTER_COMPONENT(AudioSetting) {
    t.field("audioSetting", &AudioSetting::audioSetting)
        .field("BackgroudSlider", &AudioSetting::BackgroudSlider)
        .field("FxSlider", &AudioSetting::FxSlider)
        .field("BackGroudAudio", &AudioSetting::BackGroudAudio)
        .field("imgCtrlButton", &AudioSetting::imgCtrlButton)
        .field("imgCtrlWheel", &AudioSetting::imgCtrlWheel)
        .field("imgCtrlGyro", &AudioSetting::imgCtrlGyro)
        .field("ctrlButton1", &AudioSetting::ctrlButton1)
        .field("ctrlButton2", &AudioSetting::ctrlButton2)
        .field("ctrlWheel1", &AudioSetting::ctrlWheel1)
        .field("ctrlWheel2", &AudioSetting::ctrlWheel2)
        .field("ctrlGyro1", &AudioSetting::ctrlGyro1)
        .field("ctrlGyro2", &AudioSetting::ctrlGyro2)
        .handler("UpdateSound", &AudioSetting::UpdateSound)
        .handler("onClickSetting", &AudioSetting::onClickSetting)
        .handler("onClickBack", &AudioSetting::onClickBack)
        .handler("onClick_ControlButton", &AudioSetting::onClick_ControlButton)
        .handler("onClick_ControlWheel", &AudioSetting::onClick_ControlWheel)
        .handler("onClick_ControlGyro", &AudioSetting::onClick_ControlGyro);
}
