/*
 * Switches the engine from one scene to another, at once through loadNow or when switchIfDue runs.
 * Until then load() only holds a name, while loadAsync lets a worker parse the file into a shared
 * AsyncLoad. Its ready_ flag hands the result back to the main thread, where activate builds the
 * scene for both paths.
 */
#include "engine/runtime/SceneLoader.h"

#include "engine/content/Prefab.h"
#include "engine/content/SceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"

namespace sl {

SceneLoader::~SceneLoader() {
    // Destroying a joinable std::thread ends the process, and the worker still writes into the
    // AsyncLoad held here.
    if (asyncLoad_ && asyncLoad_->worker_.joinable()) asyncLoad_->worker_.join();
}

// False means content errors, not that the old scene stayed: it is already cleared, the count
// raised and the systems told.
bool SceneLoader::activate(const std::string& name, std::shared_ptr<const Prefab> file) {
    Engine& e = engine_;
    e.scene().clearForLoad(name);
    e.beginScene(name);
    lastErrors_ = SceneBuilder::buildScene(e.scene(), e.resources(), *file);
    ++loadCount_;
    Log::info("Scene loaded: " + name);
    e.forEachSystem([](EngineSystem& s) { s.sceneLoaded(); });
    if (!lastErrors_.empty()) {
        e.resources().reportContentErrors(lastErrors_);
        return false;
    }
    return true;
}

bool SceneLoader::loadNow(const std::string& name) {
    std::string error;
    auto file = engine_.resources().loadSceneFile(name, error);
    if (!file) {
        lastErrors_ = {error};
        engine_.resources().reportContentErrors(lastErrors_);
        return false;
    }
    return activate(name, std::move(file));
}

void SceneLoader::load(const std::string& name) { pendingName_ = name; }

std::shared_ptr<AsyncLoad> SceneLoader::loadAsync(const std::string& name) {
    auto op = std::make_shared<AsyncLoad>();
    op->name_ = name;
    if (asyncLoad_) {
        Log::warning("loadAsync('" + name + "'): a background load of '" + asyncLoad_->name_ +
                     "' is still running; the new one replaces it when it ends");
        if (asyncLoad_->worker_.joinable()) asyncLoad_->worker_.join();
    }
    Resources& resources = engine_.resources();
    // A raw pointer is enough for the worker, because asyncLoad_ keeps the object alive and is let
    // go only after a join.
    AsyncLoad* raw = op.get();
    auto read = [raw, &resources] {
        // Reading and parsing is the slow part; building must stay on the main thread.
        raw->progress_ = 0.1f;
        raw->file_ = resources.loadSceneFile(raw->name_, raw->error_);
        raw->progress_ = 0.9f;
        // Set last, so a thread that sees true can read file_ and error_. A failed read sets it
        // too, and switchIfDue then reports the error.
        raw->ready_ = true;
    };
    if (synchronousLoads_)
        read();
    else
        op->worker_ = std::thread(read);
    asyncLoad_ = op;
    return op;
}

void SceneLoader::cancelAsync(const std::shared_ptr<AsyncLoad>& op) {
    if (!op || op != asyncLoad_) return;
    if (op->worker_.joinable()) op->worker_.join();
    asyncLoad_.reset();
    Log::info("Background load of '" + op->name_ + "' cancelled");
}

void SceneLoader::dropDueSwitch() {
    if (asyncLoad_ && asyncLoad_->ready_.load() && asyncLoad_->allowSceneActivation) cancelAsync(asyncLoad_);
    if (!asyncLoad_) pendingName_.clear();
}

void SceneLoader::switchIfDue() {
    if (asyncLoad_ && asyncLoad_->ready_.load() && asyncLoad_->allowSceneActivation) {
        // Taken out of the member first, so a loadAsync made during activation finds no load in
        // progress.
        std::shared_ptr<AsyncLoad> op = std::move(asyncLoad_);
        asyncLoad_.reset();
        if (op->worker_.joinable()) op->worker_.join();
        if (op->file_) {
            activate(op->name_, op->file_);
        } else {
            lastErrors_ = {op->error_};
            engine_.resources().reportContentErrors(lastErrors_);
        }
        op->progress_ = 1.0f;
        op->done_ = true;
        pendingName_.clear();
        return;
    }
    if (!pendingName_.empty()) {
        std::string name = std::move(pendingName_);
        // Cleared before loading, so a load() made while the scene is built stays pending for the
        // next switch.
        pendingName_.clear();
        loadNow(name);
    }
}

}  // namespace sl
