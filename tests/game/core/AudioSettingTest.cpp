// The sound settings panel: first-use defaults, stored volumes on later runs, the sliders and
// the steering-scheme buttons.
#include "tests/game/GameTest.h"

#include "engine/audio/AudioSource.h"
#include "engine/content/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSprite.h"
#include "game/core/AudioSetting.h"
#include "game/core/StoredKeys.h"

namespace {

// Builds a settings panel by hand, with two sliders, a music source, a click source shared through
// Config::MyAudioClic and three pairs of scheme sprites, and checks what reaches the sources, the
// sliders and the stored preferences. Each test calls build(), which refills the pointers kept in
// the fixture, and then reads the outcome through them and through StoredKeys. A test that wants
// stored values writes them after relaunch() and before build(), because build() already runs a
// frame.
struct AudioSettingTest : GameTest {
    AudioSettingTest() {
        launch();
        sl::Log::setQuiet(true);
    }
    ~AudioSettingTest() override { sl::Log::setQuiet(false); }

    /// The panel and its sources in a fresh scene of the current launch.
    AudioSetting& build() {
        sl::GameObject& clic = scene().createObject("ThirdParty");
        click = &clic.addComponent<sl::AudioSource>();
        // Neither 0.8 here nor 0.3 for the music equals a first-use default (1.0 and 0.5), so a
        // source that was left alone can be told from one that was set to its default.
        click->setVolume(0.8f);
        // The panel gets no field for this source; it reaches the click through the global, which
        // therefore has to be set before the frame below.
        Config::MyAudioClic = click;
        music = &scene().createObject("Music").addComponent<sl::AudioSource>();
        music->setVolume(0.3f);

        sl::GameObject& go = scene().createObject("Settings");
        panel = &scene().createObject("Panel", &go.transform());
        panel->setActive(false);
        musicSlider = &scene().createObject("Music", &go.transform()).addComponent<sl::Slider>();
        fxSlider = &scene().createObject("Fx", &go.transform()).addComponent<sl::Slider>();
        auto& s = go.addComponent<AudioSetting>();
        s.audioSetting = panel;
        s.BackgroudSlider = musicSlider;
        s.FxSlider = fxSlider;
        s.BackGroudAudio = music;
        // The tuples hold the addresses of the component's own fields, so writing through them
        // fills s itself. Each sprite is a separate object, though all are made from null, which
        // lets the tests tell on from off by pointer.
        for (auto [image, on, off] : {std::tuple{&s.imgCtrlButton, &s.ctrlButton1, &s.ctrlButton2},
                                      std::tuple{&s.imgCtrlWheel, &s.ctrlWheel1, &s.ctrlWheel2},
                                      std::tuple{&s.imgCtrlGyro, &s.ctrlGyro1, &s.ctrlGyro2}}) {
            *image = &scene().createObject("Scheme", &go.transform()).addComponent<sl::UiImage>();
            *on = std::make_shared<sl::UiSprite>(nullptr);
            *off = std::make_shared<sl::UiSprite>(nullptr);
        }
        // The fields are filled only after addComponent() has returned, so the start-up work that
        // the tests look at has to happen in this frame.
        frame();
        return s;
    }

