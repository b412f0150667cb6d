/*
 * Samples the player's car along the race clock, stores the run together with its input recording,
 * and shows the level's best stored run as a see-through car. RaceStarted clears the previous run
 * and, unless the ghost preference is 0, loads the best one and builds its model. While the race
 * is in play, update records the car and places the ghost by the same clock, so both are seen at
 * equal race time. A run is written by RaceFinished, by StoreRunSoFar or, when neither has stored
 * it, by onDestroy; only a finished run can become the best.
 */
#include "game/missions/RaceGhost.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <glm/gtc/quaternion.hpp>

#include "engine/content/Instantiate.h"
#include "engine/content/Registry.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/prefs/Prefs.h"
#include "engine/input/InputRecording.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/ReplaySession.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/vehicle/VehicleController.h"
#include "game/core/Config.h"
#include "game/core/Constant.h"
#include "game/core/StartUp.h"
#include "game/garage/CarLook.h"
#include "game/garage/CarPaintFile.h"
#include "game/core/StoredKeys.h"
#include "game/missions/MissionSmash.h"
#include "game/vehicle/CarPhysics.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// Lies far below the race clock, which is itself negative during the countdown, so 0 or -1 could
// not mark a missing time. It is compared exactly and is written to the file as null.
constexpr float kNotReached = -1e30f;

// Millimetres and four decimals of a quaternion: a path stays small and exact enough to draw.
double rounded(double v, double unit) { return std::round(v / unit) * unit; }

}  // namespace

// Names the run files of a level. Free mode keeps its level number under a preference of its own,
// so level 3 there gives "FreeMode-3".
std::string RaceGhost::LevelKey() const {
    const sl::Prefs& prefs = engine().prefs();
    if (scene().name() == "FreeMode") return "FreeMode-" + std::to_string(StoredKeys::CurrentLevelMegaramp.read(prefs));
    return scene().name() + "-" + std::to_string(StoredKeys::CurrentLevelGT.read(prefs));
}

std::string RaceGhost::LastRunPath(const std::string& dataDir, const std::string& level) {
    return (fs::path(dataDir) / "replays" / (level + "-last.json")).string();
}

std::string RaceGhost::BestRunPath(const std::string& dataDir, const std::string& level) {
    return (fs::path(dataDir) / "replays" / (level + "-best.json")).string();
}

void RaceGhost::RaceStarted() {
    running_ = true;
    saved_ = false;
    path_.clear();
    checkpoints_.clear();
    // Far below the countdown's negative times, so the first update in play takes a sample at
    // once.
    nextSample_ = -1e9f;
    // The old ghost goes before a new one is built; without this each restart would leave another
    // car in the scene.
    if (sl::GameObject* old = ghost_.get()) scene().destroy(*old);
    ghost_ = nullptr;
    bestPath_.clear();
    bestCheckpoints_.clear();
    bestCar_ = -1;
    bestTires_ = 0;
    bestPaint_ = -1;
    bestTexture_ = 0;
    // With the ghost switched off the best checkpoint times stay empty too, so CheckpointReached
    // returns no difference.
    if (StoredKeys::ghost.read(engine().prefs()) == 0) return;
    loadBest();
    if (!bestPath_.empty()) buildGhost();
}

// Returns the gap to the best run, negative when ahead: 41.5 against a best of 43.0 gives -1.5. A
// repeated checkpoint keeps its first time in the record, while the gap is worked out from the
// time passed in.
std::optional<float> RaceGhost::CheckpointReached(int cp, float t) {
    if (cp < 1) return std::nullopt;
    // Checkpoints may be reached with gaps: when 3 comes first, the list grows to three and 1 and
    // 2 stay marked as not reached.
    if (checkpoints_.size() < size_t(cp)) checkpoints_.resize(size_t(cp), kNotReached);
    if (checkpoints_[size_t(cp - 1)] == kNotReached) checkpoints_[size_t(cp - 1)] = t;
    if (size_t(cp) > bestCheckpoints_.size() || bestCheckpoints_[size_t(cp - 1)] == kNotReached)
        return std::nullopt;
    return t - bestCheckpoints_[size_t(cp - 1)];
}

