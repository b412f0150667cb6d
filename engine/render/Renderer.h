#pragma once
// The render system: owns the window (or offscreen surface) and GL context, draws every
// enabled camera by depth, then the screen overlays, then presents. With the Null backend there
// is no GL at all: components still register and effects still simulate, nothing is drawn.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/GraphicsApi.h"
#include "engine/render/Image.h"
#include "engine/render/OverlayContext.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/EngineSystem.h"

namespace sl {

class Camera;
class EngineContext;
class GlContext;
class GpuResources;
class LensFlare;
class Light;
class MeshRenderer;
class ParticleSystem;
class ProgramCache;
class RenderGroup;
class Resources;
class ScreenOverlayImage;
class SpriteRenderer;
class StaticBatcher;
class StripRenderer;
class Terrain;
class TrailRenderer;
class CameraPass;
struct FrameEnv;

enum class RenderBackend { Window, Offscreen, Null };

struct RendererOptions {
    RenderBackend backend = RenderBackend::Window;
    int width = 800;
    int height = 480;
    std::string title = "Stuntline";
    bool fullscreen = false;
    bool vsync = true;
    int quality = 1;  // graphics level −1, 0 or 1
    int msaaSamples = 0;  // multisampled frame (0: none; 4 smooths edges at a fill-rate cost)
    /// Where linked shader programs are kept between runs (empty: compile every time).
    std::string shaderCacheDir;
    GraphicsApi api = GraphicsApi::DesktopGl;  // ES 3.0 is what phones offer
};

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int visibleRenderers = 0;  // after culling, batches counted once
    int programCacheHits = 0;    // shader programs loaded from the program cache so far
    int programCacheMisses = 0;  // and compiled because the cache had none that fit
    int cameras = 0;
    float frameMs = 0;         // CPU time of the last render()
};

/// The components the renderer draws (registered by their onEnable).
struct RenderLists {
    std::vector<Camera*> cameras;
    std::vector<MeshRenderer*> meshRenderers;
    std::vector<Light*> lights;
    std::vector<RenderSettings*> settings;
    std::vector<ParticleSystem*> particles;
    std::vector<LensFlare*> flares;
    std::vector<TrailRenderer*> trails;
    std::vector<StripRenderer*> strips;
    std::vector<SpriteRenderer*> sprites;
    std::vector<ScreenOverlayImage*> overlayImages;
    std::vector<Terrain*> terrains;
    std::vector<RenderGroup*> groups;
};

class Renderer : public EngineSystem {
public:
    /// Opens the backend; a Window/Offscreen backend that cannot get GL falls back to Null
    /// (logged). Registers the asset loaders with the engine's resources.
    Renderer(EngineContext& engine, const RendererOptions& options = {});
    ~Renderer() override;

    /// Loaders for Texture, Sprite, Material and Mesh ("primitive:..."); also for runs that
    /// make no renderer (content validation).
    static void registerLoaders(Resources& resources);

    RenderBackend backend() const { return backend_; }
    /// Whether a GL context exists (false for Null or when the backend failed).
    bool hasGl() const;
    /// "4.5 (Core Profile) Mesa ... on llvmpipe", empty without GL.
    std::string glVersion() const;
    /// The API asked for in the options (the one in use whenever hasGl()).
    GraphicsApi graphicsApi() const { return options_.api; }

    /// Screen (back buffer) size in pixels.
    int width() const { return width_; }
    int height() const { return height_; }
    /// Resizes the window / offscreen surface (the virtual screen for Null).
    void resize(int width, int height);
    /// The app tells the renderer the window changed size (SDL window event).
    void handleWindowResized(int width, int height);
    bool setFullscreen(bool fullscreen);
    bool fullscreen() const;
    void toggleFullscreen() { setFullscreen(!fullscreen()); }

    /// Graphics level −1, 0 or 1 (clamped): −1 no shadows; −1 and 0 per-vertex lighting and no
    /// lens flares; 1 soft shadows and flares.
    void setQualityLevel(int level);
    int qualityLevel() const { return quality_; }
    /// Merge static renderers by material (on by default).
    void setStaticBatching(bool on);
    bool staticBatching() const { return staticBatching_; }

    /// Adds a 2D pass drawn after the cameras, in increasing `order`; returns an id.
    int addOverlay(std::function<void(OverlayContext&)> draw, int order = 0);
    void removeOverlay(int id);

    const RenderStats& stats() const { return stats_; }
    /// The look in force (the last enabled RenderSettings, else defaults).
    SceneLook currentLook() const;

    /// Writes the last presented frame to a PNG file; false without GL or on write errors.
    bool captureToPng(const std::string& path);
    /// The last presented frame (RGB, bottom row first); false without GL.
    bool readBackBuffer(Image& out);
    /// Draws one camera into its render texture at once, whether or not it is enabled, so
    /// what was placed this frame can be read back before the frame is drawn. False without GL
    /// or without a target texture.
    bool renderNow(Camera& camera);

    // EngineSystem
    void animate(float dt) override;
    void render() override;
    const char* name() const override { return "Renderer"; }

    // Component registration (called from their onEnable / onDisable).
    RenderLists& lists() { return lists_; }
    template <class T>
    void attach(std::vector<T*>& list, T* c) {
        for (T* e : list)
            if (e == c) return;
        list.push_back(c);
        staticDirty_ = true;
        ++listsEpoch_;
    }
    template <class T>
    void detach(std::vector<T*>& list, T* c) {
        std::erase(list, c);
        staticDirty_ = true;
        ++listsEpoch_;
    }
    EngineContext& engine() const { return *engine_; }

private:
    void ensureFrameTarget();
    FrameEnv frameEnv();
    void renderCameras();
    void renderOverlays();
    void present();

    EngineContext* engine_;
    RendererOptions options_;
    RenderBackend backend_;
    std::unique_ptr<GlContext> gl_;
    std::unique_ptr<ProgramCache> programCache_;
    std::unique_ptr<GpuResources> gpu_;
    std::unique_ptr<StaticBatcher> batcher_;
    std::unique_ptr<CameraPass> pass_;
    RenderLists lists_;
    struct Overlay {
        int id, order;
        std::function<void(OverlayContext&)> draw;
    };
    std::vector<Overlay> overlays_;
    int nextOverlayId_ = 1;
    int width_, height_;
    int quality_ = 1;
    bool staticBatching_ = true;
    bool staticDirty_ = true;
    uint64_t listsEpoch_ = 1;  // bumped when a component joins or leaves a list
    RenderStats stats_;
    // The frame is drawn into this target, then copied to the window: the last frame stays
    // readable for screenshots whatever the swap did to the back buffer.
    // With MSAA the cameras draw into multisampled buffers that are resolved into the
    // single-sampled `resolve` target; without, both are the same framebuffer.
    unsigned frameFbo_ = 0, frameColorRb_ = 0, frameDepth_ = 0;
    unsigned resolveFbo_ = 0, resolveColor_ = 0, resolveDepth_ = 0;
    int frameW_ = 0, frameH_ = 0;
    void releaseFrameTarget();
    bool framePresented_ = false;
};

}  // namespace sl
