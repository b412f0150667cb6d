#include "engine/runtime/ReplaySession.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/input/ReplayPlayer.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/SceneLoader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/services/AdMediation.h"
#include "engine/services/Analytics.h"
#include "engine/services/RemoteConfig.h"
#include "engine/time/Scheduler.h"
#include "engine/time/Time.h"
#include "engine/ui/DebugGui.h"
#include "engine/ui/UiSystem.h"

namespace sl {

namespace fs = std::filesystem;

namespace {

constexpr float kOrbitDegreesPerPixel = 0.3f;
constexpr float kLookDegreesPerPixel = 0.2f;
constexpr float kFlySpeed = 12;       // metres per second, three times that with shift
constexpr float kPinchMetresPerPixel = 0.05f;
constexpr float kScrubSeekInterval = 0.1f;  // real seconds between re-simulations while dragging

bool inside(const Rect& r, Vec2 p) { return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height; }

std::string speedName(float s) {
    char text[16];
    std::snprintf(text, sizeof text, "%g", double(s));
    return text;
}

std::string clock(double t) {
    const int cs = int(std::floor(std::max(0.0, t) * 100.0 + 1e-6));
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d.%02d", cs / 6000, (cs / 100) % 60, cs % 100);
    return text;
}

// The direction a camera at yaw and pitch (degrees) looks along.
Vec3 lookDirection(float yaw, float pitch) {
    const float y = glm::radians(yaw), p = glm::radians(pitch);
    return {std::sin(y) * std::cos(p), -std::sin(p), std::cos(y) * std::cos(p)};
}

void anglesOf(const Vec3& forward, float& yaw, float& pitch) {
    const Vec3 f = glm::length(forward) > 1e-6f ? glm::normalize(forward) : Vec3(0, 0, 1);
    yaw = glm::degrees(std::atan2(f.x, f.z));
    pitch = glm::degrees(std::asin(std::clamp(-f.y, -1.0f, 1.0f)));
}

}  // namespace

struct ReplaySession::Parked {
    std::unique_ptr<Input> input;  // the player's: the viewer reads it
    std::unique_ptr<Prefs> prefs;
    std::unique_ptr<Analytics> analytics;
    std::unique_ptr<RemoteConfig> remoteConfig;
    std::unique_ptr<AdMediation> ads;
    Time time;
    std::string dataDir;
    bool synchronousLoads = false;
    bool listenerPaused = false;
    float listenerVolume = 1;
};

struct ReplaySession::View {
    std::string file;
    InputRecording recording;
    std::optional<ReplayPlayer> start;   // the player as it stands before the first frame
    std::optional<ReplayPlayer> player;  // where the replay stands
    std::vector<Exit> exits;
    std::string focus;
    bool started = false;
    Parked parked;
    std::unique_ptr<Scheduler> scheduler;
    std::string dataDir;
    std::function<void()> restoreProcess;

    bool paused = false;
    int speed = 2;
    double budget = 0;  // real seconds times speed not yet shown
    std::optional<size_t> target;
    std::optional<size_t> exitTo;
    bool drewThisFrame = false;

    CameraMode camera = CameraMode::Follow;
    Vec3 eye{0};
    float yaw = 0, pitch = 20, distance = 8;
    Vec3 savedPosition{0};
    Quat savedRotation{1, 0, 0, 0};
    bool cameraMoved = false;