void RaceGhost::RaceFinished(float t) {
    if (!running_) return;
    // Adds a pose at the finish time whatever the sample interval, so the stored path runs up to
    // the finish. Clearing running_ afterwards keeps onDestroy from storing the run again as
    // unfinished.
    sample(t);
    running_ = false;
    save(true, t);
}

// Notes how many frames StoreRunSoFar keeps: with 600 recorded, 599.
void RaceGhost::RunPaused() {
    const size_t recorded = engine().recorder().current().frameTimes.size();
    // The frame now running is the one whose input asked for the pause.
    pauseFrames_ = recorded > 0 ? recorded - 1 : 0;
}

// Needs RunPaused to have been called for the current pause, as its frame count is where the
// recording is cut. The save also sets saved_, so onDestroy does not write over the shortened run.
bool RaceGhost::StoreRunSoFar() {
    if (!runInProgress()) return false;
    save(false, 0, pauseFrames_);
    return true;
}

bool RaceGhost::WatchLastRun() {
    // The mode is read now and captured by value, because the callback runs later and must not
    // depend on this component or on the mode at that time.
    const std::string file = LastRunPath(engine().device().dataDir(), LevelKey());
    // The level again is the level played, not the next one a won flag would open.
    const bool story = Config::GAMEMODE == GameMode::StoryMode;
    auto sameLevel = [story](sl::EngineContext& e) {
        (story ? StoredKeys::WinLevelGT : StoredKeys::WinLevelMega).write(e.prefs(), 0);
        e.prefs().save();
    };
    std::vector<sl::ReplaySession::Exit> exits = {{"RETRY", scene().name(), sameLevel},
                                                  {"MENU", Constant::SCENE_GARAGE, {}}};
    std::string error;
    if (engine().replays().watch(file, std::move(exits), "Player", error)) return true;
    sl::Log::warning("REPLAY: " + error);
    engine().device().showToast("This run cannot be replayed");
    return false;
}

bool RaceGhost::ghostShown() const {
    const sl::GameObject* g = ghost_.get();
    return g && g->activeInHierarchy();
}

void RaceGhost::update() {
    MissionSmash* race = Config::MySmash.get();
    if (!race || !running_ || Config::MissionStep != Config::mstepInGame) return;
    const float t = race->currentTime;
    // If the clock is set back, sampling waits until it reaches the next due time again. With a
    // positive interval the times taken here therefore rise, the order placeGhost's binary search
    // relies on.
    if (t >= nextSample_) sample(t);
    placeGhost(t);
}

void RaceGhost::onDestroy() {
    // A run left unfinished is still the level's last run.
    if (running_ && !saved_) save(false, 0);
}

void RaceGhost::sample(float t) {
    CarPhysics* car = Config::MyPlayer.get();
    if (!car) return;
    path_.push_back({t, car->transform().position(), car->transform().rotation()});
    nextSample_ = t + sampleInterval;
}

