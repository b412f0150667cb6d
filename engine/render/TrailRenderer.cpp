/*
 * Records the path of a moving object as a queue of ageing points, oldest in front. simulate()
 * first ages and drops points, then adds or moves the newest one.
 */
#include "engine/render/TrailRenderer.h"

#include "engine/content/Registry.h"
#include "engine/render/Material.h"
#include "engine/render/RenderRegistration.h"
#include "engine/scene/Transform.h"

namespace sl {

SL_REGISTER_COMPONENT(TrailRenderer) {
    t.field("time", &TrailRenderer::time)
        .field("startWidth", &TrailRenderer::startWidth)
        .field("endWidth", &TrailRenderer::endWidth)
        .field("startColor", &TrailRenderer::startColor)
        .field("endColor", &TrailRenderer::endColor)
        .field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .field("emitting", &TrailRenderer::emitting)
        .field("material", &TrailRenderer::material);
}

void TrailRenderer::onEnable() { render_detail::join(*this, &RenderLists::trails); }
// Dropping the points keeps a later enable from joining the ribbon to the old place.
void TrailRenderer::onDisable() {
    render_detail::leave(*this, &RenderLists::trails);
    points_.clear();
}

void TrailRenderer::simulate(float dt) {
    // Points enter with age 0 and age equally, so expired ones are at the front and removal can
    // stop at the first younger one.
    for (Point& p : points_) p.age += dt;
    while (!points_.empty() && points_.front().age > time) points_.pop_front();
    // Ageing has already run, so a trail that stops emitting still fades out.
    if (!emitting) return;
    Vec3 pos = transform().position();
    if (points_.empty() || glm::distance(points_.back().position, pos) >= minVertexDistance)
        points_.push_back({pos, 0});
    else
        points_.back().position = pos;  // the head follows the object between samples
}

}  // namespace sl