    // The pointer on the controls.
    bool pointerDown = false;
    bool onBar = false;
    std::string pressed;
    Vec2 lastPointer{0};
    float sinceSeek = 0;
    float lastPinch = -1;
};

ReplaySession::ReplaySession(Engine& engine) : engine_(engine) {}

bool ReplaySession::viewing() const { return view_ && view_->started; }

ReplaySession::~ReplaySession() {
    if (viewing()) leave(false);
}

bool ReplaySession::playable(const InputRecording& r, const std::string& file, const std::string& version,
                             uint64_t contentHash, std::string& why) {
    const std::string recorded = r.info.value("version", "");
    if (recorded != version) {
        why = file + ": recorded by version '" + recorded + "', this is " + version;
        return false;
    }
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(contentHash));
    if (r.info.value("contentHash", "") != hash) {
        why = file + ": recorded on other content (hash " + r.info.value("contentHash", "none") +
              ", this content " + hash + "): it would not play the same";
        return false;
    }
    if (!r.info.contains("scene") || !r.info["scene"].is_string() || !r.info.contains("seed") ||
        !r.info["seed"].is_number_unsigned()) {
        why = file + ": the recording names no scene or seed";
        return false;
    }
    return true;
}

void ReplaySession::applyRecordedPrefs(const InputRecording& r, Prefs& prefs) {
    prefs.deleteAll();
    for (const auto& [key, typed] : r.prefs.items()) {
        if (!typed.is_object() || typed.size() != 1) continue;
        if (typed.contains("int") && typed["int"].is_number_integer()) prefs.setInt(key, typed["int"].get<int>());
        else if (typed.contains("float") && typed["float"].is_number()) prefs.setFloat(key, typed["float"].get<float>());
        else if (typed.contains("string") && typed["string"].is_string()) prefs.setString(key, typed["string"]);
    }
}

bool ReplaySession::watch(const std::string& file, std::vector<Exit> exits, std::string focus, std::string& error) {
    if (active()) {
        error = "a replay is already being watched";
        return false;
    }
    if (exits.empty()) {
        error = file + ": a replay needs a way back (no exit given)";
        return false;
    }
    auto recording = InputRecording::load(file, error);
    if (!recording) return false;
    if (!playable(*recording, file, engine_.options().versionLabel, engine_.contentHash(), error)) return false;
    const std::string scene = recording->info["scene"].get<std::string>();
    if (!engine_.resources().sceneExists(scene)) {
        error = file + ": no scene named '" + scene + "' here";
        return false;
    }
    if (recording->frameTimes.empty()) {
        error = file + ": the recording has no frames";
        return false;
    }
    auto player = ReplayPlayer::create(*recording, file, error);
    if (!player) return false;
    auto v = std::make_unique<View>();
    v->file = file;
    v->recording = std::move(*recording);
    v->start = *player;
    v->exits = std::move(exits);
    v->focus = std::move(focus);
    view_ = std::move(v);
    return true;
}

// ---- Starting, restarting and leaving -----------------------------------------------------

void ReplaySession::startIfAsked() {
    if (!view_) return;
    if (!view_->started) begin();
    else if (view_->exitTo) leave();
}

void ReplaySession::begin() {
    View& v = *view_;
    Engine& e = engine_;
    Parked& p = v.parked;
    p.input = std::move(e.input_);
    p.prefs = std::move(e.prefs_);
    p.analytics = std::move(e.analytics_);
    p.remoteConfig = std::move(e.remoteConfig_);
    p.ads = std::move(e.ads_);
    p.time = e.time_;
    p.dataDir = e.device_->dataDir();
    p.synchronousLoads = e.loader_->synchronousLoads();
    p.listenerPaused = AudioListener::paused();
    p.listenerVolume = AudioListener::volume();
    v.dataDir = (fs::temp_directory_path() / ("stuntline-viewer-" + std::to_string(::getpid()))).string();
    v.started = true;
    // The live scene's recording ends where the viewing starts: neither the replayed frames
    // nor the viewer's controls belong to it.
    e.recorder_->stop();
    if (processState_.save) v.restoreProcess = processState_.save();
    // A background load would finish after a varying number of frames.
    e.loader_->setSynchronousLoads(true);
    if (auto* ui = e.system<UiSystem>())
        ui->setOverlayGui([this](DebugGui& gui) { drawControls(gui); }, p.input.get());
    Log::info("Watching the replay " + v.file);
    restart();
}

