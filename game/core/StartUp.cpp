#include "game/core/StartUp.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Engine.h"
#include "game/core/CosSinFast.h"
#include "game/core/DontDestroy.h"
#include "game/core/GameManager.h"
#include "game/core/StoredKeys.h"
#include "game/vehicle/CarPhysics.h"

void StartUp::awake() {
    if (!Config::isInitailzed) InitialiseProcess();

    Config::SCENE = Scene;
    if (GAMEMODE == 0 || GAMEMODE == 1) Config::GAMEMODE = GameMode(GAMEMODE);
    if (Scene == SceneEnum::Game && initCAR) SpawnPlayerCar();
    // Re-armed on every scene load until the watch has fired twice in this installation.
    Config::checkLowFps = StoredKeys::checklowfps.read(engine().prefs()) < 2;
}

void StartUp::InitialiseProcess() {
    sl::Device& device = engine().device();
    device.setKeepAwake(true);
    if (auto* renderer = engine().system<sl::Renderer>()) renderer->setQualityLevel(1);
    device.setTargetFrameRate(50);

    ComputeScreenMetrics(device.screenWidth(), device.screenHeight(), device.dpi());
    LoadSettings();
    if (engine().debug()) Config::DEBUG = true;
    sl::AudioListener::setPaused(Config::muteAll);
    CosSinFast::InitTab();
    SpawnThirdParty();
    GameManager::Instance(scene());  // the game's tables, whichever scene the run starts in

    Config::isInitailzed = true;
}

// Works on the long and short side, so the orientation at start-up does not matter. At 1920x1080
// and 400 dpi the long side is 4.8 inches, which sets MiniTablette.
void StartUp::ComputeScreenMetrics(int width, int height, float dpi) {
    const float longSide = float(std::max(width, height));
    const float shortSide = float(std::min(width, height));

    Config::screenDPI = dpi;
    Config::Tablette = Config::MiniTablette = Config::Mini = false;
    // The dpi test avoids dividing by zero; a large screen with dpi 0 keeps all three flags false.
    if (longSide > 1279 && dpi != 0) {
        float inches = longSide / dpi;
        if (inches > 5.5f)
            Config::Tablette = true;
        else if (inches >= 4.0f)
            Config::MiniTablette = true;
    } else if (longSide <= 699) {
        Config::Mini = true;
    }

    // Controls are laid out on an 800x480 virtual screen stretched to the real aspect.
    Config::FictifWidth = 800;
    Config::FictifHeight = 480;
    // 1920x1080 has aspect 1.78, so the height becomes 450 and WidthRatio 2.4. 2400x1080 has 2.22,
    // so the width becomes about 1067 and WidthRatio 2.25. A zero short side keeps 800x480.
    if (shortSide > 0) {
        float aspect = longSide / shortSide;
        if (aspect > 1.82f)
            Config::FictifWidth = 480 * aspect;
        else
            Config::FictifHeight = 800 * shortSide / longSide;
    }
    Config::WidthRatio = longSide / Config::FictifWidth;
}

void StartUp::LoadSettings() {
    const sl::Prefs& prefs = engine().prefs();
    Config::COINS = StoredKeys::coins.read(prefs);
    Config::STARS = StoredKeys::stars.read(prefs);
    Config::leftHand = StoredKeys::lefthand.read(prefs) != 0;
    Config::greenBlood = StoredKeys::greenblood.read(prefs) != 0;
    Config::AdUnpersonalised = StoredKeys::adunpersonalised.readChoice(prefs, -1, 1);
    Config::PadMode = StoredKeys::pad.readChoice(prefs, 0, 2);
    Config::Quality = StoredKeys::quality.readChoice(prefs, -1, 1);
    Config::muteAll = StoredKeys::muteall.read(prefs) != 0;
    Config::muteMusic = StoredKeys::mutemusic.read(prefs) != 0;
}

void StartUp::SpawnThirdParty() {
    // Carries the click sound and the other pieces every menu needs; a DontDestroy on it keeps
    // it for the whole run. One is enough: a process set up again (a replay watched in the
    // game starts as a new process would) finds the one it made before.
    if (sl::GameObject* kept = scene().find("ThirdParty"); kept && kept->transform().parent() == nullptr) return;
    auto prefab = engine().resources().load("ClicButton");
    if (!prefab) return;
    sl::GameObject& go = sl::instantiate(scene(), *prefab);
    go.setName("ThirdParty");
    if (!go.getComponent<DontDestroy>()) scene().keepAcrossLoads(go);
}

void StartUp::SpawnPlayerCar() {
    int car = StoredKeys::carId.readClamped(engine().prefs(), 0, kLastCar);
    const std::string path = "car/SmashCar" + std::to_string(car);
    // A race without the player's car cannot be played: a missing or broken car prefab is a
    // content error (exit 3 naming it), not a scene that runs on with nothing to drive.
    std::string error;
    auto prefab = engine().resources().loadPrefab(path, error);
    if (!prefab) {
        engine().resources().reportContentErrors({"player car '" + path + "': " + error});
        return;
    }
    sl::GameObject& go = sl::instantiate(scene(), *prefab, kCarSpawn, sl::quatFromEuler(sl::Vec3(0.0f)));
    go.setName("Player");
    if (!go.getComponent<CarPhysics>())
        engine().resources().reportContentErrors(
            {prefab->file() + ": player car '" + path + "' has no CarPhysics on its top object"});
}

SL_REGISTER_COMPONENT(StartUp) {
    t.field("Scene", &StartUp::Scene).field("initCAR", &StartUp::initCAR).field("GAMEMODE", &StartUp::GAMEMODE);
}
