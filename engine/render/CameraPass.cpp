/*
 * Draws one camera's view into a framebuffer. render() takes the frame through fixed steps: shadow
 * map, clear, culling into an opaque and a transparent list, sorting, then opaque items, sky,
 * transparent items and lens flares. Particles, trails and strips become temporary meshes that
 * join the transparent list beside sprites. The lists hold raw pointers to meshes, materials and
 * bone palettes, so these must stay alive and unchanged until drawn. The quality level picks the
 * cost: below 0 is vertex lit without shadows, 0 adds shadows, and 1 or more adds soft shadows,
 * static casters and flares.
 */
#include "engine/render/CameraPass.h"

#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/platform/GlContext.h"
#include "engine/render/LensFlare.h"
#include "engine/render/Light.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OverlayContext.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderGroup.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/StaticBatcher.h"
#include "engine/render/StripRenderer.h"
#include "engine/render/Terrain.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/GameObject.h"

namespace sl {
namespace {

Vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }
Vec4 rgba(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// A soft round dot: particles and flare glows.
std::shared_ptr<Texture> makeDot() {
    const int n = 64;
    auto t = std::make_shared<Texture>(n, n, TextureFormat::RGBA32, true);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Maps pixel centres to -1..1 so the dot is symmetric: x = 0 gives 0.5 / 64 * 2 - 1 =
            // -0.984 and x = 63 gives +0.984.
            float dx = (float(x) + 0.5f) / n * 2 - 1, dy = (float(y) + 0.5f) / n * 2 - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = std::clamp(1 - d, 0.0f, 1.0f);
            // The squared falloff fades softly to the rim: halfway out alpha is 0.5 * 0.5 = 0.25.
            // Corners lie more than 1 from the centre, so the clamp makes them fully clear. The
            // colour stays white so that vertex colours can tint it.
            t->setPixel(x, y, {1, 1, 1, a * a});
        }
    t->wrap = WrapMode::Clamp;
    t->apply();
    return t;
}

// The one test for blending. The collecting code sorts items into lists with it and drawItem()
// sets the GL state with it, so both must keep using the same rule.
bool isBlended(const Material& m) { return m.transparent(); }

}  // namespace

// Builds the shared resources: a unit quad centred on the origin, which sprites scale to their
// size, and the soft dot used for flares and for particles without a texture. The quad winds
// clockwise as seen from -z, matching its normals and the GL_CW front face set in render().
CameraPass::CameraPass(GpuResources& gpu) : gpu_(gpu) {
    quad_ = std::make_shared<Mesh>();
    quad_->positions = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
    quad_->uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    quad_->normals.assign(4, Vec3(0, 0, -1));
    quad_->indices = {0, 1, 2, 0, 2, 3};
    quad_->markChanged();
    dot_ = makeDot();
    trailMaterial_.setMainTexture(nullptr);
}

CameraPass::~CameraPass() {
    // Deleting queries needs a live GL context. Once the context is gone its objects went with it,
    // and calling GL would be an error.
    if (!GlContext::alive()) return;
    for (auto& [key, probe] : probes_) glDeleteQueries(1, &probe.query);
}

// Hands out the next pooled mesh, emptied but with its vector capacity kept, so later frames
// rarely allocate. The pool stores unique_ptrs, so meshes already referenced by draw items stay in
// place when the pool grows. A mesh must not be handed out again before those items are drawn,
// which is why the counter goes back to zero just at the start of render().
Mesh* CameraPass::scratchMesh() {
    if (scratchUsed_ == scratch_.size()) scratch_.push_back(std::make_unique<Mesh>());
    Mesh* m = scratch_[scratchUsed_++].get();
    m->positions.clear();
    m->normals.clear();
    m->uvs.clear();
    m->colors.clear();
    m->indices.clear();
    return m;
}

// Works like scratchMesh(), but overwrites the whole material, so no colour, texture or tiling
// from an earlier use leaks into the new item.
Material* CameraPass::scratchMaterial(ShaderKind kind) {
    if (scratchMaterialsUsed_ == scratchMaterials_.size())
        scratchMaterials_.push_back(std::make_unique<Material>());
    Material* m = scratchMaterials_[scratchMaterialsUsed_++].get();
    *m = Material(kind);
    return m;
}

// ---- Frame ----------------------------------------------------------------------------------