// Everything a run of the recording in a new process starts with: fresh clocks, input,
// services and a store holding the recorded settings; the recorded seed; the recorded scene.
void ReplaySession::freshServices() {
    View& v = *view_;
    Engine& e = engine_;
    const Input& live = *v.parked.input;
    e.time_ = Time();
    const auto& utc = v.recording.info["utc"];
    e.time_.setUtcStart(utc.is_number() ? std::optional<double>(utc.get<double>()) : v.parked.time.utcStart());
    auto scheduler = std::make_unique<Scheduler>();
    e.services_.scheduler = scheduler.get();
    std::swap(v.scheduler, scheduler);
    e.input_ = std::make_unique<Input>();
    e.input_->setScreenSize(live.screenWidth(), live.screenHeight());
    e.input_->setEmulateTouchWithMouse(live.emulateTouchWithMouse());
    e.prefs_ = Prefs::open(":memory:");
    applyRecordedPrefs(v.recording, *e.prefs_);
    e.analytics_ = std::make_unique<Analytics>("");
    e.remoteConfig_ = std::make_unique<RemoteConfig>(e.options_.remoteConfigUrl);
    e.remoteConfig_->setWallClock([&e] { return e.time_.utcNow(); });
    e.remoteConfig_->setWaitForAnswers(true);
    e.ads_ = std::make_unique<AdMediation>();
    e.ads_->setNetworkFile(e.options_.contentRoot + "/services/HouseAds.json");
    e.ads_->setReachability([&e] { return e.device_->reachability() != Reachability::NotReachable; });
    e.refreshServices();
    // The recorded run wrote to a data directory of its own; so does its replay, afresh.
    std::error_code ec;
    fs::remove_all(v.dataDir, ec);
    e.device_->setDataDir(v.dataDir);
    // The old scheduler goes last: the old scene's objects may still cancel calls on it.
    scheduler.reset();
}

void ReplaySession::restart() {
    View& v = *view_;
    Engine& e = engine_;
    // The old replay's objects go before its services do.
    e.scene_->clearForLoad(e.scene_->name());
    e.scene_->flushDestroys();
    freshServices();
    if (processState_.reset) processState_.reset();
    Random::seed(v.recording.info["seed"].get<uint64_t>());
    v.player = v.start;
    v.budget = 0;
    const std::string scene = v.recording.info["scene"].get<std::string>();
    if (!e.loader_->loadNow(scene)) {
        Log::error(v.file + ": the scene '" + scene + "' did not load; leaving the replay");
        if (!v.exitTo) v.exitTo = 0;
    }
}

void ReplaySession::leave(bool loadExit) {
    View& v = *view_;
    Engine& e = engine_;
    // The replay's objects go while the replay's store and data directory are still in place:
    // what they save on the way out must not reach the player's.
    e.scene_->clearForLoad(e.scene_->name());
    e.scene_->flushDestroys();
    if (v.restoreProcess) v.restoreProcess();
    Parked& p = v.parked;
    e.input_ = std::move(p.input);
    e.prefs_ = std::move(p.prefs);
    e.analytics_ = std::move(p.analytics);
    e.remoteConfig_ = std::move(p.remoteConfig);
    e.ads_ = std::move(p.ads);
    e.time_ = p.time;
    e.services_.scheduler = &e.scheduler_;
    e.refreshServices();
    e.device_->setDataDir(p.dataDir);
    e.loader_->setSynchronousLoads(p.synchronousLoads);
    AudioListener::setPaused(p.listenerPaused);
    AudioListener::setVolume(p.listenerVolume);
    std::error_code ec;
    fs::remove_all(v.dataDir, ec);
    if (auto* ui = e.system<UiSystem>()) ui->setOverlayGui({}, nullptr);
    const size_t exit = std::min(v.exitTo.value_or(0), v.exits.size() - 1);
    const Exit chosen = v.exits[exit];
    const std::string scene = chosen.scene;
    view_.reset();
    if (loadExit && chosen.before) chosen.before(e);
    e.drawing_ = true;
    if (!loadExit) return;
    Log::info("Replay left for " + scene);
    if (!e.loader_->loadNow(scene)) Log::error("the scene '" + scene + "' did not load after the replay");
}

