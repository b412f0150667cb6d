#include "app/Runner.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/Platform.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecording.h"
#include "engine/input/ReplayPlayer.h"
#include "engine/input/ScriptTimeline.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/ReplaySession.h"
#include "engine/runtime/SceneLoader.h"
#include "engine/runtime/StateDump.h"
#include "engine/ui/UiSystem.h"
#include "engine/services/RemoteConfig.h"
#include "game/core/Config.h"

namespace app {

namespace fs = std::filesystem;

namespace {

// Returns the code it was given, so a failing step can log and leave in one statement.
int fail(int code, const std::string& message) {
    sl::Log::error(message);
    return code;
}

// The shipped remote-configuration URL: "url" of services/RemoteConfig.json. A missing or
// broken file is reported and leaves the fetch off.
std::string defaultRemoteConfigUrl(const std::string& contentRoot) {
    const std::string path = contentRoot + "/services/RemoteConfig.json";
    std::ifstream in(path, std::ios::binary);
    nlohmann::json doc = in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
    if (doc.is_object() && doc.contains("url") && doc["url"].is_string()) return doc["url"];
    sl::Log::warning(path + ": no \"url\" text; the remote configuration stays off");
    return {};
}

// Stored strings and names can hold any bytes: they are written with bad UTF-8 replaced (U+FFFD)
// so the dump stays valid JSON, and the file is replaced whole so a failed write keeps the
// previous dump.
bool writeDump(sl::Engine& engine, const std::string& file) {
    std::string text =
        sl::StateDump::build(engine).dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    text += "\n";
    return engine.device().writeFileAtomic(file, text);
}

// One dump a line: what --dump writes, on a single line.
std::string dumpLine(sl::Engine& engine) {
    return sl::StateDump::build(engine).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
           "\n";
}

// The frame's figures: one JSON line for --stats, a few lines of text for the F3 overlay.
nlohmann::json frameStats(sl::Engine& engine) {
    const sl::FrameTimings& t = engine.lastFrameTimings();
    const sl::Renderer* renderer = engine.system<sl::Renderer>();
    return {{"frame", engine.time().frameCount()},
            {"frame_ms", t.frameMs},
            {"physics_ms", t.physicsMs},
            {"behaviours_ms", t.behavioursMs},
            {"render_ms", t.renderMs},
            {"draw_calls", renderer ? renderer->stats().drawCalls : 0},
            {"triangles", renderer ? renderer->stats().triangles : 0}};
}

std::string overlayText(const nlohmann::json& s) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "frame %.2f ms\nphysics %.2f ms\nbehaviours %.2f ms\nrender %.2f ms\n"
                  "%d draw calls, %d triangles",
                  s["frame_ms"].get<double>(), s["physics_ms"].get<double>(),
                  s["behaviours_ms"].get<double>(), s["render_ms"].get<double>(),
                  s["draw_calls"].get<int>(), s["triangles"].get<int>());
    return text;
}

// Serves both a first scene that fails to load and errors that turn up during a later frame.
int reportContentErrors(sl::Engine& engine) {
    auto errors = engine.resources().contentErrors();
    for (const auto& e : errors) std::fprintf(stderr, "content error: %s\n", e.c_str());
    return kExitContent;
}

// The stored "GraphicsApi" setting ("gl" or "gles") picks the context; --gles overrides it.
sl::GraphicsApi graphicsApi(const sl::Prefs& prefs, bool gles) {
    if (gles) return sl::GraphicsApi::Gles;
    const std::string stored = prefs.getString("GraphicsApi", "gl");
    if (auto api = sl::parseGraphicsApi(stored)) return *api;
    sl::Log::warning("stored setting 'GraphicsApi' is '" + stored +
                     "', not \"gl\" or \"gles\"; using \"gl\"");
    return sl::GraphicsApi::DesktopGl;
}

}  // namespace

