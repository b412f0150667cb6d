#pragma once
// Placed in every scene. The first one created in the process fills Config from the screen
// and the stored settings and spawns the process-wide "ThirdParty" object; every one records
// the kind of scene and, in race scenes that ask for it, spawns the player's car.
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "game/core/Config.h"

class StartUp : public sl::Behaviour {
public:
    SceneEnum Scene = SceneEnum::Game;  // kind of this scene
    bool initCAR = false;               // in a Game scene, spawn the selected car
    int GAMEMODE = -1;                  // the mode a game scene runs (0 free, 1 story); -1 leaves it

    /// Where the player's car appears in the race scenes.
    static constexpr sl::Vec3 kCarSpawn{-319.0f, 41.0f, -985.0f};
    /// Highest car number ("car/SmashCar" 0..10).
    static constexpr int kLastCar = 10;

    void awake() override;

    /// Screen flags, virtual screen and control scale from the pixel size and dots per inch.
    static void ComputeScreenMetrics(int width, int height, float dpi);

private:
    void InitialiseProcess();
    void LoadSettings();
    void SpawnThirdParty();
    void SpawnPlayerCar();
};