// ---- Playing ---------------------------------------------------------------------------------

void ReplaySession::displayFrame(float realDt, double) {
    View& v = *view_;
    Input& live = *v.parked.input;
    live.beginFrame();
    if (engine_.pollInput) engine_.pollInput(realDt);
    live.update(realDt);
    handleKeys(live);
    handlePointer(live);
    v.sinceSeek += realDt;
    if (v.exitTo) return;  // leaves at the end of this frame

    const ReplayPlayer& pl = *v.player;
    size_t target = pl.frame();
    if (v.target) {
        target = *v.target;
        v.target.reset();
        v.budget = 0;
    } else if (!v.paused) {
        v.budget += double(realDt) * double(speed());
        // The recorded frames whose time has come at this speed.
        while (target < pl.frames()) {
            const double dt = pl.timeAfter(target + 1) - pl.timeAfter(target);
            if (v.budget + 1e-9 < dt) break;
            v.budget -= dt;
            ++target;
        }
        if (target >= pl.frames()) {
            v.paused = true;  // the end: shown still until the player moves on
            v.budget = 0;
        }
    }
    moveCamera(live, realDt);
    v.drewThisFrame = false;
    runTo(target);
    if (!v.drewThisFrame) redraw();
}

void ReplaySession::runTo(size_t frame) {
    View& v = *view_;
    frame = std::min(frame, v.player->frames());
    if (frame < v.player->frame()) restart();
    while (view_ && !v.exitTo && v.player->frame() < frame) simFrame(v.player->frame() + 1 == frame);
}

void ReplaySession::simFrame(bool draw) {
    View& v = *view_;
    Engine& e = engine_;
    const float dt = v.player->nextFrameTime();
    e.drawing_ = draw;
    // Frames run through unseen are not heard either: a scrub would fire a race of sounds at once.
    const float volume = AudioListener::volume();
    if (!draw) AudioListener::setVolume(0);
    e.runFrame(dt, e.time_.unscaledTime() + double(dt));
    if (!draw && AudioListener::volume() == 0) AudioListener::setVolume(volume);  // unless the run set its own
    e.drawing_ = true;
    if (draw) v.drewThisFrame = true;
}

void ReplaySession::feedRecorded() {
    View& v = *view_;
    Engine& e = engine_;
    v.player->feed(e.time_.unscaledTime(), *e.input_, [&e](const std::string& path) {
        if (auto* ui = e.system<UiSystem>()) ui->click(path);
    });
    v.player->advance();
}

void ReplaySession::redraw() {
    Renderer* renderer = engine_.system<Renderer>();
    if (!renderer) return;
    UiSystem* ui = engine_.system<UiSystem>();
    if (ui) ui->setRedraw(true);
    beforeDraw();
    renderer->render();
    afterDraw();
    if (ui) ui->setRedraw(false);
}

// ---- The cameras ---------------------------------------------------------------------------

void ReplaySession::beforeDraw() {
    View& v = *view_;
    v.cameraMoved = false;
    if (v.camera == CameraMode::Follow) return;
    Camera* cam = Camera::main(engine_);
    if (!cam) return;
    Transform& t = cam->transform();
    v.savedPosition = t.position();
    v.savedRotation = t.rotation();
    const Vec3 forward = lookDirection(v.yaw, v.pitch);
    Vec3 eye = v.eye;
    if (v.camera == CameraMode::Orbit) {
        GameObject* focus = v.focus.empty() ? nullptr : engine_.scene().find(v.focus);
        const Vec3 target = focus ? focus->transform().position() : v.eye + forward * v.distance;
        eye = target - forward * v.distance;
    }
    t.setPosition(eye);
    t.setRotation(lookRotation(forward));
    v.cameraMoved = true;
}