    sl::AudioSource* click = nullptr;
    sl::AudioSource* music = nullptr;
    sl::GameObject* panel = nullptr;
    sl::Slider* musicSlider = nullptr;
    sl::Slider* fxSlider = nullptr;
};

TEST_F(AudioSettingTest, FirstUseStoresDefaultsAndLeavesTheSourcesAlone) {
    build();
    EXPECT_FLOAT_EQ(musicSlider->getValue(), 0.5f);
    EXPECT_FLOAT_EQ(fxSlider->getValue(), 1.0f);
    EXPECT_FLOAT_EQ(StoredKeys::BackGroudAudio.read(prefs()), 0.5f);
    EXPECT_FLOAT_EQ(StoredKeys::FxAudio.read(prefs()), 1.0f);
    // The same -1 is what the next test stores to make the panel take the saved volumes instead of
    // the defaults.
    EXPECT_EQ(StoredKeys::FirsyPlay.read(prefs()), -1);
    EXPECT_FALSE(prefs().hasUnsavedChanges());
    // The sliders show 0.5 and 1.0 while the sources stay at 0.3 and 0.8: first use stores and
    // displays the defaults without applying them.
    EXPECT_FLOAT_EQ(music->volume(), 0.3f);
    EXPECT_FLOAT_EQ(click->volume(), 0.8f);
}

TEST_F(AudioSettingTest, LaterRunsTakeTheStoredVolumesClampedToTheirRange) {
    struct Case {
        float storedMusic, storedFx, music, fx;
    };
    // The second case leaves the range at both ends: 3.0 comes back as 1.0 and -1.0 as 0.0, on the
    // slider and on the source alike.
    for (Case c : {Case{0.2f, 0.7f, 0.2f, 0.7f}, Case{3.0f, -1.0f, 1.0f, 0.0f}}) {
        SCOPED_TRACE(c.storedMusic);
        relaunch();
        prefs().setInt(StoredKeys::FirsyPlay.name(), -1);
        prefs().setFloat(StoredKeys::BackGroudAudio.name(), c.storedMusic);
        prefs().setFloat(StoredKeys::FxAudio.name(), c.storedFx);
        build();
        EXPECT_FLOAT_EQ(musicSlider->getValue(), c.music);
        EXPECT_FLOAT_EQ(fxSlider->getValue(), c.fx);
        EXPECT_FLOAT_EQ(music->volume(), c.music);
        EXPECT_FLOAT_EQ(click->volume(), c.fx) << "the effects source is the shared click";
    }
}

TEST_F(AudioSettingTest, MovingASliderAppliesAndStoresBothVolumes) {
    AudioSetting& s = build();
    // Setting the values without notification leaves the explicit UpdateSound() call as the step
    // under test.
    musicSlider->setValueWithoutNotify(0.25f);
    fxSlider->setValueWithoutNotify(0.6f);
    s.UpdateSound();
    EXPECT_FLOAT_EQ(music->volume(), 0.25f);
    EXPECT_FLOAT_EQ(click->volume(), 0.6f);
    EXPECT_FLOAT_EQ(StoredKeys::BackGroudAudio.read(prefs()), 0.25f);
    EXPECT_FLOAT_EQ(StoredKeys::FxAudio.read(prefs()), 0.6f);
    EXPECT_FALSE(prefs().hasUnsavedChanges());

    // A panel without its music slider still stores the other one and keeps the music as is.
    s.BackgroudSlider = nullptr;
    fxSlider->setValueWithoutNotify(0.1f);
    s.UpdateSound();
    EXPECT_FLOAT_EQ(music->volume(), 0.25f);
    EXPECT_FLOAT_EQ(StoredKeys::BackGroudAudio.read(prefs()), 0.25f);
    EXPECT_FLOAT_EQ(StoredKeys::FxAudio.read(prefs()), 0.1f);
}

TEST_F(AudioSettingTest, SchemeButtonsSelectStoreAndHighlight) {
    struct Case {
        const char* button;
        int padMode;
    };
    AudioSetting& s = build();
    // Comparing shared pointers compares addresses, so this asks whether the image holds that very
    // sprite object.
    auto selected = [](const sl::Ref<sl::UiImage>& image, const std::shared_ptr<sl::UiSprite>& on) {
        return image->sprite == on;
    };
    EXPECT_TRUE(selected(s.imgCtrlButton, s.ctrlButton1)) << "the start shows the scheme in force (1)";
    // The modes run 2, 0, 1 from a start at 1, so each button has to change the mode and none can
    // pass on a leftover value.
    for (Case c : {Case{"onClick_ControlWheel", 2}, Case{"onClick_ControlGyro", 0},
                   Case{"onClick_ControlButton", 1}}) {
        SCOPED_TRACE(c.button);
        const sl::HandlerInfo* handler =
            sl::ComponentRegistry::instance().find(typeid(AudioSetting))->handler(c.button);
        ASSERT_NE(handler, nullptr);
        handler->call(s, {});  // by name, as the buttons call it
        EXPECT_EQ(Config::PadMode, c.padMode);
        EXPECT_EQ(StoredKeys::pad.read(prefs()), c.padMode);
        EXPECT_FALSE(prefs().hasUnsavedChanges());
        EXPECT_EQ(selected(s.imgCtrlButton, s.ctrlButton1), c.padMode == 1);
        EXPECT_EQ(selected(s.imgCtrlWheel, s.ctrlWheel1), c.padMode == 2);
        EXPECT_EQ(selected(s.imgCtrlGyro, s.ctrlGyro1), c.padMode == 0);
        // An unselected image must hold its off sprite, not merely something other than the on
        // sprite; the wheel stands for all three here.
        EXPECT_EQ(selected(s.imgCtrlWheel, s.ctrlWheel2), c.padMode != 2);
    }
}

TEST_F(AudioSettingTest, OpenAndBackShowAndHideThePanel) {
    AudioSetting& s = build();
    s.onClickSetting();
    EXPECT_TRUE(panel->activeSelf());
    s.onClickBack();
    EXPECT_FALSE(panel->activeSelf());
}

}  // namespace
