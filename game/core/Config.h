#pragma once
// The one process-wide game state: coins and respawns, the player's settings mirrored from
// stored settings, the screen metrics, the game-flow codes and a registry of the single
// behaviour of each kind in the running scene. Plain static fields, read and written in place
// on the main thread; readers poll them every frame or physics step.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/scene/Object.h"

namespace sl {
class AudioSource;
class DumpHooks;
class GameObject;
class ReplaySession;
}  // namespace sl

// Registry targets. Each registers itself at creation; a destroyed one reads as absent.
class BloodController;
class CameraMove;
class CarInfoSmash;
class CarManager;
class CarPhysics;
class Character;
class CheckpointSmash;
class ControlSettings;
class FreeModeManager;
class GarageSmash;
class HomeMenu;
class InGara;
class ManageDialog;
class ManageGUI;
class ManageMission;
class MissionSmash;
class StoryModeManager;
class TestGetInCar;
class Toast;

/// What the player controls now.
enum class PlayerControlEnum : int32_t { Car = 0, Character = 1, Ragdoll = 2, None = 3 };
/// FreeMode: the ramp levels; StoryMode: the timed levels.
enum class GameMode : int32_t { FreeMode = 0, StoryMode = 1 };
/// Kind of scene running: a race scene, or one where the player walks among parked cars.
enum class SceneEnum : int32_t { Game = 0, Garage = 1 };
/// Driving a picked car (Start) or out of it (Stop).
enum class StatusGame : int32_t { Start = 0, Stop = 1 };

class Config {
public:
    // ---- Step codes (Step, LastStep). Unentered codes keep their numbers for the checks.
    static constexpr int stepRotation = 0;
    static constexpr int stepInGame = 1;
    static constexpr int stepFin = 2;
    static constexpr int stepPause = 3;
    static constexpr int stepSlowMotion = 4;
    static constexpr int stepInGameButNotReady = 5;
    static constexpr int stepFinFailed = 6;
    static constexpr int stepIntroCam = 7;
    static constexpr int stepLoadingMission = 8;
    static constexpr int stepWinMission = 9;
    static constexpr int stepRefuel = 10;
    static constexpr int stepShowMissions = 11;
    static constexpr int stepPauseLowFps = 33;

    // ---- Mission step codes (MissionStep).
    static constexpr int mstepNone = 0;
    static constexpr int mstepInGame = 1;
    static constexpr int mstepEnd = 2;

    // ---- Touch phase codes: the status of a touch widget.
    static constexpr int touchNone = 0;
    static constexpr int touchDown = 1;
    static constexpr int touchMove = 2;
    static constexpr int touchUpIn = 3;
    static constexpr int touchUpOut = 4;
    static constexpr int touchUp = 5;

    // ---- Progress and economy
    static inline int COINS = 0;  // mirrors stored "coins"
    static inline int STARS = 0;  // respawn stock, mirrors stored "stars"

    // ---- Settings mirrored from stored settings at start-up
    static inline bool leftHand = true;
    static inline bool greenBlood = false;
    static inline int PadMode = 1;  // 0 tilt, 1 buttons, 2 steering wheel
    static inline int Quality = 0;  // -1 lowest, 0 low, 1 high
    static inline bool muteAll = false;
    static inline bool muteMusic = false;
    static inline int AdUnpersonalised = -1;  // -1 not chosen, 0 personalised, 1 unpersonalised
    static inline bool checkLowFps = true;
    static inline int constLowFps = 25;

    // ---- Screen metrics, written once at start-up
    static inline float screenDPI = 1;
    static inline bool Tablette = false;
    static inline bool MiniTablette = false;
    static inline bool Mini = false;
    static inline float FictifWidth = 800;
    static inline float FictifHeight = 480;
    static inline float WidthRatio = 1;
    static inline float TwoPi = 6.2831855f;

    // ---- Game flow
    static inline int Step = stepRotation;
    static inline int LastStep = stepRotation;
    static inline int MissionStep = mstepNone;
    static inline PlayerControlEnum PlayerControl = PlayerControlEnum::Car;
    static inline SceneEnum SCENE = SceneEnum::Game;
    static inline GameMode GAMEMODE = GameMode::FreeMode;
    static inline bool isInitailzed = false;
    static inline StatusGame STATUS = StatusGame::Start;
    static inline bool LostDirectShow = false;
    static inline bool StatOnce = false;
    static inline bool DEBUG = false;
    static inline float AudioTime = 0;
    static inline float SpeedAdjust = 4;
    static inline std::string BundleID = "com.stuntline.game";  // the store identifier

    // ---- Registry of the running scene's behaviours (weak: absent once destroyed)
    static inline sl::Ref<CarPhysics> MyPlayer;
    static inline sl::Ref<Character> MyCharacter;
    static inline sl::Ref<sl::GameObject> MyCharacterGO;
    static inline sl::Ref<BloodController> MyBlood;
    static inline sl::Ref<sl::GameObject> AllControl;
    static inline sl::Ref<ManageGUI> MyGUI;
    static inline sl::Ref<ControlSettings> MyControlSetting;
    static inline sl::Ref<ManageDialog> MyManageDialog;
    static inline sl::Ref<MissionSmash> MySmash;
    static inline sl::Ref<ManageMission> myMissionManager;
    static inline sl::Ref<CheckpointSmash> checkpointSmash;
    static inline sl::Ref<FreeModeManager> MyFreeMode;
    static inline sl::Ref<StoryModeManager> storyModeManager;
    static inline sl::Ref<CameraMove> cameraMove;
    static inline sl::Ref<HomeMenu> homeMenu;
    static inline sl::Ref<GarageSmash> garageSmash;
    static inline sl::Ref<InGara> inGara;
    static inline sl::Ref<CarManager> carManager;
    static inline sl::Ref<CarInfoSmash> carInfoSmash;
    static inline sl::Ref<Toast> myToast;
    static inline sl::Ref<::TestGetInCar> TestGetInCar;  // field named after its type
    static inline sl::Ref<sl::AudioSource> MyAudioClic;

    /// Puts every field back to its process-start value (tests and tools that run the game
    /// more than once in one process; the game itself never calls it).
    static void restoreDefaults();
    /// Lists every field under "config" in the dumps of the engine that owns `hooks`.
    static void addToDump(sl::DumpHooks& hooks);
    /// Every field's value now, as a call that puts them all back.
    static std::function<void()> save();
    /// A replay watched in the game starts from the start values and gives the live ones back.
    static void keepAcrossReplays(sl::ReplaySession& replays);
};