void ReplaySession::afterDraw() {
    View& v = *view_;
    if (!v.cameraMoved) return;
    if (Camera* cam = Camera::main(engine_)) {
        cam->transform().setPosition(v.savedPosition);
        cam->transform().setRotation(v.savedRotation);
    }
    v.cameraMoved = false;
}

void ReplaySession::setCamera(CameraMode mode) {
    if (!viewing()) return;
    View& v = *view_;
    if (mode == v.camera) return;
    // The new camera starts where the game's camera stands, so the picture does not jump.
    Camera* cam = Camera::main(engine_);
    const Vec3 eye = cam ? cam->transform().position() : Vec3(0, 5, -10);
    const Vec3 forward = cam ? cam->transform().forward() : Vec3(0, 0, 1);
    if (mode == CameraMode::Orbit) {
        GameObject* focus = v.focus.empty() ? nullptr : engine_.scene().find(v.focus);
        const Vec3 target = focus ? focus->transform().position() : eye + forward * 8.0f;
        v.distance = std::clamp(glm::length(target - eye), 3.0f, 60.0f);
        anglesOf(target - eye, v.yaw, v.pitch);
    } else if (mode == CameraMode::Free) {
        if (v.camera == CameraMode::Follow) {
            v.eye = eye;
            anglesOf(forward, v.yaw, v.pitch);
        } else {  // from the orbit: where the orbit camera stood
            GameObject* focus = v.focus.empty() ? nullptr : engine_.scene().find(v.focus);
            const Vec3 target = focus ? focus->transform().position() : eye;
            v.eye = target - lookDirection(v.yaw, v.pitch) * v.distance;
        }
    }
    v.camera = mode;
}

void ReplaySession::moveCamera(Input& live, float dt) {
    View& v = *view_;
    if (v.camera != CameraMode::Free) return;
    Vec3 move{0};
    auto held = [&](const char* a, const char* b) { return live.getKey(a) || live.getKey(b); };
    if (held("w", "up")) move.z += 1;
    if (held("s", "down")) move.z -= 1;
    if (held("d", "right")) move.x += 1;
    if (held("a", "left")) move.x -= 1;
    if (live.getKey("e")) move.y += 1;
    if (live.getKey("q")) move.y -= 1;
    if (move == Vec3(0)) return;
    const float speed = kFlySpeed * (held("left shift", "right shift") ? 3.0f : 1.0f);
    const Vec3 forward = lookDirection(v.yaw, v.pitch);
    const Vec3 right = glm::normalize(glm::cross(Vec3(0, 1, 0), forward));
    v.eye += (forward * move.z + right * move.x + Vec3(0, move.y, 0)) * speed * dt;
}

// ---- The controls --------------------------------------------------------------------------

bool ReplaySession::paused() const { return view_ && view_->paused; }

void ReplaySession::setPaused(bool paused) {
    if (!view_) return;
    View& v = *view_;
    // Play at the end starts the run again.
    if (!paused && v.player && v.player->finished()) v.target = 0;
    v.paused = paused;
    v.budget = 0;
}

int ReplaySession::speedIndex() const { return view_ ? view_->speed : 2; }

void ReplaySession::setSpeedIndex(int index) {
    if (view_) view_->speed = std::clamp(index, 0, int(kSpeeds.size()) - 1);
}

void ReplaySession::step() {
    if (!viewing()) return;
    View& v = *view_;
    v.paused = true;
    const size_t from = v.target.value_or(v.player->frame());
    v.target = std::min(from + 1, v.player->frames());
}