void CameraPass::render(Camera& cam, const RenderLists& lists, const FrameEnv& env, unsigned fbo,
                        int tw, int th, RenderStats& stats) {
    // The pointer is kept for the drawing helpers, which count triangles through it.
    stats_ = &stats;
    scratchUsed_ = 0;
    scratchMaterialsUsed_ = 0;
    // Frame uniforms depend on the camera, so every program has to receive them again on its first
    // use in this pass.
    configured_.clear();
    View view;
    view.viewProj = cam.viewProjectionMatrix();
    const Transform& t = cam.transform();
    view.position = t.position();
    view.forward = t.forward();
    view.right = t.right();
    view.up = t.up();
    bool forward = cam.renderingPath == RenderingPath::Forward;
    view.vertexLit = env.quality < 0 || !forward;
    // renderShadows() relies on these conditions: it dereferences env.sun and fits a perspective
    // slice, which would not suit an orthographic camera. anyCaster() comes last because it walks
    // the scene lists.
    view.shadows = env.quality >= 0 && forward && env.sun && env.sun->shadows && !cam.orthographic &&
                   anyCaster(lists, env);
    view.softShadows = env.quality >= 1;
    view.fog = cam.fog;

    // Must come before the framebuffer and viewport are set below, because the shadow pass sets up
    // its own target. It also fills the map that the surface shaders read later in this pass.
    if (view.shadows) renderShadows(cam, view, lists, env);

    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    Rect r = cam.pixelRect();
    glViewport(GLint(r.x), GLint(r.y), GLsizei(r.width), GLsizei(r.height));
    // glClear ignores the viewport but obeys the scissor box. Without it a split-screen camera
    // would wipe the whole target.
    glEnable(GL_SCISSOR_TEST);
    glScissor(GLint(r.x), GLint(r.y), GLsizei(r.width), GLsizei(r.height));
    clear(cam, view, env);
    glDisable(GL_SCISSOR_TEST);

    Frustum frustum(view.viewProj);
    // collect() empties both lists and collectEffects() appends to the transparent one, so this
    // order is required.
    collect(cam, view, frustum, lists, env);
    collectEffects(cam, view, frustum, lists, env);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);  // left-handed meshes wind clockwise
    // Nearest first: the depth test then rejects hidden pixels before they are shaded, which
    // on a fill-bound GPU (and llvmpipe) is worth far more than fewer program switches.
    std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.material < b.material;
    });
    // Blending needs far to near within one order value, and a lower order draws first whatever
    // its distance. Strips use -1 and so come before particles and trails at 0. The stable sort
    // keeps the collection order for ties, which stops equal items from swapping between frames.
    std::stable_sort(transparent_.begin(), transparent_.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.order != b.order ? a.order < b.order : a.distance > b.distance;
    });
    drawList(opaque_, view, env);
    // The sky has to follow the opaque items, whose depth masks it, and precede the transparent
    // ones. Those write no depth, so a later sky would paint over them.
    if (cam.clearFlags == CameraClear::Skybox) drawSky(cam, env);
    drawList(transparent_, view, env);
    // Counts draw items, not components: a mesh with three visible submeshes adds 3.
    stats.visibleRenderers += int(opaque_.size() + transparent_.size());

    if (env.quality >= 1 && cam.flareLayer && !lists.flares.empty())
        drawFlares(cam, view, lists, env, tw, th);
    // Leaves depth writes on and blending off, since the transparent items, the last to draw here,
    // turn them the other way.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Drawn after the opaque geometry at the far plane, with the depth test on: only the pixels
// no surface covers pay for the sky's gradient and sun glow.
void CameraPass::drawSky(const Camera& cam, const FrameEnv& env) {
    ShaderProgram& sky = gpu_.sky();
    sky.use();
    // The sky ignores the camera position: directions only.
    Mat4 rotOnly = cam.projectionMatrix() * Mat4(glm::mat3(cam.worldToCameraMatrix()));
    sky.set("u_invViewProj", glm::inverse(rotOnly));
    sky.set("u_skyTop", rgb(env.look.skyTop));
    sky.set("u_skyHorizon", rgb(env.look.skyHorizon));
    sky.set("u_skyGround", rgb(env.look.skyGround));
    // Without a sun the direction falls back to straight up and the colour to black, which keeps
    // the shader's inputs valid and adds no glow.
    Vec3 l = env.sun ? env.sun->towardsLight() : Vec3(0, 1, 0);
    sky.set("u_lightDir", l);
    sky.set("u_sunColor", env.sun ? rgb(env.sun->color) * env.sun->intensity : Vec3(0));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // The three vertices have no attribute data, so the shader must derive them from the vertex
    // index. A bound vertex array is still required by core profile GL.
    glBindVertexArray(gpu_.emptyVao());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++gpu_.drawCalls;
    ++stats_->triangles;
    glDepthMask(GL_TRUE);
}

void CameraPass::clear(const Camera& cam, const View& view, const FrameEnv& env) {
    // glClear obeys the depth mask. If an earlier draw had left writes off, the depth clear would
    // do nothing.
    glDepthMask(GL_TRUE);
    switch (cam.clearFlags) {
        case CameraClear::Skybox:
            glClear(GL_DEPTH_BUFFER_BIT);  // the sky fills what the opaque pass leaves (drawSky)
            break;
        case CameraClear::SolidColor:
            glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b,
                         cam.backgroundColor.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClear::DepthOnly:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClear::Nothing:
            break;
    }
    (void)view;
    (void)env;
}

// ---- Culling --------------------------------------------------------------------------------

