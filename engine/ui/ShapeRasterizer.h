#pragma once
// Generated UI pictures (rounded panels, circles, rings, icons, the colour wheel) drawn on the
// CPU from a small JSON definition, anti-aliased through signed distances. The format is in
// docs/ui.md; content/ui/ holds the game's definitions.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"
#include "engine/render/Image.h"

namespace sl {

struct ShapeImage {
    Image image;     // RGBA, rows bottom to top
    Vec4 border{0};  // slicing border: left, bottom, right, top pixels
};

class ShapeRasterizer {
public:
    /// Draws the shape; false and `error` (naming the key) for a bad definition.
    static bool rasterize(const nlohmann::json& definition, ShapeImage& out, std::string& error);
    /// Names accepted by "icon".
    static const char* const* iconNames();
};

}  // namespace sl
