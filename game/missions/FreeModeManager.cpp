/*
 * Runs the garage scene around two string states, StepCustom for the shops and StepCharacter for
 * the character chooser. Waking registers the manager, spawns the character and then asks the
 * camera to focus on it. Opening a shop stores the camera's current pose and asks for player
 * control to be taken away; lateUpdate() then blends from that pose to one that frames the
 * pick-up's current car. The daily bonus looks at the same two steps to decide whether the player
 * is free to see it.
 */
#include "game/missions/FreeModeManager.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Registry.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UiSystem.h"
#include "game/camera/CameraMove.h"
#include "game/character/Character.h"
#include "game/core/Config.h"
#include "game/core/GameManager.h"
#include "game/core/SceneMusic.h"
#include "game/core/StoredKeys.h"
#include "game/garage/CarInfoSmash.h"
#include "game/garage/CarLook.h"
#include "game/garage/TestGetInCar.h"
#include "game/garage/FirstLaunch.h"
#include "game/ui/DailyBonus.h"

// The character is spawned before the camera is told to focus on it. Both steps are empty strings
// unless content sets them, and ShowDailyBonus() would take an empty StepCustom for an open shop,
// so selecting "None" brings them to a neutral value and hides the shop lists.
void FreeModeManager::awake() {
    Config::MyFreeMode = this;
    if (!audioClic) audioClic = Config::MyAudioClic;
    InstanceCharacter();
    if (CameraMove* cam = gameObject().getComponent<CameraMove>())
        cam->ChangeControlFocus(PlayerControlEnum::Character, true);
    SelectCustomUI("None", false);
    SelectCharacterUI("None");
    backwardUp = glm::normalize(sl::Vec3(0, 0.25881904f, -1));
    TimeFirstLaunch = FirstLaunch::Ensure(engine());
}

// The first bonus attempt comes one second after the start; from then on ShowDailyBonus()
// reschedules itself while it is blocked.
void FreeModeManager::start() {
    invoke("ShowDailyBonus", 1.0f, [this] { ShowDailyBonus(); });
}

// The pause is a listener-wide setting rather than one of a single source, so it is lifted before
// the music is asked to play.
void FreeModeManager::onEnable() {
    sl::AudioListener::setPaused(false);
    PlayMusicBackground(true);
}

// Only the return from the background matters here: with muteAll set, the listener is paused again
// so the game stays silent.
void FreeModeManager::onApplicationPause(bool paused) {
    if (!paused && Config::muteAll) sl::AudioListener::setPaused(true);
}

// Looks the click sound up again if awake() ran before Config::MyAudioClic was set; without any
// source the click is simply silent.
void FreeModeManager::PlayClick() {
    if (!audioClic) audioClic = Config::MyAudioClic;
    if (sl::AudioSource* a = audioClic.get()) a->play();
}

// Starts a new camera glide: the present pose becomes the blend's start and the counter returns to
// 0. If a step changed without this call, the camera would jump, because the counter would still
// stand at the end of the last glide.
void FreeModeManager::CapturePose() {
    viewStartPos = transform().position();
    viewStartRot = transform().rotation();
    countViewMove = 0;
}