namespace {

// Tests the layer mask and the layer's own cull distance. Distance is measured to the centre of
// the bounds. With a limit of 50, an object 60 units away at a depth of 40 is hidden by the
// spherical test but kept by the depth test. The range check on the layer comes first because
// shifting by 32 or more is undefined.
bool layerVisible(const Camera& cam, const Vec3& camPos, const Vec3& fwd, const Bounds& b, int layer) {
    if (layer < 0 || layer > 31 || !(uint32_t(cam.cullingMask) & (1u << uint32_t(layer)))) return false;
    float limit = cam.cullDistance(layer);
    if (limit >= cam.farClip) return true;  // the frustum's far plane does the rest
    Vec3 c = b.center();
    float d = cam.layerCullSpherical ? glm::length(c - camPos) : glm::dot(c - camPos, fwd);
    return d <= limit;
}

// Trees and foliage: objects under a terrain's object, hidden by its detail settings.
bool terrainDetailHidden(const RenderLists& lists, const Transform& t, const Vec3& camPos) {
    for (const Terrain* terrain : lists.terrains) {
        if (!terrain->isActiveAndEnabled()) continue;
        const Transform& root = terrain->transform();
        // The terrain's own object is not a detail of itself, so it stays visible when trees are
        // switched off.
        if (&t == &root || !t.isChildOf(root)) continue;
        if (!terrain->drawTreesAndFoliage) return true;
        if (glm::length(t.position() - camPos) > terrain->treeDistance) return true;
    }
    return false;
}

}  // namespace

// Fills the lists from three sources that must not overlap: single mesh renderers, render groups
// and static batches. A submesh that a batch already draws is skipped among the single renderers,
// otherwise it would be drawn twice.
void CameraPass::collect(const Camera& cam, const View& view, const Frustum& frustum,
                         const RenderLists& lists, const FrameEnv& env) {
    opaque_.clear();
    transparent_.clear();
    auto add = [&](const Mesh* mesh, SubMesh sub, const Material* mat, const Mat4& model, const Bounds& wb) {
        // A missing material is replaced by the default one, so drawItem() can dereference the
        // pointer without a check. The distance runs to the centre of the world bounds and is what
        // both sorts use.
        DrawItem item{mesh, sub, mat ? mat : &defaultMaterial_, model, glm::length(wb.center() - view.position), 0};
        (isBlended(*item.material) ? transparent_ : opaque_).push_back(item);
    };
    for (const MeshRenderer* r : lists.meshRenderers) {
        if (!r->mesh || !r->isActiveAndEnabled() || r->mesh->indices.empty()) continue;
        Bounds wb = r->worldBounds();
        if (!layerVisible(cam, view.position, view.forward, wb, r->gameObject().layer())) continue;
        if (!frustum.intersectsBox(wb)) continue;
        // Batching is decided per submesh further down: a transparent submesh of a statically
        // batched renderer is still drawn here, where it can be sorted by its own distance.
        const bool inStatic = env.staticBatching && StaticBatcher::batchable(*r);
        const bool inGroup = r->group != nullptr;
        if (!lists.terrains.empty() && terrainDetailHidden(lists, r->transform(), view.position)) continue;
        const Mat4& model = r->transform().localToWorldMatrix();
        for (int s = 0; s < r->mesh->subMeshCount(); ++s) {
            const Material* m = r->materialFor(s);
            // Drawn by its batch.
            if (m && ((inStatic && !m->transparent()) || (inGroup && RenderGroup::merges(*m)))) continue;
            add(r->mesh.get(), r->mesh->subMesh(s), m, model, wb);
        }
    }
    for (const RenderGroup* g : lists.groups) {
        if (!g->isActiveAndEnabled()) continue;
        const Mat4& model = g->transform().localToWorldMatrix();
        for (const RenderGroup::Batch& b : g->batches()) {
            // Group batches keep their bounds in the group's space, so they must be transformed
            // before the layer and frustum tests.
            Bounds wb = b.bounds.transformed(model);
            if (!layerVisible(cam, view.position, view.forward, wb, b.layer)) continue;
            if (!frustum.intersectsBox(wb)) continue;
            add(b.mesh.get(), b.mesh->subMesh(0), b.material.get(), model, wb);
            // add() has just pushed the item to the list chosen by the same isBlended() test, so
            // back() is that item. Nothing may be pushed between the two. A non-null palette makes
            // drawItem() pick the skinned program.
            std::vector<DrawItem>& list = isBlended(*b.material) ? transparent_ : opaque_;
            list.back().bones = g->palette(b);
            list.back().boneCount = g->paletteUsed(b);
        }
    }
    if (env.staticBatching && env.batches)
        for (const StaticBatch& b : *env.batches) {
            // Static batch meshes are already in world space: their bounds are used directly and
            // the model matrix is the identity. The tree distance is therefore measured to the
            // centre of the batch, not to each tree in it.
            const Bounds& wb = b.mesh->bounds();
            if (!layerVisible(cam, view.position, view.forward, wb, b.layer)) continue;
            if (b.detailOf && (!b.detailOf->drawTreesAndFoliage ||
                               glm::length(wb.center() - view.position) > b.detailOf->treeDistance))
                continue;
            if (!frustum.intersectsBox(wb)) continue;
            add(b.mesh.get(), b.mesh->subMesh(0), b.material.get(), Mat4(1.0f), wb);
        }
}

