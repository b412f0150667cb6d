#pragma once
// Which OpenGL flavour the renderer runs on: desktop OpenGL 3.3 core, or OpenGL ES 3.0 (phones;
// also on desktop Mesa, to keep the phone path tested).
#include <optional>
#include <string_view>

namespace sl {

enum class GraphicsApi { DesktopGl, Gles };

/// "gl" or "gles".
inline const char* graphicsApiName(GraphicsApi api) {
    return api == GraphicsApi::Gles ? "gles" : "gl";
}

/// Parses "gl" / "gles"; empty for anything else.
inline std::optional<GraphicsApi> parseGraphicsApi(std::string_view name) {
    if (name == "gl") return GraphicsApi::DesktopGl;
    if (name == "gles") return GraphicsApi::Gles;
    return std::nullopt;
}

}  // namespace sl
