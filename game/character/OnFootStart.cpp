/*
 * Spawns the stored character at the player's car, then sets the control mode, the camera focus
 * and the game step. Without a car it logs a warning and changes none of them.
 */
#include "game/character/OnFootStart.h"

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/scene/EngineContext.h"
#include "game/camera/CameraMove.h"
#include "game/character/Character.h"
#include "game/core/Config.h"
#include "game/core/StoredKeys.h"
#include "game/vehicle/CarPhysics.h"

SL_REGISTER_COMPONENT(OnFootStart) {}

void OnFootStart::start() {
    // At start the cars (and the camera) have registered themselves.
    CarPhysics* car = Config::MyPlayer.get();
    if (!car) {
        sl::Log::warning("OnFootStart: no car in the scene; nobody to walk up to");
        return;
    }
    car->SetDefaultMaxspeed();
    Character* character =
        Character::SpawnAtCar(engine(), StoredKeys::charId.readClamped(engine().prefs(), 0, 3), *car);
    // If no character could be spawned, control and camera go to the car instead.
    const PlayerControlEnum focus = character ? PlayerControlEnum::Character : PlayerControlEnum::Car;
    Config::PlayerControl = focus;
    if (CameraMove* camera = Config::cameraMove.get()) camera->ChangeControlFocus(focus, true);
    Config::Step = Config::stepInGameButNotReady;
}
