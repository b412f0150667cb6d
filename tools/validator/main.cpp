// stuntline-validate: builds every scene and prefab of a content tree without running any
// behaviour, resolves every reference, and reports every fault with its file and object path.
// Exit code 0 when the content is clean, 3 when it has faults, 2 on a usage error.
#include <cstdio>
#include <string>
#include <vector>

#include "app/Platform.h"
#include "engine/content/Prefab.h"
#include "engine/content/SceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"

int main(int argc, char** argv) {
    std::string content = STUNTLINE_CONTENT_DIR;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--content" && i + 1 < argc) {
            content = argv[++i];
        } else {
            std::fprintf(stderr, "usage: stuntline-validate [--content DIR]\n");
            return 2;
        }
    }
    sl::Log::setQuiet(true);
    sl::EngineOptions options;
    options.contentRoot = content;
    options.headless = true;
    sl::Engine engine(options);
    // Headless systems register the asset loaders, so asset paths are checked too.
    app::PlatformSetup setup;
    setup.headless = true;
    std::string error;
    auto platform = app::Platform::create(engine, setup, error);
    if (!platform) {
        std::fprintf(stderr, "stuntline-validate: %s\n", error.c_str());
        return 4;
    }

    std::vector<std::string> faults;
    int files = 0;
    for (const std::string& name : engine.resources().listScenes()) {
        ++files;
        std::string why;
        auto file = engine.resources().loadSceneFile(name, why);
        if (!file) {
            faults.push_back(why);
            continue;
        }
        auto found = sl::SceneBuilder::buildScene(engine.scene(), engine.resources(), *file, false);
        faults.insert(faults.end(), found.begin(), found.end());
        engine.scene().clear();
    }
    for (const std::string& path : engine.resources().listPrefabs()) {
        ++files;
        std::string why;
        auto prefab = engine.resources().loadPrefab(path, why);
        if (!prefab) {
            faults.push_back(why);
            continue;
        }
        sl::SceneBuilder::buildPrefab(engine.scene(), engine.resources(), *prefab, nullptr, faults);
        engine.scene().clear();
    }
    for (const std::string& f : faults) std::printf("%s\n", f.c_str());
    std::printf("%d content files checked, %zu faults\n", files, faults.size());
    return faults.empty() ? 0 : 3;
}
