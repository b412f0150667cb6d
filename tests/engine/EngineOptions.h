#pragma once
// Engine options for tests: headless, content from the project or from a fixture folder.
// Fixtures pass these to the Engine member's initialiser, so they are in force when it starts.
#include <string>

#include "engine/runtime/Engine.h"

namespace sl {

inline EngineOptions headlessOptions(std::string contentRoot = STUNTLINE_SOURCE_DIR "/content") {
    EngineOptions o;
    o.headless = true;
    o.contentRoot = std::move(contentRoot);
    return o;
}

inline EngineOptions contentFixtureOptions() {
    return headlessOptions(STUNTLINE_SOURCE_DIR "/tests/engine/content/fixtures");
}

}  // namespace sl
