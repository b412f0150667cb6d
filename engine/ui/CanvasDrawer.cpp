/*
 * Flattens canvases into a list of draw items, then plays that list into the overlay. build walks
 * each canvas with CanvasWalk, has the graphics fill meshes in local units, and stores the matrix
 * and clip in force at that moment; submit only reads those items. List order is draw order, so
 * later items cover earlier ones.
 */
#include "engine/ui/CanvasDrawer.h"

#include <cmath>

#include "engine/render/OverlayContext.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasWalk.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"

namespace sl {

namespace {

glm::mat3 toScreen2D(const Mat4& m) {
    // The canvas plane part of the world matrix: x and y columns, translation.
    return glm::mat3(Vec3(m[0][0], m[0][1], 0), Vec3(m[1][0], m[1][1], 0), Vec3(m[3][0], m[3][1], 1));
}

// Clears the list first, so a repeated pass replaces the earlier meshes instead of adding to them.
void buildOnce(const std::vector<Canvas*>& canvases, Vec2 screen, FontLibrary& fonts,
               std::vector<CanvasDrawer::Item>& items) {
    items.clear();
    for (Canvas* canvas : canvases) {
        UiPopulateContext ctx;
        ctx.pixelsPerUnit = canvas->scaleFactorFor(screen);
        ctx.glyphs = &fonts;
        CanvasWalk::walk(*canvas, [&](const WidgetVisit& v) {
            // Returning skips only this widget: the walk still reaches its children, where a group
            // that ignores its parents can raise alpha above zero again.
            if (v.alpha <= 0) return;
            auto* mask = v.object->getComponent<Mask>();
            if (mask && mask->enabled() && !mask->showMaskGraphic) return;
            for (Graphic* g : v.object->getComponents<Graphic>()) {
                if (!g->enabled()) continue;
                CanvasDrawer::Item item;
                g->populate(item.mesh, ctx);
                if (item.mesh.empty()) continue;
                item.mesh.multiplyAlpha(v.alpha);
                item.toScreen = toScreen2D(g->transform().localToWorldMatrix());
                item.clipped = v.clipped;
                item.clip = v.clip;
                items.push_back(std::move(item));
            }
        });
    }
}

}  // namespace

std::vector<CanvasDrawer::Item> CanvasDrawer::build(const std::vector<Canvas*>& canvases, Vec2 screen,
                                                    FontLibrary& fonts) {
    std::vector<Item> items;
    // A glyph atlas that grew moved its glyphs: build again against the final atlases.
    for (int attempt = 0; attempt < 3; ++attempt) {
        uint64_t before = fonts.generation();
        buildOnce(canvases, screen, fonts, items);
        // Generation 5 before and 6 after means meshes may hold outdated texture coordinates, so
        // another pass runs; 6 and 6 ends the loop.
        if (fonts.generation() == before) break;
    }
    // Uploading waits for the last pass, so glyphs added by any pass go up together.
    fonts.commit();
    return items;
}

void CanvasDrawer::submit(const std::vector<Item>& items, OverlayContext& overlay) {
    std::vector<OverlayVertex> snapped;
    for (const Item& item : items) {
        if (item.clipped)
            overlay.setClipRect(item.clip);
        else
            overlay.clearClipRect();
        for (const UiMesh::Part& part : item.mesh.parts()) {
            if (part.snapQuads) {
                // Map here and move each glyph quad onto whole pixels.
                snapped = part.vertices;
                for (OverlayVertex& v : snapped) v.position = Vec2(item.toScreen * Vec3(v.position, 1));
                for (size_t q = 0; q + 3 < snapped.size(); q += 4) {
                    // The first corner sets the shift for all four, so the quad keeps its size: a
                    // corner at (10.3, 20.6) shifts it by (-0.3, 0.4).
                    Vec2 off = glm::round(snapped[q].position) - snapped[q].position;
                    for (size_t k = 0; k < 4; ++k) snapped[q + k].position += off;
                }
                // These vertices are already in screen pixels; the item's matrix must not act
                // twice.
                overlay.setTransform(glm::mat3(1.0f));
                overlay.drawTriangles(snapped.data(), snapped.size(), part.indices.data(), part.indices.size(),
                                      part.texture);
            } else {
                overlay.setTransform(item.toScreen);
                overlay.drawTriangles(part.vertices.data(), part.vertices.size(), part.indices.data(),
                                      part.indices.size(), part.texture);
            }
        }
    }
    overlay.setTransform(glm::mat3(1.0f));
    overlay.clearClipRect();
}

}  // namespace sl