void ReplaySession::stepBack() {
    if (!viewing()) return;
    View& v = *view_;
    v.paused = true;
    const size_t from = v.target.value_or(v.player->frame());
    v.target = from > 0 ? from - 1 : 0;
}

void ReplaySession::seek(double t) {
    if (!viewing()) return;
    View& v = *view_;
    v.target = v.player->framesBy(std::clamp(t, 0.0, v.player->duration()));
    v.sinceSeek = 0;
}

ReplaySession::CameraMode ReplaySession::camera() const { return view_ ? view_->camera : CameraMode::Follow; }

void ReplaySession::exit(size_t index) {
    if (view_ && index < view_->exits.size()) view_->exitTo = index;
}

bool ReplaySession::press(const std::string& name) {
    if (!viewing()) return false;
    if (name == "PlayPause") setPaused(!paused());
    else if (name == "Step") step();
    else if (name == "StepBack") stepBack();
    else if (name == "Start") seek(0);
    else if (name == "Camera-Follow") setCamera(CameraMode::Follow);
    else if (name == "Camera-Orbit") setCamera(CameraMode::Orbit);
    else if (name == "Camera-Free") setCamera(CameraMode::Free);
    else {
        for (size_t i = 0; i < kSpeeds.size(); ++i)
            if (name == "Speed-" + speedName(kSpeeds[i])) {
                setSpeedIndex(int(i));
                return true;
            }
        for (size_t i = 0; i < view_->exits.size(); ++i)
            if (name == view_->exits[i].label) {
                exit(i);
                return true;
            }
        return false;
    }
    return true;
}

double ReplaySession::time() const { return viewing() ? view_->player->timeAfter(view_->player->frame()) : 0; }
double ReplaySession::duration() const { return view_ ? view_->start->duration() : 0; }
size_t ReplaySession::frame() const { return viewing() ? view_->player->frame() : 0; }
size_t ReplaySession::frames() const { return view_ ? view_->start->frames() : 0; }

const std::vector<ReplaySession::Exit>& ReplaySession::exits() const {
    static const std::vector<Exit> none;
    return view_ ? view_->exits : none;
}

const std::string& ReplaySession::file() const {
    static const std::string none;
    return view_ ? view_->file : none;
}

Input* ReplaySession::liveInput() const { return viewing() ? view_->parked.input.get() : nullptr; }

ReplaySession::Layout ReplaySession::layout(float w, float h, const std::vector<Exit>& exits) {
    Layout l;
    const float s = std::max(0.5f, std::min(w / 800.0f, h / 480.0f));
    l.scale = s;
    l.bar = {16 * s, h - 92 * s, w - 32 * s, 22 * s};
    // All along the bottom, the game's own read-outs stay free above: the clock and the exits,
    // the scrub bar, then the buttons.
    l.clock = {16 * s, h - 138 * s, 330 * s, 36 * s};
    const float y = h - 60 * s, bh = 46 * s, gap = 4 * s;
    struct Item {
        std::string name;
        float width;
        float space;  // before it
    };
    std::vector<Item> row = {{"StepBack", 56, 0}, {"PlayPause", 76, 1}, {"Step", 56, 1}};
    for (size_t i = 0; i < kSpeeds.size(); ++i) row.push_back({"Speed-" + speedName(kSpeeds[i]), 54, i ? 1.0f : 4.0f});
    row.push_back({"Camera-Follow", 78, 4});
    row.push_back({"Camera-Orbit", 78, 1});
    row.push_back({"Camera-Free", 78, 1});
    float total = 0;
    for (const Item& it : row) total += (it.width + it.space * gap / s) * s;
    float x = (w - total) / 2;
    for (const Item& it : row) {
        x += it.space * gap;
        l.buttons.push_back({it.name, {x, y, it.width * s, bh}});
        x += it.width * s;
    }
    float right = w - 16 * s;
    for (auto it = exits.rbegin(); it != exits.rend(); ++it) {
        const float bw = 110 * s;
        right -= bw;
        l.buttons.push_back({it->label, {right, l.clock.y, bw, l.clock.height}});
        right -= 8 * s;
    }
    return l;
}

