#pragma once
// The triangles a graphic produces for one frame, in its local units (origin at its pivot),
// one part per texture. The canvas drawer maps them to the screen and hands them to the
// renderer's overlay.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/OverlayContext.h"
#include "engine/render/Rect.h"

namespace sl {

class Texture;

class UiMesh {
public:
    struct Part {
        const Texture* texture = nullptr;  // null: plain colour
        std::vector<OverlayVertex> vertices;
        std::vector<uint32_t> indices;
        bool snapQuads = false;  // text: each quad is moved onto whole screen pixels
    };

    /// The last part if it uses `texture` (and the same snapping), else a new one.
    Part& part(const Texture* texture, bool snapQuads = false);
    /// A quad covering `position` with texture coordinates `uv`.
    void addQuad(const Texture* texture, const Rect& position, const Rect& uv, Color color,
                 bool snapQuads = false);
    /// A fan of triangles from points[0] (a convex polygon); uv mapped from `position` to `uv`.
    void addPolygon(const Texture* texture, const std::vector<Vec2>& points, const Rect& position,
                    const Rect& uv, Color color);
    /// Multiplies every vertex colour's alpha (canvas groups).
    void multiplyAlpha(float alpha);

    const std::vector<Part>& parts() const { return parts_; }
    std::vector<Part>& parts() { return parts_; }
    bool empty() const { return parts_.empty(); }
    void clear() { parts_.clear(); }

private:
    std::vector<Part> parts_;
};

}  // namespace sl