// Spawns the character, either in place of the present one or, when there is none, at the spawn
// point of the stored car. The character id is read from the stored settings on each call, so
// calling this again after a new choice swaps the character on the spot.
void FreeModeManager::InstanceCharacter() {
    // Set ahead of the early returns below, so the step reads as not ready even when no character
    // could be spawned.
    Config::Step = Config::stepInGameButNotReady;
    sl::Vec3 position{0};
    float yaw = 0;
    if (sl::GameObject* old = Config::MyCharacterGO.get()) {
        position = old->transform().position();
        yaw = old->transform().eulerAngles().y;
        // Position and yaw have to be copied before this call, since the old object is gone after
        // it.
        scene().destroyImmediate(*old);
    } else {
        // An empty list must stop here, because the clamp below would get an upper bound of -1.
        // With five cars the range is 0 to 4, so a stored id of 9 gives car 4.
        if (allCars.empty()) {
            sl::Log::warning("FreeModeManager: no parked cars; the character is not spawned");
            return;
        }
        // Clamped to the cars there are, not to a fixed count.
        int c = StoredKeys::carId.readClamped(engine().prefs(), 0, int(allCars.size()) - 1);
        CarInfoSmash* car = allCars[size_t(c)].get();
        sl::Transform* spawn = car ? car->Spawn.get() : nullptr;
        if (!spawn) {
            sl::Log::warning("FreeModeManager: parked car " + std::to_string(c) + " has no spawn point");
            return;
        }
        position = spawn->position();
        yaw = spawn->eulerAngles().y;
    }
    GameManager& gm = GameManager::Instance(scene());
    int n = int(gm.listCharacterMenu.size());
    // An empty character list still has character 0.
    int id = n > 0 ? StoredKeys::charId.readClamped(engine().prefs(), 0, n - 1) : 0;
    Character::Spawn(engine(), id, position, yaw);
}

// Moves the shops to another step. Asking for the current step does nothing, so a repeated click
// does not restart the camera glide. The unnamed second argument has no effect.
void FreeModeManager::SelectCustomUI(const std::string& step, bool) {
    if (step == StepCustom) return;
    // This tests the step being left, so it must run before StepCustom is overwritten. It brings
    // back the scene music that entering the radio list stopped.
    if (StepCustom == "Music") PlayMusicBackground(true);
    StepCustom = step;
    CapturePose();
    // "None" and "Back" match no entry, so either of them hides all four lists.
    for (auto [ui, shown] : {std::pair{TireUI.get(), step == "Tire"}, std::pair{PlateUI.get(), step == "Plate"},
                             std::pair{MusicUI.get(), step == "Music"},
                             std::pair{PaintUI.get(), step == "Paint"}})
        if (ui) ui->setActive(shown);
    // The get-in panel and its shop buttons make way for a list, and come back with BACK while
    // the car is still in reach.
    if (TestGetInCar* pickUp = Config::TestGetInCar.get(); pickUp && step != "None")
        if (sl::GameObject* panel = pickUp->GetInCar.get())
            panel->setActive(step == "Back" && pickUp->Step == "Interract");
    // "None" takes neither branch and leaves the control focus as it was, which is why awake() can
    // set the focus first.
    if (step == "Back") {
        // Out of the shops the player walks again.
        if (CameraMove* cam = gameObject().getComponent<CameraMove>())
            cam->ChangeControlFocus(PlayerControlEnum::Character, true);
    } else if (step != "None") {
        if (sl::AudioSource* a = audioViewMove.get()) a->play();
        // lateUpdate() moves the camera only while Config::PlayerControl is None, so a shop view
        // needs the focus taken off the character.
        if (CameraMove* cam = gameObject().getComponent<CameraMove>())
            cam->ChangeControlFocus(PlayerControlEnum::None, true);
    }
    // The views turn with the car they frame (the paint view with its stand when it has one).
    CarInfoSmash* car = CustomCar();
    // Without a current car the views keep their own yaw, as if the car pointed along yaw 0.
    const float carYaw = car ? car->transform().eulerAngles().y : 0;
    if (step == "Paint") {
        // With the default paint view and a stand turned by 90 degrees, the yaw becomes 135 + 90 =
        // 225.
        float yaw = CustomArmature ? CustomArmature->eulerAngles().y : carYaw;
        rotateView = {CustumView_Paint.x, CustumView_Paint.y + yaw, CustumView_Paint.z};
    } else if (step == "Tire" || step == "Plate" || step == "Music") {
        // Only the yaw follows the car: the default tire view on a car turned by 90 degrees gives
        // -120 + 90 = -30, so the wheels are seen from the same side however the car is parked.
        const sl::Vec3& v = step == "Tire" ? CustumView_Tire : step == "Plate" ? CustumView_Plate : CustumView_Music;
        rotateView = {v.x, v.y + carYaw, v.z};
    }
    if (step == "Tire" || step == "Plate") {
        PlayClick();
    } else if (step == "Music") {
        PlayClick();
        PlayMusicBackground(false);
    }
}

