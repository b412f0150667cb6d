#include "engine/runtime/Engine.h"

#include <chrono>
#include <cstdio>

#include "engine/core/Random.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecording.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/ReplaySession.h"
#include "engine/runtime/SceneLoader.h"
#include "engine/services/AdMediation.h"
#include "engine/services/Analytics.h"
#include "engine/services/RemoteConfig.h"

namespace sl {

Engine::Engine(const EngineOptions& options)
    : options_(options),
      resources_(options.contentRoot),
      input_(std::make_unique<Input>()),
      device_(std::make_unique<Device>()),
      prefs_(Prefs::open(":memory:")),
      analytics_(std::make_unique<Analytics>("")),
      remoteConfig_(std::make_unique<RemoteConfig>(options.remoteConfigUrl)),
      ads_(std::make_unique<AdMediation>()),
      recorder_(std::make_unique<InputRecorder>()),
      replay_(std::make_unique<ReplaySession>(*this)) {
    input_->onFeed = [this](const InputFeedRecord& r) { recorder_->feed(r); };
    ads_->setNetworkFile(options_.contentRoot + "/services/HouseAds.json");
    ads_->setReachability([this] { return device_->reachability() != Reachability::NotReachable; });
    if (!options_.dataDir.empty() && device_->setDataDir(options_.dataDir))
        analytics_ = std::make_unique<Analytics>(device_->dataPath("analytics.jsonl"));
    headless_ = options.headless;
    debug_ = options.debug;
    bot_ = options.bot;
    // Every engine starts the random source afresh, so a run repeats whatever ran before it.
    Random::seed(options.seed);
    time_.setUtcStart(options.utcStart);
    remoteConfig_->setWallClock([this] { return time_.utcNow(); });
    services_ = {&time_, &scheduler_, nullptr, &resources_, nullptr, input_.get(), device_.get(),
                 prefs_.get(), analytics_.get(), &dump_, remoteConfig_.get(), ads_.get()};
    scene_ = std::make_unique<Scene>(*this);
    services_.scene = scene_.get();
    loader_ = std::make_unique<SceneLoader>(*this);
    services_.scenes = loader_.get();
    services_.recorder = recorder_.get();
    services_.replays = replay_.get();
}

void Engine::refreshServices() {
    services_.input = input_.get();
    services_.prefs = prefs_.get();
    services_.analytics = analytics_.get();
    services_.remoteConfig = remoteConfig_.get();
    services_.ads = ads_.get();
}

Input& Engine::liveInput() {
    if (Input* live = replay_->liveInput()) return *live;
    return *input_;
}

Engine::~Engine() {
    // A viewing still on gives the live game back first, so its store is the one closed.
    replay_.reset();
    // Objects go first: their onDestroy may still reach systems and services.
    loader_.reset();
    scene_->clear();
    systems_.clear();
    scene_.reset();
    // A fetch under way is stopped and its thread joined; its completion never runs.
    remoteConfig_.reset();
}

void Engine::setPrefs(std::unique_ptr<Prefs> prefs) {
    if (!prefs) return;
    prefs_ = std::move(prefs);
    services_.prefs = prefs_.get();
}

uint64_t Engine::contentHash() {
    if (!contentHash_) contentHash_ = sl::contentHash(options_.contentRoot);
    return *contentHash_;
}

void Engine::beginScene(const std::string& name) {
    if (replay_->viewing()) return;  // the viewer seeds the recorded scene and records nothing
    ++sceneStarts_;
    // Each scene starts the random source afresh from a seed of its own, so a scene's run can
    // be played again on its own, in a process that starts with it.
    uint64_t seed = options_.seed * 0x9e3779b97f4a7c15ull + sceneStarts_;
    if (sceneStarts_ == 1 && options_.firstSceneSeed) seed = *options_.firstSceneSeed;
    Random::seed(seed);
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(contentHash()));
    nlohmann::json info = {{"version", options_.versionLabel}, {"scene", name},
                           {"seed", seed},                     {"contentHash", hash},
                           {"utc", time_.utcNow()},            {"headless", headless_}};
    nlohmann::json stored = nlohmann::json::object();
    for (const auto& [key, value] : prefs_->all()) {
        if (const int* i = std::get_if<int>(&value)) stored[key] = {{"int", *i}};
        else if (const float* f = std::get_if<float>(&value)) stored[key] = {{"float", *f}};
        else if (const std::string* s = std::get_if<std::string>(&value)) stored[key] = {{"string", *s}};
    }
    recorder_->start(std::move(info), std::move(stored));
}

bool Engine::quitRequested() const { return device_->quitRequested() || input_->quitRequested(); }

// Runs zero or more steps per frame. Pending starts run before each step, so an object created in
// one step is started before the next fixedUpdate().
void Engine::runPhysicsSteps() {
    int steps = time_.takeStepsDue();
    for (int i = 0; i < steps; ++i) {
        time_.beginFixedStep();
        scene_->runPendingStarts();
        scene_->fixedUpdate();
        float dt = time_.fixedDeltaTime();
        for (auto& s : systems_) s.system->physicsStep(dt);
        time_.endFixedStep();
    }
}

void Engine::frame(float unscaledDt, double realNow) {
    if (replay_->viewing())
        replay_->displayFrame(unscaledDt, realNow);
    else
        runFrame(unscaledDt, realNow);
    replay_->startIfAsked();
}

// The frame order the game relies on, in one place.
void Engine::runFrame(float unscaledDt, double realNow) {
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    const Clock::time_point start = Clock::now();
    time_.beginFrame(unscaledDt, realNow);
    recorder_->beginFrame(unscaledDt);

    const bool viewing = replay_->viewing();
    input_->beginFrame();
    if (viewing)
        replay_->feedRecorded();
    else if (pollInput)
        pollInput(unscaledDt);
    input_->update(unscaledDt);
    // Input routing runs before physics, so this frame's commands drive this frame's steps.
    scene_->runPendingStarts();
    scene_->inputUpdate();

    const Clock::time_point physicsStart = Clock::now();
    runPhysicsSteps();
    const Clock::time_point physicsEnd = Clock::now();

    scene_->runPendingStarts();
    scene_->update();
    services_.scheduler->run(time_);
    // Service answers arrive with the delayed calls, on this (the main) thread.
    remoteConfig_->dispatch();
    ads_->update(time_.realtimeSinceStartup());

    for (auto& s : systems_) s.system->animate(time_.deltaTime());

    scene_->runPendingStarts();
    scene_->lateUpdate();

    const Clock::time_point renderStart = Clock::now();
    if (viewing && drawing_) replay_->beforeDraw();
    for (auto& s : systems_) s.system->render();
    if (viewing && drawing_) replay_->afterDraw();
    const Clock::time_point renderEnd = Clock::now();
    timings_.physicsMs = ms(physicsStart, physicsEnd);
    timings_.behavioursMs = ms(physicsEnd, renderStart);
    timings_.renderMs = ms(renderStart, renderEnd);

    scene_->flushDestroys();
    for (auto& s : systems_) s.system->endFrame();

    // A recorded run that went on to another scene ends where it was: the viewer stays.
    if (viewing)
        loader_->dropDueSwitch();
    else
        loader_->switchIfDue();
    timings_.frameMs = ms(start, Clock::now());
}

}  // namespace sl
