/*
 * Takes a frame from the component lists to the window: it sizes the frame target, lets the
 * cameras draw into it, puts overlay images and callbacks on top, then resolves and shows the
 * result. Without a working context only the overlay callbacks run, with no GPU behind them.
 * Drawing goes to frameFbo_ and reading comes from resolveFbo_; the two are one object when there
 * is no multisampling, which release and present allow for. frameEnv() brings static batches and
 * render groups up to date and must run before a camera pass.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <epoxy/gl.h>
#include <nlohmann/json.hpp>

#include "engine/content/Resources.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraPass.h"
#include "engine/platform/GlContext.h"
#include "engine/render/GpuResources.h"
#include "engine/render/LensFlare.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFile.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/RenderGroup.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ScreenOverlayImage.h"
#include "engine/render/Sprite.h"
#include "engine/render/StaticBatcher.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/DumpHooks.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace sl {

namespace {
// "4.5 (Core Profile) Mesa ... on llvmpipe" for the current context.
std::string contextVersion() {
    const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return std::string(v ? v : "?") + " on " + (r ? r : "?");
}
}  // namespace
namespace {

bool fileExists(const std::string& path) { return std::ifstream(path).good(); }

// "textures/grid" → content/textures/grid.png (or .jpg/.jpeg); explicit extensions kept.
std::string findImage(Resources& res, const std::string& path) {
    // Looks for the dot only after the last slash, so a dotted folder name does not pass for an
    // extension. A name such as grid.v2 that is no file itself still gets the endings tried, and
    // can give grid.v2.png. An empty result means nothing was found; .png wins over .jpg when both
    // exist.
    std::string base = res.contentPath(path);
    if (fileExists(base) && base.find('.', base.find_last_of('/') + 1) != std::string::npos) return base;
    for (const char* ext : {".png", ".jpg", ".jpeg"})
        if (fileExists(base + ext)) return base + ext;
    return {};
}

// "rendertexture:Name?size=512,512" → a shared render target (cached by path like any asset).
std::shared_ptr<RenderTexture> makeRenderTexture(const std::string& path, std::string& error) {
    // Without ?size= the target is 256 by 256. The 6 skips the text ?size= itself, so
    // rendertexture:Map?size=512,128 gives w = 512 and h = 128.
    int w = 256, h = 256;
    if (size_t q = path.find("?size="); q != std::string::npos) {
        if (std::sscanf(path.c_str() + q + 6, "%d,%d", &w, &h) != 2 || w <= 0 || h <= 0 || w > 8192 || h > 8192) {
            error = path + ": size must be \"W,H\" in 1..8192";
            return nullptr;
        }
    }
    return std::make_shared<RenderTexture>(w, h);
}

}  // namespace

void Renderer::registerLoaders(Resources& resources) {
    resources.registerLoader<RenderTexture>(
        [](Resources&, const std::string& path, std::string& error) -> std::shared_ptr<RenderTexture> {
            if (path.rfind("rendertexture:", 0) != 0) {
                error = "render textures are named \"rendertexture:Name?size=W,H\", not " + path;
                return nullptr;
            }
            return makeRenderTexture(path, error);
        });
    resources.registerLoader<Texture>(
        [](Resources& res, const std::string& path, std::string& error) -> std::shared_ptr<Texture> {
            // Lets a material name a render target where an image is expected. The request goes on
            // to the RenderTexture loader under the same path, so a camera and a material can meet
            // at one target.
            if (path.rfind("rendertexture:", 0) == 0) return res.loadAsset<RenderTexture>(path, error);
            std::string file = findImage(res, path);
            if (file.empty()) {
                error = "no image " + res.contentPath(path) + "(.png|.jpg)";
                return nullptr;
            }
            return Texture::load(file, error);
        });
    resources.registerLoader<Sprite>(
        [](Resources& res, const std::string& path, std::string& error) -> std::shared_ptr<Sprite> {
            // "textures/x?ppu=640": the whole image at that many pixels per world unit.
            float ppu = 100;
            std::string image = path;
            if (size_t q = path.find("?ppu="); q != std::string::npos) {
                image = path.substr(0, q);
                char* end = nullptr;
                const std::string value = path.substr(q + 5);
                ppu = std::strtof(value.c_str(), &end);
                // The whole text must have been read as a number, so 640px is refused. !(ppu > 0)
                // also catches NaN, which ppu <= 0 would let through, and the upper limit catches
                // infinity.
                if (value.empty() || *end != '\0' || !(ppu > 0) || ppu > 1e6f) {
                    error = path + ": ppu must be a number above 0";
                    return nullptr;
                }
            }
            // The image is loaded without the ?ppu= part, so sprites of different scale ask for
            // the same texture path. On failure the message comes from the texture's own loading.
            auto tex = res.loadAsset<Texture>(image, error);
            return tex ? std::make_shared<Sprite>(tex, ppu) : nullptr;
        });
    resources.registerLoader<Material>(
        [](Resources& res, const std::string& path, std::string& error) -> std::shared_ptr<Material> {
            std::string file = res.contentPath(path + ".json");
            std::ifstream in(file, std::ios::binary);
            if (!in) {
                error = "no material file " + file;
                return nullptr;
            }
            std::ostringstream text;
            text << in.rdbuf();
            nlohmann::json j;
            if (!parseJsonText(text.str(), file, j, error)) return nullptr;
            // A broken asset is a content error like any other (the caller names the material).
            auto m = Material::fromJson(j, &res, file, error);
            // Tests error, not the pointer, so a material returned along with a complaint is
            // refused as well.
            if (!error.empty()) return nullptr;
            if (m->name.empty()) m->name = path;
            return m;
        });
    resources.registerLoader<Mesh>(
        [](Resources& res, const std::string& path, std::string& error) -> std::shared_ptr<Mesh> {
            if (path.rfind("meshes/", 0) == 0)
                return MeshFile::read(res.contentPath(path + ".json"), error);
            return MeshPrimitives::fromPath(path, error);
        });
}

Renderer::Renderer(EngineContext& engine, const RendererOptions& options)
    : engine_(&engine), options_(options), backend_(options.backend),
      width_(std::max(1, options.width)), height_(std::max(1, options.height)) {
    registerLoaders(engine.resources());
    // Dumps list every camera with its field of view.
    engine.dumpHooks().addObjectFilter([](const GameObject& go) { return go.getComponent<Camera>() != nullptr; });
    engine.dumpHooks().addObjectProbe([](const GameObject& go, nlohmann::json& entry) {
        if (const auto* cam = go.getComponent<Camera>()) entry["fov"] = cam->fieldOfView;
    });
    batcher_ = std::make_unique<StaticBatcher>();
    setQualityLevel(options.quality);
    // Everything above runs for the Null backend too, so a run without drawing can still load
    // assets and list cameras in dumps.
    if (backend_ == RenderBackend::Null) return;
    gl_ = std::make_unique<GlContext>(options.title, width_, height_,
                                      backend_ == RenderBackend::Offscreen, options.fullscreen,
                                      options.vsync, options.api);
    std::string error;
    if (gl_->ok()) {
        // The cache is optional: GpuResources gets a null pointer when no folder is set or the
        // context cannot save binaries.
        if (!options.shaderCacheDir.empty() && ProgramCache::supported())
            programCache_ = std::make_unique<ProgramCache>(options.shaderCacheDir, engine.device());
        gpu_ = std::make_unique<GpuResources>(programCache_.get());
        if (!gpu_->init(error)) gpu_.reset();
    } else {
        error = gl_->error();
    }
    // Covers a failed context and failed GPU setup alike. The backend becomes Null, so the engine
    // goes on as a run without drawing. gpu_ is dropped before the context it was made in.
    if (!gpu_) {
        Log::error("Renderer: " + error + "; continuing without drawing");
        gpu_.reset();
        gl_.reset();
        backend_ = RenderBackend::Null;
        return;
    }
    // The drawable can differ from the size asked for, for example on a high-density display, so
    // width_ and height_ take the real pixel count.
    gl_->drawableSize(width_, height_);
    pass_ = std::make_unique<CameraPass>(*gpu_);
    Log::info("Renderer: " + contextVersion());
}

Renderer::~Renderer() {
    // GL objects need a live context to be deleted, so gl_ goes last. pass_ was built on gpu_, and
    // gpu_ was given the cache, so users go before what they use.
    if (hasGl()) releaseFrameTarget();
    pass_.reset();
    gpu_.reset();
    programCache_.reset();
    gl_.reset();
}

bool Renderer::hasGl() const { return gl_ && gpu_; }

std::string Renderer::glVersion() const { return hasGl() ? contextVersion() : std::string(); }

void Renderer::resize(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::warning("Renderer::resize: ignoring size " + std::to_string(width) + "x" + std::to_string(height));
        return;
    }
    if (hasGl()) {
        gl_->setSize(width, height);
        gl_->drawableSize(width_, height_);
    } else {
        width_ = width;
        height_ = height;
    }
}

// The window has changed already, so its size is only read, not set. Without a context the
// arguments are used, and a zero size, as from a minimised window, is ignored.
void Renderer::handleWindowResized(int width, int height) {
    if (hasGl())
        gl_->drawableSize(width_, height_);
    else if (width > 0 && height > 0)
        width_ = width, height_ = height;
}

bool Renderer::setFullscreen(bool on) {
    if (!hasGl() || backend_ != RenderBackend::Window) return false;
    bool ok = gl_->setFullscreen(on);
    gl_->drawableSize(width_, height_);
    return ok;
}

bool Renderer::fullscreen() const { return hasGl() && gl_->fullscreen(); }

void Renderer::setQualityLevel(int level) { quality_ = std::clamp(level, -1, 1); }

void Renderer::setStaticBatching(bool on) { staticBatching_ = on; }

int Renderer::addOverlay(std::function<void(OverlayContext&)> draw, int order) {
    int id = nextOverlayId_++;
    overlays_.push_back({id, order, std::move(draw)});
    // The sort is stable, so overlays of equal order draw in the order they were added: adding A
    // with 5, B with 0 and C with 5 draws B, A, C.
    std::stable_sort(overlays_.begin(), overlays_.end(),
                     [](const Overlay& a, const Overlay& b) { return a.order < b.order; });
    return id;
}

void Renderer::removeOverlay(int id) {
    std::erase_if(overlays_, [id](const Overlay& o) { return o.id == id; });
}

// Walks the list from the back: the last enabled settings win, and disabling them brings the
// earlier ones back. With none enabled the default look is used.
SceneLook Renderer::currentLook() const {
    for (auto it = lists_.settings.rbegin(); it != lists_.settings.rend(); ++it)
        if ((*it)->isActiveAndEnabled()) return (*it)->look();
    return {};
}

// ---- Frame ----------------------------------------------------------------------------------

void Renderer::animate(float dt) {
    // Effects advance by game time, so they freeze with the time scale like everything else.
    for (ParticleSystem* p : std::vector<ParticleSystem*>(lists_.particles))
        if (p->isActiveAndEnabled()) p->simulate(dt);
    // Both loops run over a copy, so a change to the list during simulate() does not invalidate
    // the iteration.
    for (TrailRenderer* t : std::vector<TrailRenderer*>(lists_.trails))
        if (t->isActiveAndEnabled()) t->simulate(dt);
}

void Renderer::render() {
    auto start = std::chrono::steady_clock::now();
    stats_ = {};
    if (!hasGl() || !engine().drawing()) {
        // Nothing is drawn, but overlay users still run their layout code.
        OverlayContext ctx(width_, height_, nullptr);
        // Loops over a copy because a callback may call addOverlay() or removeOverlay() while it
        // runs.
        for (auto& o : std::vector<Overlay>(overlays_)) o.draw(ctx);
        return;
    }
    gl_->drawableSize(width_, height_);
    ensureFrameTarget();
    gpu_->drawCalls = 0;
    renderCameras();
    renderOverlays();
    present();
    stats_.drawCalls = gpu_->drawCalls;
    if (programCache_) {
        stats_.programCacheHits = programCache_->hits();
        stats_.programCacheMisses = programCache_->misses();
    }
    stats_.frameMs = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void Renderer::releaseFrameTarget() {
    if (!frameFbo_) return;
    // Equal names mean no multisampling: there is one framebuffer, deleted below as frameFbo_, and
    // no separate colour buffer. resolveDepth_ is 0 in that case because frameDepth_ took it over,
    // so nothing is deleted twice.
    if (resolveFbo_ != frameFbo_) {
        glDeleteFramebuffers(1, &resolveFbo_);
        glDeleteRenderbuffers(1, &frameColorRb_);
    }
    glDeleteFramebuffers(1, &frameFbo_);
    glDeleteRenderbuffers(1, &frameDepth_);
    glDeleteTextures(1, &resolveColor_);
    if (resolveDepth_) glDeleteRenderbuffers(1, &resolveDepth_);
    frameFbo_ = resolveFbo_ = frameColorRb_ = frameDepth_ = resolveColor_ = resolveDepth_ = 0;
}

void Renderer::ensureFrameTarget() {
    if (frameFbo_ && frameW_ == width_ && frameH_ == height_) return;
    releaseFrameTarget();
    frameW_ = width_;
    frameH_ = height_;
    int samples = std::clamp(options_.msaaSamples, 0, 8);
    // The single-sampled target: what screenshots read and the window shows.
    glGenTextures(1, &resolveColor_);
    glBindTexture(GL_TEXTURE_2D, resolveColor_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, frameW_, frameH_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenRenderbuffers(1, &resolveDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, resolveDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, frameW_, frameH_);
    glGenFramebuffers(1, &resolveFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveColor_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, resolveDepth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::error("Renderer: frame buffer incomplete");
    // The two names share one framebuffer here. The depth buffer moves to frameDepth_ and
    // resolveDepth_ is cleared, so releaseFrameTarget() deletes it once.
    if (samples == 0) {
        frameFbo_ = resolveFbo_;
        frameDepth_ = resolveDepth_;
        resolveDepth_ = 0;
    } else {
        glGenRenderbuffers(1, &frameColorRb_);
        glBindRenderbuffer(GL_RENDERBUFFER, frameColorRb_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, frameW_, frameH_);
        glGenRenderbuffers(1, &frameDepth_);
        glBindRenderbuffer(GL_RENDERBUFFER, frameDepth_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, frameW_, frameH_);
        glGenFramebuffers(1, &frameFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, frameColorRb_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, frameDepth_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::warning("Renderer: no " + std::to_string(samples) + "x multisampling; drawing without");
            glDeleteFramebuffers(1, &frameFbo_);
            glDeleteRenderbuffers(1, &frameColorRb_);
            glDeleteRenderbuffers(1, &frameDepth_);
            frameColorRb_ = 0;
            frameFbo_ = resolveFbo_;
            frameDepth_ = resolveDepth_;
            resolveDepth_ = 0;
            // Remembered, so a later resize does not try and fail again.
            options_.msaaSamples = 0;
        }
    }
    // The new texture has undefined content until a frame is presented, so readBackBuffer()
    // refuses it till then.
    framePresented_ = false;
}

FrameEnv Renderer::frameEnv() {
    if (staticBatching_) batcher_->update(lists_.meshRenderers, lists_.terrains);
    // Renderers come under a group by re-parenting or by being enabled.
    const uint64_t groupEpoch = (Transform::hierarchyEpoch() << 32) ^ listsEpoch_;
    // The epoch holds both counters, the hierarchy's in the high half: 3 and 5 give 0x300000005. A
    // change in either makes the groups gather again.
    for (RenderGroup* g : std::vector<RenderGroup*>(lists_.groups)) g->refresh(groupEpoch);
    FrameEnv env;
    env.look = currentLook();
    // The brightest enabled light becomes the sun. On equal intensity the earlier one in the list
    // stays, as the comparison is strict.
    for (const Light* l : lists_.lights)
        if (l->isActiveAndEnabled() && (!env.sun || l->intensity > env.sun->intensity)) env.sun = l;
    env.quality = quality_;
    env.staticBatching = staticBatching_;
    env.batches = &batcher_->batches();
    env.dt = engine_->time().unscaledDeltaTime();
    if (frameFbo_ != resolveFbo_) {
        env.msaaFbo = frameFbo_;
        env.resolveFbo = resolveFbo_;
    }
    return env;
}

bool Renderer::renderNow(Camera& camera) {
    // Draws one camera at once, outside the frame's order, into its own texture; a camera without
    // one is refused. frameEnv() runs here too, so batches and groups are current even between
    // frames.
    if (!hasGl() || !camera.targetTexture) return false;
    RenderStats scratch;
    FrameEnv env = frameEnv();
    // The frame's multisampled buffers have nothing to do with this target.
    env.msaaFbo = env.resolveFbo = 0;
    // Read before glFramebuffer(), which may have to create the target and bind it, so the caller
    // gets its own binding back.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    RenderTexture& target = *camera.targetTexture;
    pass_->render(camera, lists_, env, target.glFramebuffer(), target.width(), target.height(), scratch);
    target.markRendered();
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    return true;
}

void Renderer::renderCameras() {
    FrameEnv env = frameEnv();

    std::vector<Camera*> cams;
    for (Camera* c : lists_.cameras)
        if (c->isActiveAndEnabled()) cams.push_back(c);
    // Lower depth draws first and higher on top; equal depths keep list order. A camera that fills
    // a texture needs a lower depth than one that shows it, or the second sees the previous
    // frame's picture.
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    // Screen cameras draw over a black frame; render-texture cameras keep their targets.
    glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
    glViewport(0, 0, frameW_, frameH_);
    // glClear obeys the depth mask: with writes left off by an earlier draw, the depth would not
    // be cleared.
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (Camera* c : cams) {
        unsigned fbo = frameFbo_;
        int tw = frameW_, th = frameH_;
        if (c->targetTexture) {
            fbo = c->targetTexture->glFramebuffer();
            tw = c->targetTexture->width();
            th = c->targetTexture->height();
        }
        pass_->render(*c, lists_, env, fbo, tw, th, stats_);
        if (c->targetTexture) c->targetTexture->markRendered();
        ++stats_.cameras;
    }
}

void Renderer::renderOverlays() {
    // Overlays go into the same buffer as the screen cameras, before present(), so they are in
    // screenshots as well.
    glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
    glViewport(0, 0, frameW_, frameH_);
    OverlayContext ctx(frameW_, frameH_, gpu_.get());
    std::vector<ScreenOverlayImage*> images;
    for (ScreenOverlayImage* i : lists_.overlayImages)
        if (i->isActiveAndEnabled()) images.push_back(i);
    std::stable_sort(images.begin(), images.end(),
                     [](auto* a, auto* b) { return a->depth < b->depth; });
    for (ScreenOverlayImage* i : images) ctx.drawQuad(i->rect(), i->texture.get(), i->color);
    ctx.flush();
    for (auto& o : std::vector<Overlay>(overlays_)) {
        // The state is reset before each callback, so a clip, transform or blend mode that one
        // leaves behind does not reach the next.
        ctx.clearClipRect();
        ctx.setTransform(glm::mat3(1.0f));
        ctx.setAdditive(false);
        o.draw(ctx);
        ctx.flush();
    }
}

void Renderer::present() {
    if (frameFbo_ != resolveFbo_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, frameFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
        // Resolving a multisampled buffer needs equal source and target rectangles, so any scaling
        // to the window is left to the second blit.
        glBlitFramebuffer(0, 0, frameW_, frameH_, 0, 0, frameW_, frameH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    // An offscreen run's window is never shown: its frame is the resolve target, which
    // screenshots read. Copying it into the hidden window would only cost time, the first copy
    // most of all (a software driver generates the copy shader's code then). The frame is
    // still finished here, as the copy made it be: without that a software driver queues
    // frames ahead, and a frame's time says nothing of what it cost.
    if (backend_ == RenderBackend::Window) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, frameW_, frameH_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    } else {
        glFinish();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl_->swap();
    // From here on the resolve target holds a whole frame and readBackBuffer() accepts it.
    framePresented_ = true;
}

bool Renderer::readBackBuffer(Image& out) {
    if (!hasGl() || !frameFbo_ || !framePresented_) return false;
    Image rgba(frameW_, frameH_, 4);
    // Reads the resolve target, as glReadPixels fails on a multisampled framebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // OpenGL returns the bottom row first. Four channels are read because OpenGL ES supports that
    // format for such a target too; converted(3) then reduces them to three.
    glReadPixels(0, 0, frameW_, frameH_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.pixels().data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    out = rgba.converted(3);
    return true;
}

// False covers both a missing frame and a failed save; only the first is logged here.
bool Renderer::captureToPng(const std::string& path) {
    Image img;
    if (!readBackBuffer(img)) {
        Log::warning("captureToPng: no rendered frame to capture (" + path + ")");
        return false;
    }
    return img.savePng(path);
}

}  // namespace sl
