/*
 * Collects vertices and indices into parts in drawing order. The add methods get their target from
 * part(), append vertices and then index them relative to the part's own first free vertex.
 * multiplyAlpha() works on what is already there, so it has to run after the geometry is added.
 */
#include "engine/ui/UiMesh.h"

#include <algorithm>
#include <cmath>

namespace sl {

UiMesh::Part& UiMesh::part(const Texture* texture, bool snapQuads) {
    // Only the last part is considered, so textures A, B, A make three parts and later shapes stay
    // on top. The returned reference may dangle once another part is added.
    if (parts_.empty() || parts_.back().texture != texture || parts_.back().snapQuads != snapQuads) {
        parts_.emplace_back();
        parts_.back().texture = texture;
        parts_.back().snapQuads = snapQuads;
    }
    return parts_.back();
}

void UiMesh::addQuad(const Texture* texture, const Rect& p, const Rect& uv, Color color,
                     bool snapQuads) {
    Part& part = this->part(texture, snapQuads);
    uint32_t c = OverlayContext::packColor(color);
    auto base = uint32_t(part.vertices.size());
    part.vertices.push_back({{p.x, p.y}, {uv.x, uv.y}, c});
    part.vertices.push_back({{p.x, p.yMax()}, {uv.x, uv.yMax()}, c});
    part.vertices.push_back({{p.xMax(), p.yMax()}, {uv.xMax(), uv.yMax()}, c});
    part.vertices.push_back({{p.xMax(), p.y}, {uv.xMax(), uv.y}, c});
    part.indices.insert(part.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void UiMesh::addPolygon(const Texture* texture, const std::vector<Vec2>& points, const Rect& p,
                        const Rect& uv, Color color) {
    if (points.size() < 3) return;
    Part& part = this->part(texture);
    uint32_t c = OverlayContext::packColor(color);
    auto base = uint32_t(part.vertices.size());
    for (const Vec2& q : points) {
        Vec2 f{p.width != 0 ? (q.x - p.x) / p.width : 0, p.height != 0 ? (q.y - p.y) / p.height : 0};
        part.vertices.push_back({q, {uv.x + f.x * uv.width, uv.y + f.y * uv.height}, c});
    }
    // Each triangle starts at points[0], so the outline may bend inward there, as a radial fill
    // above one half does. n points make n - 2 triangles.
    for (uint32_t i = 1; i + 1 < points.size(); ++i)
        part.indices.insert(part.indices.end(), {base, base + i, base + i + 1});
}

void UiMesh::multiplyAlpha(float alpha) {
    if (alpha >= 1) return;
    alpha = std::max(alpha, 0.0f);
    for (Part& part : parts_)
        for (OverlayVertex& v : part.vertices) {
            // Alpha sits in the top byte of the packed colour. 255 times 0.5 rounds to 128, and
            // the lower three bytes stay as they were.
            uint32_t a = v.color >> 24;
            a = uint32_t(std::lround(float(a) * alpha));
            v.color = (v.color & 0x00ffffffu) | (a << 24);
        }
}

}  // namespace sl
