// Fuzz target for the content loader. The first byte picks what the rest is: a scene file, a
// prefab file, a material file, a mesh file or a generated-mesh path. Scenes and prefabs are
// built as the validator builds them (every field bound, every reference and asset resolved,
// no behaviour run) against the real content folder, so instances of real prefabs and real
// materials are reached too. Sound clips are left out: synthesising them under the sanitizers
// takes seconds each, and their loader is not content structure.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FuzzOutcomes.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/content/Prefab.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneBuilder.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFile.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/UiSystem.h"

namespace {

struct World {
    World() {
        sl::Log::setQuiet(true);
        sl::EngineOptions options;
        options.contentRoot = STUNTLINE_CONTENT_DIR;
        options.headless = true;
        options.dataDir = "/tmp/stuntline-fuzz-content";
        engine = std::make_unique<sl::Engine>(options);
        sl::Renderer::registerLoaders(engine->resources());
        sl::UiSystem::registerLoaders(engine->resources());
        sl::AnimationSystem::registerLoaders(engine->resources());
    }
    std::unique_ptr<sl::Engine> engine;
    fuzz::Outcomes outcomes{"fuzz_content"};
    long runs = 0;
};

World& world() {
    static World w;
    return w;
}

int buildTree(World& w, char kind, const std::string& text) {
    nlohmann::json json;
    std::string error;
    if (!sl::parseJsonText(text, "fuzz.json", json, error)) return 3;
    if (!json.is_object()) return 3;
    sl::Prefab file("fuzz", "fuzz.json", std::make_shared<const nlohmann::json>(std::move(json)));
    sl::Engine& e = *w.engine;
    std::vector<std::string> faults;
    if (kind == 's')
        faults = sl::SceneBuilder::buildScene(e.scene(), e.resources(), file, false);
    else
        sl::SceneBuilder::buildPrefab(e.scene(), e.resources(), file, nullptr, faults);
    e.scene().clear();
    return faults.empty() ? 0 : 3;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    World& w = world();
    const char kind = char(data[0]);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string error;
    int code = 0;
    switch (kind) {
    case 's':
    case 'p': code = buildTree(w, kind, text); break;
    case 'm': {
        nlohmann::json json;
        if (!sl::parseJsonText(text, "fuzz.json", json, error)) {
            code = 3;
            break;
        }
        sl::Material::fromJson(json, &w.engine->resources(), "fuzz.json", error);
        code = error.empty() ? 0 : 3;
        break;
    }
    case 'f': code = sl::MeshFile::parse(text, "fuzz.json", error) ? 0 : 3; break;
    case 'g': code = sl::MeshPrimitives::fromPath(text, error) ? 0 : 3; break;
    default: return 0;
    }
    w.outcomes.add(code);
    // Assets named by the inputs are cached; drop them now and then so memory stays flat.
    if (++w.runs % 512 == 0) w.engine->resources().clearCache();
    return 0;
}