// Turns particles, trails, strips and sprites into transparent items. The first three are rebuilt
// for every camera, because particles and trails face the viewer. Their vertices are in world
// space, hence the identity model matrix.
void CameraPass::collectEffects(const Camera& cam, const View& view, const Frustum& frustum,
                                const RenderLists& lists, const FrameEnv& env) {
    // The cheapest level draws every other particle: half the fill, the same look from afar.
    const size_t particleStride = env.quality < 0 ? 2 : 1;
    auto pushTransparent = [&](const Mesh* mesh, const Material* mat, const Mat4& model, Vec3 at, int order) {
        transparent_.push_back({mesh, mesh->subMesh(0), mat, model, glm::length(at - view.position), order});
    };
    auto layerOk = [&](const Component& c) {
        int layer = c.gameObject().layer();
        return (uint32_t(cam.cullingMask) & (1u << uint32_t(layer))) != 0;
    };
    // Particles: camera-facing quads.
    for (const ParticleSystem* ps : lists.particles) {
        if (!ps->isActiveAndEnabled() || ps->particleCount() == 0 || !layerOk(*ps)) continue;
        Mesh* m = scratchMesh();
        bool local = ps->simulationSpace == SimulationSpace::Local;
        const Mat4& toWorld = ps->transform().localToWorldMatrix();
        const auto& particles = ps->particles();
        for (size_t pi = 0; pi < particles.size(); pi += particleStride) {
            const Particle& p = particles[pi];
            // World-space particles already hold their final position; local ones follow the
            // emitter's transform.
            Vec3 c = local ? Vec3(toWorld * Vec4(p.position, 1)) : p.position;
            float h = ps->sizeOf(p) * 0.5f;
            float a = p.rotation * kDeg2Rad;
            // Turns the camera's right and up axes by the particle's rotation and scales them to
            // half its size. At 90 degrees ru becomes up * h and uu becomes -right * h, a quarter
            // turn in the screen plane.
            Vec3 ru = (view.right * std::cos(a) + view.up * std::sin(a)) * h;
            Vec3 uu = (view.up * std::cos(a) - view.right * std::sin(a)) * h;
            Color col = ps->colorOf(p);
            uint32_t base = uint32_t(m->positions.size());
            m->positions.insert(m->positions.end(), {c - ru - uu, c - ru + uu, c + ru + uu, c + ru - uu});
            m->uvs.insert(m->uvs.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
            m->colors.insert(m->colors.end(), 4, rgba(col));
            m->indices.insert(m->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        m->normals.assign(m->positions.size(), -view.forward);
        m->markChanged();
        if (!frustum.intersectsBox(m->bounds())) continue;
        Material* mat = scratchMaterial(ps->blend == ParticleBlend::Additive ? ShaderKind::Additive : ShaderKind::Sprite);
        mat->setMainTexture(ps->texture ? ps->texture : dot_);
        // The whole system is sorted by its emitter's position, so its particles are not sorted
        // among themselves.
        pushTransparent(m, mat, Mat4(1.0f), ps->transform().position(), 0);
    }
    // Trails: ribbons turned towards the camera.
    for (const TrailRenderer* tr : lists.trails) {
        const auto& pts = tr->points();
        if (!tr->isActiveAndEnabled() || pts.size() < 2 || !layerOk(*tr)) continue;
        Mesh* m = scratchMesh();
        for (size_t i = 0; i < pts.size(); ++i) {
            Vec3 p = pts[i].position;
            // The direction points to the next point, and for the last one it comes from the point
            // before. The check for at least two points above keeps i - 1 in range.
            Vec3 dir = i + 1 < pts.size() ? pts[i + 1].position - p : p - pts[i - 1].position;
            Vec3 side = glm::cross(dir, view.position - p);
            float sl = glm::length(side);
            // The cross product is perpendicular to both the trail and the line of sight, which
            // turns the ribbon's flat side to the viewer. It vanishes when two points coincide or
            // the trail runs straight at the camera; the camera's right axis then stands in to
            // avoid dividing by zero.
            side = sl > 1e-6f ? side / sl : view.right;
            // Age as a fraction of the trail's lifetime drives width, colour and u. A point aged
            // 0.5 with time = 2 gives 0.25; widths from 1 to 0 then mix to 0.75, a half width of
            // 0.375.
            float age = std::clamp(pts[i].age / std::max(1e-3f, tr->time), 0.0f, 1.0f);
            float w = glm::mix(tr->startWidth, tr->endWidth, age) * 0.5f;
            Color c = lerp(tr->startColor, tr->endColor, age);
            m->positions.insert(m->positions.end(), {p - side * w, p + side * w});
            m->uvs.insert(m->uvs.end(), {{age, 0}, {age, 1}});
            m->colors.insert(m->colors.end(), 2, rgba(c));
            if (i > 0) {
                // Joins this pair of vertices to the one before. For i = 1, b is 2 and the
                // triangles are 0, 1, 3 and 0, 3, 2.
                uint32_t b = uint32_t(i * 2);
                m->indices.insert(m->indices.end(), {b - 2, b - 1, b + 1, b - 2, b + 1, b});
            }
        }
        m->normals.assign(m->positions.size(), Vec3(0, 1, 0));
        m->markChanged();
        if (!frustum.intersectsBox(m->bounds())) continue;
        const Material* mat = tr->material ? tr->material.get() : &trailMaterial_;
        pushTransparent(m, mat, Mat4(1.0f), pts.back().position, 0);
    }
    // Strips: quads from each point to the one it continues.
    for (const StripRenderer* sr : lists.strips) {
        if (!sr->isActiveAndEnabled() || !layerOk(*sr)) continue;
        const auto& pts = sr->pointList();
        Mesh* m = scratchMesh();
        for (const auto& p : pts) {
            // A negative previous marks the start of a strip, which has nothing to connect to.
            // Otherwise it must be a valid index into the same list.
            if (!p.used || p.previous < 0) continue;
            const auto& q = pts[size_t(p.previous)];
            uint32_t b = uint32_t(m->positions.size());
            m->positions.insert(m->positions.end(), {q.left, p.left, p.right, q.right});
            m->normals.insert(m->normals.end(), {q.normal, p.normal, p.normal, q.normal});
            m->uvs.insert(m->uvs.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
            Vec4 cq = rgba(sr->color), cp = rgba(sr->color);
            // Intensity scales alpha alone, so a strip fades smoothly between two points of
            // different strength. Quads do not share vertices, as each carries the values of both
            // its ends.
            cq.w *= q.intensity;
            cp.w *= p.intensity;
            m->colors.insert(m->colors.end(), {cq, cp, cp, cq});
            m->indices.insert(m->indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        if (m->indices.empty()) continue;
        m->markChanged();
        if (!frustum.intersectsBox(m->bounds())) continue;
        const Material* mat = sr->material ? sr->material.get() : &stripMaterial_;
        // Order -1 puts strips beneath the other effects at order 0, whatever their distance.
        pushTransparent(m, mat, Mat4(1.0f), m->bounds().center(), -1);
    }
    // Sprites: the shared unit quad scaled to the sprite, UVs picked through the texture ST.
    for (const SpriteRenderer* sp : lists.sprites) {
        if (!sp->isActiveAndEnabled() || !sp->sprite || !layerOk(*sp)) continue;
        const Sprite& s = *sp->sprite;
        Vec2 size = s.worldSize();
        // Moves the centred quad so that the pivot lands on the transform's origin. A 2x4 sprite
        // with pivot (0.5, 0) is shifted by (0, 2), so it stands on the origin and spans 0 to 4 in
        // y.
        Vec2 pivotShift = (Vec2(0.5f) - s.pivot()) * size;
        Mat4 model = sp->transform().localToWorldMatrix() *
                     glm::translate(Mat4(1.0f), Vec3(pivotShift, 0)) *
                     glm::scale(Mat4(1.0f), Vec3(size.x * (sp->flipX ? -1 : 1), size.y * (sp->flipY ? -1 : 1), 1));
        Bounds wb = quad_->bounds().transformed(model);
        if (!frustum.intersectsBox(wb)) continue;
        Material* mat = scratchMaterial(ShaderKind::Sprite);
        mat->color = sp->color;
        mat->setMainTexture(s.texture());
        Rect uv = s.uvRect();
        mat->setMainTextureScale({uv.width, uv.height});
        mat->setMainTextureOffset({uv.x, uv.y});
        pushTransparent(quad_.get(), mat, model, wb.center(), sp->sortingOrder);
    }
}

// ---- Shadows --------------------------------------------------------------------------------

// Level scenery (the static batches) casts only at the highest level; below it only what moves
// (cars, characters, props) casts, which is where a shadow tells the player most.
bool CameraPass::staticCasters(const FrameEnv& env) { return env.quality >= 1; }

// No caster, no shadow pass, and the surfaces take the variant without the shadow lookup.
bool CameraPass::anyCaster(const RenderLists& lists, const FrameEnv& env) const {
    // Skips grouped and statically batched renderers because the batch checks below answer for
    // them. It ignores the light's frustum and transparency, so it may report a caster that
    // renderShadows() then leaves out; the cost is an empty shadow pass.
    for (const MeshRenderer* r : lists.meshRenderers)
        if (r->castShadows && r->mesh && r->isActiveAndEnabled() && !r->group &&
            !(env.staticBatching && StaticBatcher::batchable(*r)))
            return true;
    for (const RenderGroup* g : lists.groups)
        if (g->isActiveAndEnabled())
            for (const RenderGroup::Batch& b : g->batches())
                if (b.castShadows) return true;
    if (staticCasters(env) && env.staticBatching && env.batches)
        for (const StaticBatch& b : *env.batches)
            if (b.castShadows) return true;
    return false;
}

// Fits the shadow map around the part of the view near the camera and draws the casters into it
// from the light. The range is 90 units at quality 1 and above, else 60, or the far plane if
// nearer, so the map's texels are spent where shadows are seen best.
void CameraPass::renderShadows(const Camera& cam, View& view, const RenderLists& lists,
                               const FrameEnv& env) {
    float distance = std::min(cam.farClip, env.quality >= 1 ? 90.0f : 60.0f);
    // Bounding sphere of the view slice [near, distance].
    Mat4 proj = glm::perspectiveLH_NO(glm::radians(cam.fieldOfView), cam.aspect(), cam.nearClip, distance);
    Mat4 inv = glm::inverse(proj * cam.worldToCameraMatrix());
    Vec3 corners[8];
    Vec3 center(0);
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the corner of the clip cube: i = 5 (binary 101) gives x = +1, y =
        // -1, z = +1. The inverse matrix takes it back to world space.
        Vec4 p = inv * Vec4((i & 1) ? 1 : -1, (i & 2) ? 1 : -1, (i & 4) ? 1 : -1, 1);
        corners[i] = Vec3(p) / p.w;
        center += corners[i] / 8.0f;
    }
    float radius = 0;
    // A sphere keeps the same size however the camera turns, so the scale of the shadow map stays
    // steady during rotation. A tight box would change with each turn.
    for (const Vec3& c : corners) radius = std::max(radius, glm::length(c - center));
    shadow_.ensure(env.quality >= 1 ? 2048 : 1024);
    Vec3 lightFwd = -env.sun->towardsLight();
    // fit() must come before viewProj() is read, since the frustum and the caster matrices below
    // depend on it.
    shadow_.fit(center, radius, lightFwd);
    shadow_.begin();
    Frustum lightFrustum(shadow_.viewProj());
    ShaderProgram& prog = gpu_.shadow();
    prog.use();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes caster depths slightly away from the light, so lit surfaces do not shadow themselves
    // through rounding in the depth map.
    glPolygonOffset(1.5f, 3.0f);
    ShaderProgram* current = &prog;
    auto draw = [&](const Mesh& mesh, const Mat4& model, uint32_t indexCount, const Mat4* bones = nullptr,
                    int boneCount = 0) {
        unsigned vao = mesh.glVertexArray();
        // Casters with bones need the skinned program; when that or the vertex array is
        // unavailable the caster is skipped. The current program is tracked to switch just when
        // the kind changes, before its uniforms are set.
        ShaderProgram* p = bones ? gpu_.skinnedShadow() : &prog;
        if (!vao || !p) return;
        if (p != current) {
            p->use();
            current = p;
        }
        p->set("u_lightMVP", shadow_.viewProj() * model);
        if (bones) p->set("u_bones", bones, boneCount);
        glBindVertexArray(vao);
        glDrawElements(GL_TRIANGLES, GLsizei(indexCount), GL_UNSIGNED_INT, nullptr);
        ++gpu_.drawCalls;
        stats_->triangles += int(indexCount / 3);
    };
    for (const MeshRenderer* r : lists.meshRenderers) {
        if (!r->mesh || !r->castShadows || !r->isActiveAndEnabled() || r->mesh->indices.empty()) continue;
        if ((env.staticBatching && StaticBatcher::batchable(*r)) || r->group) continue;
        if (!lists.terrains.empty() && terrainDetailHidden(lists, r->transform(), view.position)) continue;
        // The first submesh's material decides for the whole mesh: when it is transparent nothing
        // is cast, otherwise all indices are drawn in one call.
        const Material* m = r->materialFor(0);
        if (m && m->transparent()) continue;
        if (!lightFrustum.intersectsBox(r->worldBounds())) continue;
        draw(*r->mesh, r->transform().localToWorldMatrix(), uint32_t(r->mesh->indices.size()));
    }
    if (staticCasters(env) && env.staticBatching && env.batches)
        for (const StaticBatch& b : *env.batches)
            if (b.castShadows && !(b.detailOf && !b.detailOf->drawTreesAndFoliage) &&
                lightFrustum.intersectsBox(b.mesh->bounds()))
                draw(*b.mesh, Mat4(1.0f), b.casterIndices);
    for (const RenderGroup* g : lists.groups) {
        if (!g->isActiveAndEnabled()) continue;
        const Mat4& model = g->transform().localToWorldMatrix();
        for (const RenderGroup::Batch& b : g->batches())
            if (b.castShadows && lightFrustum.intersectsBox(b.bounds.transformed(model)))
                draw(*b.mesh, model, b.casterIndices, g->palette(b), g->paletteUsed(b));
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    (void)view;
}

// ---- Drawing --------------------------------------------------------------------------------

void CameraPass::setFrameUniforms(ShaderProgram& p, const View& view, const FrameEnv& env) {
    // Sends the values shared by all items of this pass. drawItem() calls it once per program
    // after use(), so a value that differs between items does not belong here.
    p.set("u_viewProj", view.viewProj);
    Vec3 l = env.sun ? env.sun->towardsLight() : Vec3(0, 1, 0);
    p.set("u_lightDir", l);
    p.set("u_lightColor", env.sun ? rgb(env.sun->color) * env.sun->intensity : Vec3(0));
    p.set("u_ambientSky", rgb(env.look.ambientSky));
    p.set("u_ambientGround", rgb(env.look.ambientGround));
    p.set("u_cameraPos", view.position);
    p.set("u_fogColor", rgb(env.look.fogColor));
    // Fog is switched off through zero density, so neither the look nor the camera setting needs
    // its own shader variant.
    p.set("u_fogDensity", env.look.fog && view.fog ? env.look.fogDensity : 0.0f);
    // These unit numbers must match the units drawItem() binds: main texture 0, distortion 1,
    // layer 2 and shadow map 3.
    p.set("u_mainTex", 0);
    p.set("u_distortTex", 1);
    p.set("u_layerTex", 2);
    p.set("u_shadowMap", 3);
    if (view.shadows) {
        p.set("u_lightViewProj", shadow_.viewProj());
        p.set("u_shadowStrength", env.sun ? env.sun->shadowStrength : 0.0f);
        // The size of one shadow texel in texture coordinates: 1/1024 at quality 0 and 1/2048
        // above.
        p.set("u_shadowTexel", 1.0f / float(std::max(1, shadow_.size())));
    }
}

void CameraPass::drawList(std::vector<DrawItem>& items, const View& view, const FrameEnv& env) {
    for (const DrawItem& item : items) drawItem(item, view, env);
}

// Draws one item, setting all the GL state that differs between opaque and blended materials. It
// therefore does not depend on the item drawn before it, and the lists can be sorted freely.
void CameraPass::drawItem(const DrawItem& item, const View& view, const FrameEnv& env) {
    const Material& mat = *item.material;
    // The variant combines the material's shader with the pass settings and whether the item has
    // bones. An item whose program or vertex array is unavailable is skipped.
    SurfaceVariant v{mat.shader, view.shadows, view.softShadows, view.vertexLit, item.bones != nullptr};
    ShaderProgram* prog = gpu_.surface(v);
    unsigned vao = item.mesh->glVertexArray();
    if (!prog || !vao) return;
    prog->use();
    if (std::find(configured_.begin(), configured_.end(), prog) == configured_.end()) {
        setFrameUniforms(*prog, view, env);
        configured_.push_back(prog);
    }
    prog->set("u_model", item.model);
    if (item.bones) prog->set("u_bones", item.bones, item.boneCount);
    // The inverse transpose keeps normals perpendicular to their surface under uneven scale; the
    // plain model matrix would tilt them.
    prog->set("u_normalMatrix", glm::transpose(glm::inverse(glm::mat3(item.model))));
    prog->set("u_color", rgba(mat.color));
    Vec2 s = mat.mainTextureScale(), o = mat.mainTextureOffset();
    prog->set("u_mainST", Vec4(s, o));
    auto bindSlot = [&](int unit, const char* slot) {
        auto tex = mat.texture(slot);
        unsigned id = tex ? tex->glHandle() : 0;
        glActiveTexture(GL_TEXTURE0 + unit);
        // A missing texture is replaced by a white one, so the unit does not keep the previous
        // item's texture. The return value tells whether the slot was really filled, which sets
        // the u_has flags.
        glBindTexture(GL_TEXTURE_2D, id ? id : gpu_.whiteTexture());
        return id != 0;
    };
    bindSlot(0, Material::kMainTex);
    bool distort = bindSlot(1, "_DistortTex");
    bool layer = bindSlot(2, "_RefractionLayer");
    prog->set("u_hasDistort", distort ? 1 : 0);
    prog->set("u_hasLayer", layer ? 1 : 0);
    if (distort) prog->set("u_distortST", Vec4(mat.textureScale("_DistortTex"), mat.textureOffset("_DistortTex")));
    if (layer) prog->set("u_layerST", Vec4(mat.textureScale("_RefractionLayer"), mat.textureOffset("_RefractionLayer")));
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, view.shadows ? shadow_.texture() : 0);
    glActiveTexture(GL_TEXTURE0);

    bool blended = isBlended(mat);
    if (blended) {
        // Additive materials add their colour and leave the target's alpha as it is. The others
        // blend by source alpha and accumulate coverage: alpha 0.5 over 0.5 gives 0.5 + 0.5 * 0.5
        // = 0.75, which matters when the target is a render texture.
        glEnable(GL_BLEND);
        if (mat.shader == ShaderKind::Additive)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Blended surfaces are depth tested but write no depth, so they do not cut out others
        // drawn later. Culling is off so that both sides of thin effects show.
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    }
    // A mirrored model matrix flips the winding seen on screen.
    glFrontFace(glm::determinant(glm::mat3(item.model)) < 0 ? GL_CCW : GL_CW);
    glBindVertexArray(vao);
    // GL expects a byte offset into the index buffer: a submesh starting at index 300 begins at
    // byte 300 * 4 = 1200.
    glDrawElements(GL_TRIANGLES, GLsizei(item.sub.indexCount), GL_UNSIGNED_INT,
                   (void*)(uintptr_t(item.sub.indexStart) * sizeof(uint32_t)));
    ++gpu_.drawCalls;
    stats_->triangles += int(item.sub.indexCount / 3);
}

// ---- Flares ---------------------------------------------------------------------------------

// Reading depth back is not possible on OpenGL ES, and a read stalls on desktop too: an
// occlusion query over a few pixels at the source's depth works on both, multisampled or not.
// Its answer is read when the next frame asks, by which time the GPU has long finished it, so
// the flare follows the view one frame late and the pipeline never waits.
bool CameraPass::probeVisible(FlareProbe& probe, Vec3 ndc, int tw, int th) {
    if (!probe.query) glGenQueries(1, &probe.query);
    // The old result must be fetched before glBeginQuery below restarts the same query object and
    // discards it. On the first call nothing is pending, so the probe's initial value is returned.
    if (probe.pending) {
        GLuint passed = 0;
        glGetQueryObjectuiv(probe.query, GL_QUERY_RESULT, &passed);
        probe.visible = passed != 0;
    }
    const float halfPixels = 1.5f;
    ShaderProgram& p = gpu_.probe();
    p.use();
    p.set("u_center", ndc);
    // Half of a 3x3 pixel square in normalized device units, whose range is 2 wide: on a 1500
    // pixel target 1.5 * 2 / 1500 = 0.002.
    p.set("u_halfSize", Vec2(halfPixels * 2 / float(std::max(1, tw)),
                             halfPixels * 2 / float(std::max(1, th))));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    // The square is there to be counted by the query, not seen, so colour and depth writes are
    // both off. The colour mask must be restored afterwards or later draws would leave no pixels.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glBindVertexArray(gpu_.emptyVao());
    glBeginQuery(GL_ANY_SAMPLES_PASSED, probe.query);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glEndQuery(GL_ANY_SAMPLES_PASSED);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    probe.pending = true;
    return probe.visible;
}

// Fades each flare by the answer of its occlusion probe and draws a glow and its ghosts over the
// finished view. It runs after the scene because the probe tests against the depth the opaque
// items left behind.
void CameraPass::drawFlares(const Camera& cam, const View& view, const RenderLists& lists,
                            const FrameEnv& env, int tw, int th) {
    Rect vp = cam.pixelRect();
    OverlayContext ctx(tw, th, &gpu_);
    ctx.setAdditive(true);
    // Probe positions and overlay quads are computed in pixels of the whole target, not of the
    // camera's viewport, so the GL viewport has to cover all of it.
    glViewport(0, 0, tw, th);
    const uint64_t epoch = ++probeEpoch_;
    for (LensFlare* f : lists.flares) {
        if (!f->isActiveAndEnabled()) continue;
        // Keyed by camera and flare, so each view keeps its own pending query. The epoch marks the
        // entry as used in this call for the cleanup at the end.
        FlareProbe& probe = probes_[{&cam, f}];
        probe.epoch = epoch;
        Vec3 src = f->sourcePosition(view.position, cam.farClip);
        Vec3 sp = cam.worldToScreenPoint(src);
        // A source behind the camera can still project inside the viewport, mirrored, so its depth
        // has to be checked as well.
        bool inView = sp.z > 0 && vp.contains(Vec2(sp));
        bool visible = inView;
        if (inView) {
            // Hidden behind geometry when the depth buffer holds something nearer. A source
            // past the far plane sits just in front of it, where the sky is drawn.
            Vec4 clip = view.viewProj * Vec4(src, 1);
            Vec3 ndc(sp.x / float(tw) * 2 - 1, sp.y / float(th) * 2 - 1,
                     std::min(1.0f, clip.z / clip.w) - 2e-4f);
            visible = probeVisible(probe, ndc, tw, th);
        }
        float step = f->fadeSpeed * env.dt;
        float vis = f->visibility();
        // Visibility moves towards its goal by fadeSpeed per second: at speed 4 and dt 0.025 the
        // step is 0.1, so a full fade takes ten frames. A hidden flare is still drawn until it
        // reaches zero.
        vis = visible ? std::min(1.0f, vis + step) : std::max(0.0f, vis - step);
        // With no fade speed or no elapsed time the step could not move the value, so it jumps
        // straight to its goal.
        if (f->fadeSpeed <= 0 || env.dt <= 0) vis = visible ? 1.0f : 0.0f;
        f->setVisibility(vis);
        if (vis <= 0 || f->brightness <= 0) continue;
        Vec2 p(sp);
        Vec2 c = vp.center();
        // Half the glow's width in pixels, tied to the viewport height so that it looks alike at
        // any resolution: a height of 1000 at brightness 1 gives 350, a quad 700 wide.
        float unit = vp.height * 0.35f * f->brightness;
        Color glow = f->color;
        glow.a = 0.8f * vis;
        ctx.drawQuad({p.x - unit, p.y - unit, unit * 2, unit * 2}, dot_.get(), glow);
        // Ghosts along the line through the centre, smaller and fainter.
        const float ghosts[][2] = {{0.5f, 0.18f}, {1.1f, 0.08f}, {1.6f, 0.22f}, {2.2f, 0.12f}};
        for (const auto& g : ghosts) {
            // The first number places the ghost along the line from source to centre: 0 is the
            // source, 1 the centre, more lies beyond. From (100, 100) with the centre at (500,
            // 300), 0.5 gives (300, 200) and 2.2 gives (980, 540). The second number scales its
            // size.
            Vec2 q = p + (c - p) * g[0];
            float s = unit * g[1];
            Color gc{f->color.r * 0.8f, f->color.g * 0.9f, f->color.b, 0.35f * vis};
            ctx.drawQuad({q.x - s, q.y - s, s * 2, s * 2}, dot_.get(), gc);
        }
    }
    ctx.flush();
    // Probes of flares this camera no longer draws (disabled or destroyed) are dropped.
    for (auto it = probes_.begin(); it != probes_.end();) {
        // Other cameras' probes carry their own epochs and must be left alone. The stored pointers
        // are compared but not dereferenced, so a destroyed flare does no harm here. A probe that
        // was never in view has query 0, which glDeleteQueries ignores.
        if (it->first.first == &cam && it->second.epoch != epoch) {
            glDeleteQueries(1, &it->second.query);
            it = probes_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace sl
