#pragma once
// The API the GL tests run on: desktop GL unless ctest's second run of the render suites sets
// STUNTLINE_TEST_GRAPHICS_API=gles.
#include <cstdlib>

#include "engine/platform/GraphicsApi.h"

namespace sl::test {

inline GraphicsApi testGraphicsApi() {
    const char* name = std::getenv("STUNTLINE_TEST_GRAPHICS_API");
    auto api = parseGraphicsApi(name ? name : "gl");
    if (!api || *api == GraphicsApi::DesktopGl) return GraphicsApi::DesktopGl;
    // Mesa offers ES 3.2; holding it to 3.0 makes anything newer fail here first.
    setenv("MESA_GLES_VERSION_OVERRIDE", "3.0", 0);
    return GraphicsApi::Gles;
}

}  // namespace sl::test
