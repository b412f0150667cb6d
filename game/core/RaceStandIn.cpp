#include "game/core/RaceStandIn.h"

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "game/camera/CameraMove.h"
#include "game/core/Config.h"
#if __has_include("game/vehicle/CarPhysics.h")
#include "game/vehicle/CarPhysics.h"
#endif

void RaceStandIn::start() {
    // Runs at start: the car (spawned by the scene's start-up) and the camera have registered
    // themselves by then.
    Config::PlayerControl = PlayerControlEnum::Car;
    if (auto* camera = Config::cameraMove.get())
        camera->ChangeControlFocus(PlayerControlEnum::Car, true);
    else
        sl::Log::warning("RaceStandIn: no CameraMove in the scene; the camera does not follow");
#if __has_include("game/vehicle/CarPhysics.h")
    // The race sets the checkpoint's cap at every (re)start; the boost cap is built on it.
    if (auto* car = Config::MyPlayer.get()) car->SetDefaultMaxspeed();
#endif
    Config::Step = Config::stepInGameButNotReady;
}

SL_REGISTER_COMPONENT(RaceStandIn) {}