// Writes the recording as the last run, and a finished one also as the best when it is faster.
// `frames` below the recorded count cuts the input; a larger value keeps all of it.
void RaceGhost::save(bool finished, float time, size_t frames) {
    saved_ = true;
    const std::string dataDir = engine().device().dataDir();
    if (dataDir.empty()) return;
    const std::string level = LevelKey();
    sl::InputRecording rec = engine().recorder().current();
    if (frames < rec.frameTimes.size()) {
        // An event carries the clock at the end of its frame, summed as duration() sums.
        rec.frameTimes.resize(frames);
        // Measured after the resize, so it is the length of the shortened run. Events of the last
        // kept frame fall exactly on it, which is why the comparison below includes equality.
        const double end = rec.duration();
        Json kept = Json::array();
        for (const Json& e : rec.events)
            if (e.value("t", 0.0) <= end) kept.push_back(e);
        rec.events = std::move(kept);
    }
    sl::Prefs& prefs = engine().prefs();
    const int car = StoredKeys::carId.read(prefs);
    rec.info["level"] = level;
    rec.info["car"] = car;
    rec.info["tires"] = StoredKeys::carTire(car).read(prefs);
    rec.info["paint"] = "car" + std::to_string(car) + ".jpg";
    rec.info["texture"] = CarLook::StoredTexture(prefs, car);
    rec.info["render"] = CarLook::StoredRender(prefs, car);
    // Each pose is eight numbers: time, position x y z, rotation x y z w. loadBest reads them by
    // index, so the order must change in both places.
    Json path = Json::array();
    for (const Pose& p : path_)
        path.push_back({rounded(p.t, 0.001), rounded(p.position.x, 0.001), rounded(p.position.y, 0.001),
                        rounded(p.position.z, 0.001), rounded(p.rotation.x, 1e-4), rounded(p.rotation.y, 1e-4),
                        rounded(p.rotation.z, 1e-4), rounded(p.rotation.w, 1e-4)});
    Json checkpoints = Json::array();  // null where a checkpoint was not reached
    for (float c : checkpoints_) checkpoints.push_back(c == kNotReached ? Json() : Json(c));
    rec.race = {{"finished", finished}, {"time", time}, {"checkpoints", checkpoints}, {"path", path}};
    // With an error code the call does not throw; if the directory cannot be made, the failed save
    // below logs it.
    std::error_code ec;
    fs::create_directories(fs::path(dataDir) / "replays", ec);
    sl::Device& device = engine().device();
    if (!rec.save(device, LastRunPath(dataDir, level)))
        sl::Log::warning("RaceGhost: cannot store the last run of " + level);
    if (!finished) return;
    std::string error;
    auto best = sl::InputRecording::load(BestRunPath(dataDir, level), error);
    // Any finished run replaces a best that is absent, unreadable or unfinished. An equal time
    // keeps the stored one.
    const bool better = !best || !best->race.value("finished", false) || time < best->race.value("time", 1e9f);
    if (better && !rec.save(device, BestRunPath(dataDir, level)))
        sl::Log::warning("RaceGhost: cannot store the best run of " + level);
}

void RaceGhost::loadBest() {
    const std::string file = BestRunPath(engine().device().dataDir(), LevelKey());
    if (!fs::exists(file)) return;
    std::string error;
    auto best = sl::InputRecording::load(file, error);
    // A best run of other content would race on another course: better no ghost than a wrong one.
    if (!best) {
        sl::Log::warning("RaceGhost: " + error);
        return;
    }
    const std::string hash = engine().recorder().current().info.value("contentHash", "");
    // Returning here leaves the best path and checkpoint times empty, so the race has neither
    // ghost nor time differences.
    if (best->info.value("contentHash", "") != hash || !best->race.value("finished", false)) return;
    for (const Json& p : best->race.value("path", Json::array())) {
        if (!p.is_array() || p.size() != 8) continue;
        // The quaternion constructor takes w first while the file holds it last, hence p[7] in
        // front. Rounding to four decimals leaves the length slightly off one, and slerp needs
        // unit quaternions.
        bestPath_.push_back({p[0].get<float>(), sl::Vec3(p[1].get<float>(), p[2].get<float>(), p[3].get<float>()),
                             glm::normalize(sl::Quat(p[7].get<float>(), p[4].get<float>(), p[5].get<float>(),
                                                     p[6].get<float>()))});
    }
    for (const Json& c : best->race.value("checkpoints", Json::array()))
        bestCheckpoints_.push_back(c.is_number() ? c.get<float>() : kNotReached);
    // The run's own car; a value out of range falls back to the player's car look.
    const Json& info = best->info;
    // -1 makes recordedCarModel return null, and buildGhost then copies the player's car.
    bestCar_ = info.contains("car") && info["car"].is_number_integer() ? info["car"].get<int>() : -1;
    if (bestCar_ < 0 || bestCar_ > StartUp::kLastCar) bestCar_ = -1;
    bestTires_ = info.contains("tires") && info["tires"].is_number_integer() ? info["tires"].get<int>() : 0;
    bestPaint_ = info.contains("paint") && info["paint"].is_string() ? PaintFileId(info["paint"]) : -1;
    bestTexture_ = info.contains("texture") && info["texture"].is_number_integer()
                       ? std::clamp(info["texture"].get<int>(), 0, CarLook::kLastBodyTexture)
                       : 0;
}

