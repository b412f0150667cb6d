#pragma once
// A headless engine on the game test content with its own data directory and stored
// settings, and the process-wide game state put back to its start values for every test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/SceneLoader.h"
#include "game/ads/AdsManager.h"
#include "game/ads/RemoteConfigControl.h"
#include "game/core/Config.h"
#include "game/core/Splash.h"

class GameTest : public ::testing::Test {
protected:
    GameTest() {
        std::string pattern = (std::filesystem::temp_directory_path() / "stuntline-game-XXXXXX").string();
        dataDir = mkdtemp(pattern.data()) ? pattern : std::string();
        resetProcessState();
    }
    ~GameTest() override {
        engine.reset();
        resetProcessState();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    /// Starts (or restarts, as a new launch on the same data directory) the engine.
    sl::Engine& launch() {
        engine.reset();
        sl::EngineOptions o;
        o.contentRoot = STUNTLINE_SOURCE_DIR "/tests/game/content";
        o.dataDir = dataDir;
        o.headless = true;
        engine = std::make_unique<sl::Engine>(o);
        engine->setPrefs(sl::Prefs::open(engine->device().dataPath("prefs.db")));
        Config::addToDump(engine->dumpHooks());
        clock = 0;
        return *engine;
    }
    /// A new launch: the game state of the process is gone, the data directory stays.
    sl::Engine& relaunch() {
        engine.reset();
        resetProcessState();
        return launch();
    }

    sl::Prefs& prefs() { return engine->prefs(); }
    sl::Scene& scene() { return engine->scene(); }

    bool loadScene(const std::string& name) { return engine->scenes().loadNow(name); }
    void frame(float dt = 0.02f) {
        clock += dt;
        engine->frame(dt, clock);
    }
    /// Runs whole frames of 0.02 s for `seconds` of game time.
    void run(double seconds) {
        for (int i = 0, n = int(seconds / 0.02 + 0.5); i < n; ++i) frame();
    }

    static void resetProcessState() {
        Config::restoreDefaults();
        Splash::ShowAdUnit = nullptr;
        AdsManager::instance.reset();
        AdsManager::actionFullAds = nullptr;
        AdsManager::actionRewarded = nullptr;
        AdsManager::forceAdsPosition.clear();
        AdsManager::rewardAdsPosition.clear();
        RemoteConfigControl::instance.reset();
        sl::AudioListener::setPaused(false);
    }

    std::string dataDir;
    std::unique_ptr<sl::Engine> engine;
    double clock = 0;
};