void ReplaySession::handleKeys(Input& live) {
    if (live.getKeyDown("space")) press("PlayPause");
    if (view_->camera != CameraMode::Free) {
        if (live.getKeyDown("right") || live.getKeyDown(".")) press("Step");
        if (live.getKeyDown("left") || live.getKeyDown(",")) press("StepBack");
        if (live.getKeyDown("up")) setSpeedIndex(speedIndex() + 1);
        if (live.getKeyDown("down")) setSpeedIndex(speedIndex() - 1);
    }
    if (live.getKeyDown("home")) press("Start");
    if (live.getKeyDown("1")) press("Camera-Follow");
    if (live.getKeyDown("2")) press("Camera-Orbit");
    if (live.getKeyDown("3")) press("Camera-Free");
    if (live.getKeyDown("c")) setCamera(CameraMode((int(camera()) + 1) % 3));
    if (live.getKeyDown("escape")) exit(0);
    if (view_->camera == CameraMode::Orbit) {
        const float scroll = live.mouseScrollDelta().y;
        if (scroll != 0) view_->distance = std::clamp(view_->distance * std::pow(0.9f, scroll), 2.0f, 80.0f);
    }
}

void ReplaySession::handlePointer(Input& live) {
    View& v = *view_;
    const float w = float(live.screenWidth()), h = float(live.screenHeight());  // as the pointer is measured
    // The pointer: the first finger, else the mouse; screen coordinates from the top left.
    bool down = false, began = false;
    Vec2 at{0};
    int fingers = 0;
    for (const Touch& t : live.touches())
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) ++fingers;
    if (!live.touches().empty()) {
        const Touch& t = live.touches().front();
        at = t.position;
        down = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
        began = t.phase == TouchPhase::Began;
    } else {
        at = live.mousePosition();
        down = live.getMouseButton(0);
        began = live.getMouseButtonDown(0);
    }
    const Vec2 p{at.x, h - at.y};
    const Layout l = layout(w, h, v.exits);
    if (began || (down && !v.pointerDown)) {
        v.pointerDown = true;
        v.pressed.clear();
        v.onBar = inside(l.bar, p);
        if (!v.onBar)
            for (const auto& [name, r] : l.buttons)
                if (inside(r, p)) v.pressed = name;
        v.lastPointer = p;
        v.lastPinch = -1;
        v.sinceSeek = kScrubSeekInterval;
    }
    if (v.pointerDown && down) {
        if (v.onBar) {
            // Scrubbing: the run shown exactly at the pointer's time, re-simulated at most a
            // few times a second while the pointer moves behind the replay.
            const double k = std::clamp(double((p.x - l.bar.x) / l.bar.width), 0.0, 1.0);
            const size_t frame = v.player->framesBy(k * duration());
            const bool behind = frame < v.player->frame();
            if (frame != v.player->frame() && (!behind || v.sinceSeek >= kScrubSeekInterval)) seek(k * duration());
        } else if (v.pressed.empty()) {
            const Vec2 d = p - v.lastPointer;
            if (fingers >= 2 && live.touches().size() >= 2) {
                // Two fingers: apart/together zooms the orbit, moves the free camera on.
                const float span = glm::length(live.touches()[1].position - live.touches()[0].position);
                if (v.lastPinch >= 0) {
                    const float change = span - v.lastPinch;
                    if (v.camera == CameraMode::Orbit)
                        v.distance = std::clamp(v.distance - change * kPinchMetresPerPixel, 2.0f, 80.0f);
                    else if (v.camera == CameraMode::Free)
                        v.eye += lookDirection(v.yaw, v.pitch) * change * kPinchMetresPerPixel * 4.0f;
                }
                v.lastPinch = span;
            } else if (v.camera == CameraMode::Orbit) {
                v.yaw += d.x * kOrbitDegreesPerPixel;
                v.pitch = std::clamp(v.pitch + d.y * kOrbitDegreesPerPixel, -10.0f, 85.0f);
            } else if (v.camera == CameraMode::Free) {
                v.yaw += d.x * kLookDegreesPerPixel;
                v.pitch = std::clamp(v.pitch + d.y * kLookDegreesPerPixel, -89.0f, 89.0f);
            }
        }
        v.lastPointer = p;
    }
    if (v.pointerDown && !down) {
        v.pointerDown = false;
        if (v.onBar) {
            const double k = std::clamp(double((p.x - l.bar.x) / l.bar.width), 0.0, 1.0);
            if (v.player->framesBy(k * duration()) != v.player->frame()) seek(k * duration());
        } else if (!v.pressed.empty()) {
            for (const auto& [name, r] : l.buttons)
                if (name == v.pressed && inside(r, p)) press(name);
        }
        v.onBar = false;
        v.pressed.clear();
    }
}