// The chooser's counterpart of SelectCustomUI(), which also ignores a repeat of the current step.
// Both entering and leaving the chooser play the Fade prefab, and a prefab that fails to load is
// skipped.
void FreeModeManager::SelectCharacterUI(const std::string& step) {
    if (step == StepCharacter) return;
    StepCharacter = step;
    CapturePose();
    if (step != "None") {
        if (sl::AudioSource* a = audioViewMove.get()) a->play();
        if (CameraMove* cam = gameObject().getComponent<CameraMove>())
            cam->ChangeControlFocus(PlayerControlEnum::None, true);
    }
    if (step == "Chooser" || step == "Back")
        if (auto fade = engine().resources().load("Fade")) sl::instantiate(scene(), *fade);
}

void FreeModeManager::OnClickPainter() { SelectCustomUI("Paint", false); }
void FreeModeManager::OnClickTire() { SelectCustomUI("Tire", false); }
void FreeModeManager::OnClickPlate() { SelectCustomUI("Plate", false); }
void FreeModeManager::OnClickMusic() { SelectCustomUI("Music", false); }
void FreeModeManager::OnClickBack() { SelectCustomUI("Back", false); }

// The respawn comes first and reads the stored character id, so the chosen character already
// stands in the old one's place when the step changes.
void FreeModeManager::OnClickBackCharacter() {
    InstanceCharacter();
    SelectCharacterUI("Back");
}

// Adds pitch x and yaw y in degrees. minAngle holds the pitch limits, the lower in its x and the
// upper in its y, so with the defaults a view at pitch 8 turned by 10 stops at 15 instead of 18.
// The yaw is not limited.
void FreeModeManager::RotateView(float x, float y) {
    rotateView += sl::Vec3(x, y, 0);
    rotateView.x = std::clamp(rotateView.x, minAngle.x, minAngle.y);
}

void FreeModeManager::OnClickTurnView(float degrees) {
    PlayClick();
    RotateView(0, degrees);
}

void FreeModeManager::PlayMusicBackground(bool yes) {
    if (SceneMusic* m = music.get()) m->PlayMusicBackground(yes);
}

void FreeModeManager::showToast(const std::string& msg) {
    // Each message restarts this countdown, which update() runs down to exactly 0.
    countToast = 4;
    // The in-game toast widget is not part of this scene yet; the device toast shows it.
    engine().device().showToast(msg);
}

// Returns null when there is no pick-up or it has no current car, so callers must check the
// result.
CarInfoSmash* FreeModeManager::CustomCar() const {
    TestGetInCar* pickUp = Config::TestGetInCar.get();
    return pickUp ? pickUp->currentCar.get() : nullptr;
}

// Looks at a point above the car that is also shifted along the view's own right, then steps back
// along the view direction. For a car at the origin, a zero view, distance 4.8, height 0.8 and
// side 1, the aim is (1, 0.8, 0) and the camera stands at (1, 0.8, -4.8), which leaves the car
// left of centre.
void FreeModeManager::CustomViewPose(const sl::Vec3& carPosition, const sl::Vec3& view, float distance,
                                     float height, float side, sl::Vec3& position, sl::Quat& rotation) {
    rotation = sl::quatFromEuler(view);
    const sl::Vec3 aim = carPosition + sl::Vec3(0, height, 0) + rotation * sl::Vec3(side, 0, 0);
    position = aim + rotation * sl::Vec3(0, 0, -distance);
}