int run(const Options& options) {
    std::optional<sl::InputRecording> replay;
    if (!options.replayFile.empty()) {
        std::string error;
        replay = sl::InputRecording::load(options.replayFile, error);
        if (!replay) return fail(kExitUsage, error);
        if (!options.scriptFile.empty()) return fail(kExitUsage, "--replay plays its own input: drop --script");
    }
    sl::EngineOptions eo;
    eo.contentRoot = options.contentDir.empty() ? std::string(STUNTLINE_CONTENT_DIR) : options.contentDir;
    eo.dataDir = options.dataDir.empty() ? sl::Device::defaultDataDir() : options.dataDir;
    eo.headless = options.headless;
    eo.debug = options.debug;
    eo.bot = options.bot;
    eo.seed = options.seed;
    eo.utcStart = options.utc;
    eo.versionLabel = STUNTLINE_VERSION_LABEL;
    std::optional<fs::path> replayData;  // a replay never touches the player's own store
    if (replay) {
        eo.firstSceneSeed = replay->info["seed"].get<uint64_t>();
        if (replay->info.contains("utc") && replay->info["utc"].is_number())
            eo.utcStart = replay->info["utc"].get<double>();
        if (options.dataDir.empty()) {
            replayData = fs::temp_directory_path() / ("stuntline-replay-" + std::to_string(::getpid()));
            eo.dataDir = replayData->string();
        }
    }
    eo.remoteConfigUrl = options.remoteConfigUrl ? *options.remoteConfigUrl
                                                 : defaultRemoteConfigUrl(eo.contentRoot);
    if (!fs::is_directory(eo.contentRoot))
        return fail(kExitUsage, "content directory '" + eo.contentRoot + "' not found");

    struct RemoveAtEnd {
        std::optional<fs::path> dir;
        ~RemoveAtEnd() {
            std::error_code ec;
            if (dir) fs::remove_all(*dir, ec);
        }
    } replayCleanup{replayData};
    sl::Engine engine(eo);
    if (replay) {
        std::string why;
        if (!sl::ReplaySession::playable(*replay, options.replayFile, STUNTLINE_VERSION_LABEL, engine.contentHash(), why))
            return fail(kExitUsage, why);
    }
    Config::addToDump(engine.dumpHooks());
    Config::keepAcrossReplays(engine.replays());
    if (engine.device().dataDir().empty())
        return fail(kExitFatal, "cannot use the data directory '" + eo.dataDir + "'");
    sl::Log::setFile(engine.device().dataPath("stuntline.log"));
    // No machine-specific text in the log: scripted runs must give identical dumps anywhere.
    sl::Log::info("Stuntline " STUNTLINE_VERSION_LABEL " starting");

    // Stored settings, then the command-line overrides, before anything reads them.
    engine.setPrefs(sl::Prefs::open(engine.device().dataPath("prefs.db")));
    for (const std::string& assignment : options.prefs) {
        std::string key, error;
        sl::Prefs::Value value;
        if (!sl::Prefs::parseAssignment(assignment, key, value, error))
            return fail(kExitUsage, "--pref " + assignment + ": " + error);
        engine.prefs().set(key, value);
    }
    if (!options.prefs.empty()) engine.prefs().save();
    if (replay) sl::ReplaySession::applyRecordedPrefs(*replay, engine.prefs());
    // The game saves at checkpoints and wins; a durable commit is several fsyncs, which the
    // frame that saves should not wait for. The store waits for its writer when it closes.
    engine.prefs().setBackgroundSaves(true);

    std::optional<sl::ScriptTimeline> script;
    if (!options.scriptFile.empty()) {
        std::string error;
        script = sl::ScriptTimeline::load(options.scriptFile, error);
        if (!script) return fail(kExitUsage, error);
    }
    std::optional<sl::ReplayPlayer> player;
    if (replay) {
        std::string error;
        player = sl::ReplayPlayer::create(*replay, options.replayFile, error);
        if (!player) return fail(kExitUsage, error);
    }

    PlatformSetup setup;
    setup.headless = options.headless;
    setup.offscreen = options.offscreen;
    setup.touch = options.touch;
    setup.api = graphicsApi(engine.prefs(), options.gles);
    setup.screenWidth = options.screenWidth;
    setup.screenHeight = options.screenHeight;
    setup.dpi = options.dpi;
    std::string platformError;
    auto platform = Platform::create(engine, setup, platformError);
    if (!platform) return fail(kExitFatal, platformError);

    // A replay runs the recorded frames, at their recorded lengths, and stops at their end.
    const bool fixedFrames = options.runSeconds.has_value() || replay.has_value();
    // A background load on a worker would finish after a varying number of fixed frames.
    engine.scenes().setSynchronousLoads(fixedFrames);
    // A fixed-frame run sees each remote answer on the frame it was asked for, every time.
    engine.remoteConfig().setWaitForAnswers(fixedFrames);
    // The run's own clock: the game's, but for the time spent watching a replay in the game
    // (whose scene has a clock of its own). A script's events and the dumps follow it.
    double runClock = 0;
    engine.pollInput = [&](float) {
        if (player) {
            // A recorded run that went on to watch a replay in the game: the recording ends there.
            if (engine.replays().viewing()) return;
            // A replay is fed only what was recorded: the player's own keys would change the run.
            player->feed(engine.time().unscaledTime(), engine.input(), [&](const std::string& path) {
                engine.recorder().click(path);
                platform->click(path);
            });
            player->advance();
            return;
        }
        platform->pollEvents();
        if (script)
            script->apply(runClock, engine.liveInput(), [&](const std::string& path) {
                // While a replay is watched, clicks reach the viewer's controls by name.
                sl::ReplaySession& viewer = engine.replays();
                if (viewer.viewing()) {
                    const std::string prefix = sl::ReplaySession::kPrefix;
                    if (path.rfind(prefix, 0) != 0 || !viewer.press(path.substr(prefix.size())))
                        sl::Log::warning("click '" + path + "': not a control of the replay viewer");
                    return;
                }
                engine.recorder().click(path);
                platform->click(path);
            });
    };

    const std::string firstScene = replay ? replay->info["scene"].get<std::string>() : options.scene;
    if (!engine.resources().sceneExists(firstScene))
        return fail(kExitUsage, "no scene named '" + firstScene + "' in " + eo.contentRoot);
    if (!engine.scenes().loadNow(firstScene)) return reportContentErrors(engine);

    std::ofstream dumpEvery, stats;
    if (!options.dumpEveryFile.empty()) {
        dumpEvery.open(options.dumpEveryFile, std::ios::binary | std::ios::trunc);
        if (!dumpEvery) return fail(kExitFatal, "cannot write the dumps to '" + options.dumpEveryFile + "'");
    }
    if (!options.statsFile.empty()) {
        stats.open(options.statsFile, std::ios::binary | std::ios::trunc);
        if (!stats) return fail(kExitFatal, "cannot write the frame figures to '" + options.statsFile + "'");
    }
    double nextDump = options.dumpEvery;
    int64_t lastDumpFrame = -1;
    bool showStats = false;
    sl::UiSystem* ui = engine.system<sl::UiSystem>();

    std::vector<Screenshot> shots = options.screenshots;
    auto start = std::chrono::steady_clock::now();
    auto realNow = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    int64_t frameLimit =
        options.runSeconds ? int64_t(std::llround(*options.runSeconds / double(options.frameTime))) : -1;
    if (player) {
        const auto recorded = int64_t(player->frames());
        frameLimit = frameLimit < 0 ? recorded : std::min(frameLimit, recorded);
    }
    double lastReal = 0;
    for (int64_t frame = 0; frameLimit < 0 || frame < frameLimit; ++frame) {
        float dt;
        double now;
        if (player) {
            dt = player->nextFrameTime();
            now = engine.time().unscaledTime() + double(dt);
        } else if (fixedFrames) {
            // Scripted runs are deterministic: every clock follows the fixed frame time.
            dt = options.frameTime;
            now = double(frame + 1) * double(options.frameTime);
        } else {
            now = realNow();
            dt = float(std::min(0.1, std::max(0.0, now - lastReal)));
            lastReal = now;
        }
        runClock += dt;
        engine.frame(dt, now);
        if (!engine.resources().contentErrors().empty()) return reportContentErrors(engine);

        const double t = runClock;
        // Half a frame of slack: frame times summed in floats fall just short of the mark.
        const double slack = 0.5 * double(dt) + 1e-9;
        if (dumpEvery.is_open() && t + slack >= nextDump) {
            dumpEvery << dumpLine(engine);
            lastDumpFrame = engine.time().frameCount();
            while (t + slack >= nextDump) nextDump += options.dumpEvery;
        }
        if (stats.is_open() || showStats || engine.liveInput().getKeyDown("f3")) {
            nlohmann::json s = frameStats(engine);
            if (stats.is_open()) stats << s.dump() << "\n";
            if (engine.liveInput().getKeyDown("f3")) showStats = !showStats;
            if (ui) ui->setStatsText(showStats ? overlayText(s) : std::string());
        }
        for (auto it = shots.begin(); it != shots.end();) {
            if (t + 1e-9 >= it->time) {
                if (!platform->screenshot(it->file))
                    sl::Log::error("screenshot '" + it->file + "' could not be written");
                it = shots.erase(it);
            } else {
                ++it;
            }
        }
        if (engine.quitRequested()) break;
        if (!fixedFrames) platform->waitForNextFrame(now, engine.device().targetFrameRate());
    }
    engine.prefs().save();
    if (dumpEvery.is_open() && lastDumpFrame != engine.time().frameCount()) dumpEvery << dumpLine(engine);
    if (dumpEvery.is_open() && !dumpEvery.flush())
        return fail(kExitFatal, "cannot write the dumps to '" + options.dumpEveryFile + "'");
    if (!options.recordFile.empty() && !engine.recorder().current().save(engine.device(), options.recordFile))
        return fail(kExitFatal, "cannot write the recording to '" + options.recordFile + "'");
    if (!options.dumpFile.empty() && !writeDump(engine, options.dumpFile))
        return fail(kExitFatal, "cannot write the dump to '" + options.dumpFile + "'");
    return kExitOk;
}

}  // namespace app