std::string ReplaySession::clockText() const {
    return "REPLAY  " + clock(time()) + " / " + clock(duration()) + "   x" + speedName(speed()) +
           (paused() ? "  PAUSED" : "");
}

void ReplaySession::drawControls(DebugGui& gui) {
    if (!viewing()) return;
    const View& v = *view_;
    const Vec2 screen = gui.screenSize();
    const Layout l = layout(screen.x, screen.y, v.exits);
    const float s = l.scale;
    gui.setDepth(-2000);  // over the game's own GUI
    // Opaque: the game's own read-outs along the bottom would show through a see-through bar.
    gui.fill({0, l.clock.y - 6 * s, screen.x, screen.y - l.clock.y + 6 * s}, {0.04f, 0.05f, 0.08f, 1});
    gui.label({l.clock.x + 4 * s, l.clock.y + 9 * s, l.clock.width - 8 * s, l.clock.height - 10 * s}, clockText());
    // The scrub bar: the part played, and a knob at the time shown.
    const double k = duration() > 0 ? std::clamp(time() / duration(), 0.0, 1.0) : 0.0;
    gui.fill(l.bar, {0.22f, 0.25f, 0.32f, 1}, l.bar.height / 2);
    gui.fill({l.bar.x, l.bar.y, std::max(l.bar.height, l.bar.width * float(k)), l.bar.height}, {1.0f, 0.55f, 0.1f, 1},
             l.bar.height / 2);
    const float knob = l.bar.height * 1.4f;
    gui.fill({l.bar.x + l.bar.width * float(k) - knob / 2, l.bar.y + (l.bar.height - knob) / 2, knob, knob},
             {1, 1, 1, 1}, knob / 2);
    for (const auto& [name, r] : l.buttons) {
        std::string caption = name;
        bool lit = false;
        if (name == "PlayPause") caption = paused() ? "PLAY" : "PAUSE";
        else if (name == "Step") caption = "STEP >";
        else if (name == "StepBack") caption = "< STEP";
        else if (name.rfind("Speed-", 0) == 0) {
            caption = "x" + name.substr(6);
            lit = name == "Speed-" + speedName(speed());
        } else if (name.rfind("Camera-", 0) == 0) {
            const std::string mode = name.substr(7);
            caption = mode == "Follow" ? "FOLLOW" : mode == "Orbit" ? "ORBIT" : "FREE";
            lit = (mode == "Follow" && v.camera == CameraMode::Follow) ||
                  (mode == "Orbit" && v.camera == CameraMode::Orbit) || (mode == "Free" && v.camera == CameraMode::Free);
        }
        gui.setColor(lit ? Color{1.0f, 0.7f, 0.3f, 1} : Color{1, 1, 1, 1});
        gui.button(r, caption);
    }
    gui.setColor({1, 1, 1, 1});
}

}  // namespace sl
