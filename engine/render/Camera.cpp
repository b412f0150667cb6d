/*
 * Turns a camera's transform, lens settings and viewport rectangle into matrices, and converts
 * points between world, viewport and pixel space. The sizes form one chain: targetSize() gives the
 * pixels, pixelRect() cuts out the viewport, aspect() follows from that, and projectionMatrix()
 * uses the aspect. The matrices are built afresh on each call, so a changed field or a resized
 * target shows at once.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/content/Registry.h"
#include "engine/device/Device.h"
#include "engine/render/RenderRegistration.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace sl {

SL_REGISTER_COMPONENT(Camera) {
    t.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip)
        .field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("depth", &Camera::depth)
        .field("clearFlags", &Camera::clearFlags)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("rect", &Camera::rect)
        .field("cullingMask", &Camera::cullingMask)
        .field("layerCullDistances", &Camera::layerCullDistances)
        .field("layerCullSpherical", &Camera::layerCullSpherical)
        .field("renderingPath", &Camera::renderingPath)
        .field("flareLayer", &Camera::flareLayer)
        .field("fog", &Camera::fog)
        .field("targetTexture", &Camera::targetTexture);
}

void Camera::onEnable() { render_detail::join(*this, &RenderLists::cameras); }
void Camera::onDisable() { render_detail::leave(*this, &RenderLists::cameras); }

Camera* Camera::main(EngineContext& engine) {
    auto isMain = [](Camera* c) {
        return c && c->isActiveAndEnabled() && c->gameObject().compareTag("MainCamera");
    };
    // When a Renderer exists its camera list decides alone: no match there means null, without a
    // scene search. With several tagged cameras the first in the list wins.
    if (auto* r = engine.system<Renderer>()) {
        for (Camera* c : r->lists().cameras)
            if (isMain(c)) return c;
        return nullptr;
    }
    for (Camera* c : engine.scene().findObjectsOfType<Camera>())
        if (isMain(c)) return c;
    return nullptr;
}

Vec2 Camera::targetSize() const {
    // A render texture takes precedence over the renderer's size; the device's screen size serves
    // when no Renderer is present.
    if (targetTexture) return {float(targetTexture->width()), float(targetTexture->height())};
    if (auto* r = engine().system<Renderer>()) return {float(r->width()), float(r->height())};
    Device& d = engine().device();
    return {float(d.screenWidth()), float(d.screenHeight())};
}

Rect Camera::pixelRect() const {
    Vec2 s = targetSize();
    Vec4 r = glm::clamp(rect, Vec4(0), Vec4(1));
    float x = r.x * s.x, y = r.y * s.y;
    // The size is cut so the viewport ends at the target's edge. A rect of {0.5, 0, 1, 1} on
    // 800x600 gives x = 400 and width min(800, 400) = 400.
    return {x, y, std::min(r.z * s.x, s.x - x), std::min(r.w * s.y, s.y - y)};
}

float Camera::aspect() const {
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Mat4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // Scale is left out on purpose of the matrix: a scaled parent must not stretch the view or
    // change depths.
    Mat4 world = glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(world);
}

Mat4 Camera::projectionMatrix() const {
    // Keeps 0 < n < f even for bad field values, since equal planes would divide by zero in the
    // matrix.
    float n = std::max(1e-4f, nearClip), f = std::max(n + 1e-3f, farClip);
    if (orthographic) {
        float h = orthographicSize, w = h * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, n, f);
    }
    return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 1e-2f, 179.0f)), aspect(), n, f);
}

Vec3 Camera::worldToViewportPoint(const Vec3& world) const {
    Vec4 clip = viewProjectionMatrix() * Vec4(world, 1.0f);
    // Depth comes from view space, so it stays in world units. Under perspective a point behind
    // the camera has mirrored x and y; callers must check z > 0.
    Vec3 view = Vec3(worldToCameraMatrix() * Vec4(world, 1.0f));
    float w = std::abs(clip.w) > 1e-9f ? clip.w : 1e-9f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    Vec3 v = worldToViewportPoint(world);
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vec3 Camera::screenToWorldPoint(const Vec3& screen) const {
    Ray ray = screenPointToRay(Vec2(screen));
    // The ray leaves from the near plane; walk to the requested depth along the view axis.
    Vec3 fwd = transform().forward();
    Vec3 camPos = transform().position();
    float along = glm::dot(ray.direction, fwd);
    if (std::abs(along) < 1e-9f) return ray.origin;
    // An oblique ray needs more length than depth: with 4 units of depth left and along = 0.8, t
    // is 5.
    float t = (screen.z - glm::dot(ray.origin - camPos, fwd)) / along;
    return ray.getPoint(t);
}

Ray Camera::viewportPointToRay(Vec2 vp) const {
    Mat4 inv = glm::inverse(viewProjectionMatrix());
    Vec2 ndc = vp * 2.0f - 1.0f;
    Vec4 a = inv * Vec4(ndc, -1.0f, 1.0f);
    // Unprojecting at GL depths -1 and +1 gives a point on the near and far planes, which works
    // for both projections.
    Vec4 b = inv * Vec4(ndc, 1.0f, 1.0f);
    Vec3 pa = Vec3(a) / a.w, pb = Vec3(b) / b.w;
    return {pa, glm::normalize(pb - pa)};
}

Ray Camera::screenPointToRay(Vec2 pixel) const {
    Rect r = pixelRect();
    Vec2 vp((pixel.x - r.x) / std::max(1.0f, r.width), (pixel.y - r.y) / std::max(1.0f, r.height));
    return viewportPointToRay(vp);
}

float Camera::cullDistance(int layer) const {
    // An unset layer, or one outside the vector, falls back to the far plane, and a larger
    // distance is capped to it.
    if (layer >= 0 && size_t(layer) < layerCullDistances.size() && layerCullDistances[size_t(layer)] > 0)
        return std::min(layerCullDistances[size_t(layer)], farClip);
    return farClip;
}

}  // namespace sl
