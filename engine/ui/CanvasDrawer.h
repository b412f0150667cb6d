#pragma once
// Draws root canvases through the renderer's overlay: every graphic's triangles, mapped from
// its local units to screen pixels by its transform, faded by its canvas groups and clipped
// by its masks. Texts are moved onto whole pixels so glyphs stay sharp.
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UiMesh.h"

namespace sl {

class Canvas;
class FontLibrary;
class OverlayContext;

class CanvasDrawer {
public:
    struct Item {
        UiMesh mesh;
        glm::mat3 toScreen{1.0f};
        bool clipped = false;
        Rect clip;
    };

    /// The draw items of the canvases in order (built in canvas units, mapped at submit).
    static std::vector<Item> build(const std::vector<Canvas*>& canvases, Vec2 screen, FontLibrary& fonts);
    /// Hands the items to the overlay.
    static void submit(const std::vector<Item>& items, OverlayContext& overlay);
};

}  // namespace sl