void FreeModeManager::lateUpdate() {
    // A customisation view glides from where the camera was to the car it frames, in
    // 1/SpeedCamMove x pi seconds; leaving it hands the camera back to the follow view,
    // which brings it back to the character.
    const bool custom = StepCustom == "Paint" || StepCustom == "Tire" || StepCustom == "Plate" ||
                        StepCustom == "Music";
    // Both tests are needed: StepCustom may still name a shop while the control focus lies
    // elsewhere, and then this method must not touch the camera.
    if (!custom || Config::PlayerControl != PlayerControlEnum::None) return;
    CarInfoSmash* car = CustomCar();
    if (!car) return;
    // The paint step keeps its touches for the brush.
    if (StepCustom != "Paint") DragView();
    // The counter runs from 0 to pi, so the blend eases from 0 through 0.5 at the halfway mark to
    // 1. At a speed of 4.5 that takes about 0.7 seconds. The cap matters, because past pi the
    // cosine would swing the camera back towards its starting pose.
    countViewMove = std::min(3.1415927f, countViewMove + time().deltaTime() * SpeedCamMove);
    const float blend = 0.5f - 0.5f * std::cos(countViewMove);
    sl::Vec3 position;
    sl::Quat rotation;
    const bool plate = StepCustom == "Plate", paint = StepCustom == "Paint";
    const float distance = plate ? distancePlateView : paint ? distancePaintView : distanceCustomCar;
    CustomViewPose(car->transform().position(), rotateView, distance, plate ? heightPlateView : heightCustomCar,
                   paint ? 0 : sideCustomCar, position, rotation);
    // Once the glide is over the blend stays at 1 and the pose is still worked out each frame, so
    // a drag or a button turn shows at once without a new glide.
    transform().setPositionAndRotation(glm::mix(viewStartPos, position, blend),
                                       glm::slerp(viewStartRot, rotation, blend));
}

// At the default factor of 0.1, a sideways movement of 100 turns the yaw by 10 degrees, and a
// vertical one asks for 10 degrees of pitch, which RotateView() then limits.
void FreeModeManager::DragView() {
    sl::Vec2 d{0, 0};
    if (!drag_.update(input(), engine().system<sl::UiSystem>(), d)) return;
    // As the garage's orbit: sideways turns the view round the car, up lowers it.
    RotateView(-d.y * TOUCH_SCALE_FACTOR, d.x * TOUCH_SCALE_FACTOR);
}

void FreeModeManager::update() {
    if (countToast > 0) {
        countToast -= time().deltaTime();
        if (countToast <= 0) countToast = 0;
    }
    if (input().getKeyDown("escape")) OnClickMenu();
}

// Reached from the scene's button and from the escape key in update(), so the pause has to be
// undone here, before the scene change is requested.
void FreeModeManager::OnClickMenu() {
    PlayMusicBackground(false);
    // Leaving from the pause dialog: the menu starts unpaused.
    if (Config::Step == Config::stepPause) {
        time().setTimeScale(1);
        Config::Step = Config::LastStep;
    }
    GameManager::Instance(scene()).LoadScene("Menu");
}

void FreeModeManager::OnClickPlay() { PlayMusicBackground(false); }
void FreeModeManager::OnClickLeaderboard() { PlayClick(); }
void FreeModeManager::OnClickAchivement() { PlayClick(); }
void FreeModeManager::OnClickResetPlayerPref() { StoredKeys::DeleteAll(engine().prefs()); }
// The plate shop's choice shows on every car's plates (one plate material for all cars).
void FreeModeManager::ChangePlate(int plate) { CarLook::ShowPlate(engine(), plate); }
void FreeModeManager::InterractWithCar(CarInfoSmash*) {}
void FreeModeManager::CustomMenuDisableBT(bool) {}
void FreeModeManager::OnClickPaint() {}
void FreeModeManager::OnClickUnlock() {}
void FreeModeManager::UpdateInfoCar() {}
// Each blocked call schedules one more in half a second, and the chain ends with the first call
// that gets through. "Back" counts as being on foot for the shops, while for the character step
// only "Chooser" blocks the panel.
void FreeModeManager::ShowDailyBonus() {
    // The gift panel covers the whole screen: it waits until the player is back on foot, out of
    // the shops, the paint menu and the character chooser, rather than trapping them there.
    const bool inMenu = (StepCustom != "None" && StepCustom != "Back") || StepCharacter == "Chooser";
    if (inMenu || Config::SCENE != SceneEnum::Garage) {
        invoke("ShowDailyBonus", 0.5f, [this] { ShowDailyBonus(); });
        return;
    }
    DailyBonus::RequestIn(scene());
}

