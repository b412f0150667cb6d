#pragma once
// The menu's panels: the main menu with its 3D model, the options, and the two level grids.
// It keeps the options toggles (mute all, left-hand layout, green blood, unpersonalised
// adverts), opens the store page for a rating and quits the game. Escape goes back one panel.
// The menu music is the scene's SceneMusic, which resumes it where the last scene left it.
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class AudioSource;
class GameObject;
class Toggle;
class UiImage;
}  // namespace sl

class Menu46 : public sl::Behaviour {
public:
    sl::Ref<sl::GameObject> AvtUser;  // the avatar and coin corner
    sl::Ref<sl::GameObject> BtnBack, BtnSetting;
    sl::Ref<sl::GameObject> uiMenu, uiOption;
    sl::Ref<sl::GameObject> SelectMega, SelectGT;  // the ramp and story level grids
    sl::Ref<sl::UiImage> background;
    sl::Ref<sl::Toggle> optSound, optLefthand, optGreenBlood;
    float AdSizeI6 = 0;
    sl::Ref<sl::AudioSource> audioClic;
    std::string StepDraw;  // the panel shown
    sl::Ref<sl::GameObject> my3DModel;
    bool showRate = false;
    bool HaveToRefreshAdsBackscreen = false;

    /// The store page of this game.
    static std::string RateUrl();

    void awake() override;
    void start() override;
    void update() override;
    void onApplicationPause(bool paused) override;

    void SelectUi(const std::string& ui);

    // Button and toggle handlers.
    void onClickOption();
    void onClickFreeMode();
    void onClickGTMode();
    void onClickBack();
    void onClickQuitYes();
    void onClickQuitNo();
    void onClickQuitRate();
    void onClickOptionSound();
    void onClickOptionLefthand();
    void onClickGreenBlood();
    void onClickAdUnpersonalised(int yes);

private:
    void clic();
    void openGrid(const char* ui);
};