// Accepts only the form save writes, one or two digits without a leading zero: "car7.jpg" gives 7,
// "car07.jpg" and "car123.jpg" give -1.
int RaceGhost::PaintFileId(const std::string& name) {
    const std::string head = "car", tail = ".jpg";
    if (name.size() <= head.size() + tail.size() || name.size() > head.size() + tail.size() + 2) return -1;
    if (name.compare(0, head.size(), head) != 0 || name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        return -1;
    const std::string digits = name.substr(head.size(), name.size() - head.size() - tail.size());
    // Together with the length limit above, this leaves std::stoi nothing it could throw on.
    if (digits.find_first_not_of("0123456789") != std::string::npos || (digits.size() > 1 && digits[0] == '0'))
        return -1;
    const int id = std::stoi(digits);
    return id <= StartUp::kLastCar ? id : -1;
}

sl::GameObject* RaceGhost::recordedCarModel() {
    if (bestCar_ < 0) return nullptr;
    const std::string path = "car/SmashCar" + std::to_string(bestCar_);
    std::string error;
    auto prefab = engine().resources().loadPrefab(path, error);
    if (!prefab) {
        sl::Log::warning("RaceGhost: the best run's car '" + path + "' cannot be loaded (" + error +
                         "); the ghost takes the player's car");
        return nullptr;
    }
    sl::GameObject& holder = scene().createObject("GhostModel");
    // Deactivated before the car is added, so the model serves as a source for copying and is
    // never shown. buildGhost destroys this holder, found as the model's parent.
    holder.setActive(false);
    sl::GameObject& car = sl::instantiate(scene(), *prefab, &holder.transform());
    // Done before the copy, so the ghost gets the meshes of the run's wheels.
    if (auto* vehicle = car.getComponent<sl::VehicleController>()) vehicle->replaceWheels(bestTires_);
    return &car;
}

// A see-through copy of the run's car: its meshes and poses, no collider, no behaviour. The
// body panels carry the run's paint when its file is there.
void RaceGhost::buildGhost() {
    // Without a recorded model the player's car is the source; with neither there is no ghost,
    // though the checkpoint times still count.
    sl::GameObject* model = recordedCarModel();
    const sl::Transform* from = model ? &model->transform() : nullptr;
    if (!from)
        if (CarPhysics* car = Config::MyPlayer.get()) from = &car->transform();
    if (!from) return;
    ghostCar_ = model ? bestCar_ : StoredKeys::carId.read(engine().prefs());
    std::string error;
    std::shared_ptr<sl::Material> body;
    // Supplies the fallback texture and also identifies the body panels: a renderer whose shared
    // material is this same object gets the painted copy.
    if (ghostCar_ >= 0)
        body = engine().resources().loadAsset<sl::Material>("materials/car/SmashCar" + std::to_string(ghostCar_) + "Body",
                                                             error);
    // The run's paint: its saved paint file, else the body texture it was driven with.
    std::shared_ptr<sl::Texture> paint = model && bestPaint_ >= 0 ? CarPaintFile::Load(engine(), bestPaint_) : nullptr;
    if (!paint && model && engine().resources().hasLoader(typeid(sl::Texture)))
        paint = engine().resources().loadAsset<sl::Texture>(CarLook::BodyTexturePath(bestCar_, bestTexture_), error);
    // The ghost has materials of its own because placeGhost changes their alpha every frame;
    // fading shared ones would fade the real cars too.
    auto plain = std::make_shared<sl::Material>(sl::ShaderKind::Transparent, sl::Color{0.75f, 0.9f, 1, ghostAlpha});
    ghostMaterials_ = {plain};
    std::shared_ptr<sl::Material> painted;
    if (body) {
        painted = std::make_shared<sl::Material>(sl::ShaderKind::Transparent, sl::Color{0.9f, 0.95f, 1, ghostAlpha});
        if (paint) painted->setMainTexture(paint);
        else if (auto own = body->mainTexture()) painted->setMainTexture(own);
        ghostMaterials_.push_back(painted);
    }
    sl::GameObject& root = scene().createObject("Ghost");
    const std::function<void(const sl::Transform&, sl::Transform&)> copy = [&](const sl::Transform& src,
                                                                                sl::Transform& to) {
        for (const sl::Transform* child : src.children()) {
            // Tests the object's own flag, since a recorded model stands under an inactive holder
            // and nothing in it is active in the hierarchy.
            if (!child->gameObject().activeSelf()) continue;
            sl::GameObject& o = scene().createObject(child->gameObject().name(), &to);
            o.setLayer(child->gameObject().layer());
            o.transform().setLocalPosition(child->localPosition());
            o.transform().setLocalRotation(child->localRotation());
            o.transform().setLocalScale(child->localScale());
            if (const auto* r = child->gameObject().getComponent<sl::MeshRenderer>(); r && r->mesh) {
                auto& ghostRenderer = o.addComponent<sl::MeshRenderer>();
                ghostRenderer.mesh = r->mesh;
                ghostRenderer.setSharedMaterial(painted && r->sharedMaterial() == body ? painted : plain);
                ghostRenderer.castShadows = false;
            }
            copy(*child, o.transform());
        }
    };
    copy(*from, root.transform());
    // The holder of the model goes with it: nothing of the recorded car stays in the scene.
    if (model) scene().destroy(model->transform().parent()->gameObject());
    ghost_ = &root;
    // Needs ghost_ set, and a path that is not empty, which RaceStarted checks before building.
    placeGhost(bestPath_.front().t);
}

void RaceGhost::placeGhost(float t) {
    sl::GameObject* g = ghost_.get();
    if (!g || bestPath_.empty()) return;
    // Finds the first pose at or after t. Before the first pose or past the last, both ends become
    // the same pose, the span is 0 and the ghost stands still there.
    auto after = std::lower_bound(bestPath_.begin(), bestPath_.end(), t,
                                  [](const Pose& p, float time) { return p.t < time; });
    const Pose& b = after == bestPath_.end() ? bestPath_.back() : *after;
    const Pose& a = after == bestPath_.begin() || after == bestPath_.end() ? b : *(after - 1);
    const float span = b.t - a.t;
    // Between poses at 10.0 and 10.2, a clock of 10.05 gives 0.25, a quarter of the way.
    const float k = span > 1e-6f ? std::clamp((t - a.t) / span, 0.0f, 1.0f) : 1.0f;
    const sl::Vec3 at = glm::mix(a.position, b.position, k);
    g->transform().setPosition(at);
    g->transform().setRotation(glm::slerp(a.rotation, b.rotation, k));
    if (sl::Camera* cam = sl::Camera::main(engine()); cam && !ghostMaterials_.empty()) {
        const float d = glm::length(cam->transform().position() - at);
        // Fades the ghost out near the camera so it does not block the view. With fadeNear 4 and
        // fadeFar 12, a distance of 6 gives 0.25, which the smooth curve below turns into about
        // 0.16 of ghostAlpha. The lower bound of 0.01 prevents a division by zero when both
        // distances are equal.
        const float x = std::clamp((d - fadeNear) / std::max(0.01f, fadeFar - fadeNear), 0.0f, 1.0f);
        for (auto& m : ghostMaterials_) m->color.a = ghostAlpha * x * x * (3 - 2 * x);
    }
}

SL_REGISTER_COMPONENT(RaceGhost) {
    t.field("sampleInterval", &RaceGhost::sampleInterval)
        .field("ghostAlpha", &RaceGhost::ghostAlpha)
        .field("fadeNear", &RaceGhost::fadeNear)
        .field("fadeFar", &RaceGhost::fadeFar)
        .state("ghost", &RaceGhost::ghostShown)
        .state("ghostCar", &RaceGhost::ghostCar);
}