// Content and scene buttons refer to these strings, so a renamed member must keep its registered
// name. audioClic is not listed; it is filled from Config::MyAudioClic instead.
SL_REGISTER_COMPONENT(FreeModeManager) {
    t.field("allCars", &FreeModeManager::allCars)
        .field("CustomArmature", &FreeModeManager::CustomArmature)
        .field("CustumView_Paint", &FreeModeManager::CustumView_Paint)
        .field("CustumView_Tire", &FreeModeManager::CustumView_Tire)
        .field("CustumView_Plate", &FreeModeManager::CustumView_Plate)
        .field("CustumView_Music", &FreeModeManager::CustumView_Music)
        .field("heightCustomCar", &FreeModeManager::heightCustomCar)
        .field("sideCustomCar", &FreeModeManager::sideCustomCar)
        .field("distancePlateView", &FreeModeManager::distancePlateView)
        .field("heightPlateView", &FreeModeManager::heightPlateView)
        .field("distancePaintView", &FreeModeManager::distancePaintView)
        .field("audioViewMove", &FreeModeManager::audioViewMove)
        .field("music", &FreeModeManager::music)
        .field("StepCustom", &FreeModeManager::StepCustom)
        .field("StepCharacter", &FreeModeManager::StepCharacter)
        .field("TireUI", &FreeModeManager::TireUI)
        .field("PlateUI", &FreeModeManager::PlateUI)
        .field("MusicUI", &FreeModeManager::MusicUI)
        .field("PaintUI", &FreeModeManager::PaintUI)
        .field("TimeFirstLaunch", &FreeModeManager::TimeFirstLaunch)
        .field("SpeedCamMove", &FreeModeManager::SpeedCamMove)
        .field("distanceCustomCar", &FreeModeManager::distanceCustomCar)
        .field("rotateView", &FreeModeManager::rotateView)
        .field("minAngle", &FreeModeManager::minAngle)
        .field("TOUCH_SCALE_FACTOR", &FreeModeManager::TOUCH_SCALE_FACTOR)
        .field("countToast", &FreeModeManager::countToast)
        .state("StepCustom", &FreeModeManager::StepCustom)
        .state("StepCharacter", &FreeModeManager::StepCharacter)
        .state("countToast", &FreeModeManager::countToast)
        .state("countViewMove", &FreeModeManager::countViewMove)
        .handler("OnClickPainter", &FreeModeManager::OnClickPainter)
        .handler("OnClickTire", &FreeModeManager::OnClickTire)
        .handler("OnClickPlate", &FreeModeManager::OnClickPlate)
        .handler("OnClickMusic", &FreeModeManager::OnClickMusic)
        .handler("OnClickBack", &FreeModeManager::OnClickBack)
        .handler("OnClickBackCharacter", &FreeModeManager::OnClickBackCharacter)
        .handler("OnClickTurnView", &FreeModeManager::OnClickTurnView)
        .handler("OnClickMenu", &FreeModeManager::OnClickMenu)
        .handler("OnClickPlay", &FreeModeManager::OnClickPlay)
        .handler("OnClickLeaderboard", &FreeModeManager::OnClickLeaderboard)
        .handler("OnClickAchivement", &FreeModeManager::OnClickAchivement)
        .handler("OnClickResetPlayerPref", &FreeModeManager::OnClickResetPlayerPref)
        .handler("ChangePlate", &FreeModeManager::ChangePlate)
        .handler("CustomMenuDisableBT", &FreeModeManager::CustomMenuDisableBT)
        .handler("OnClickPaint", &FreeModeManager::OnClickPaint)
        .handler("OnClickUnlock", &FreeModeManager::OnClickUnlock)
        .handler("UpdateInfoCar", &FreeModeManager::UpdateInfoCar)
        .handler("ShowDailyBonus", &FreeModeManager::ShowDailyBonus);
}
