/*
 * Builds the desktop side of a run: it configures the engine's device and input, adds the physics,
 * render, animation, audio, tween and UI systems, and then serves the frame loop. Platform::create
 * returns an object only after init has succeeded, so the other methods can rely on the system
 * pointers set there. Each poll passes an event first to the input feed and then to the window and
 * application handling. Headless runs have no event pump, so polling does nothing for them.
 */
#include "app/Platform.h"

#include <chrono>
#include <thread>

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/input/InputFeed.h"
#include "engine/physics/MeshShape.h"
#include "engine/platform/EventPump.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Mesh.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/Renderer.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UiSystem.h"
#include "engine/runtime/Engine.h"

namespace app {

namespace {

// Mesh colliders name the same meshes as renderers ("primitive:ramp?...", mesh files): the
// collision shape is the render mesh's triangles and texture coordinates.
void registerMeshShapeLoader(sl::Resources& resources) {
    // Physics can ask for a MeshShape by the same path a renderer uses. A null result means
    // failure, with the reason in error.
    resources.registerLoader<sl::MeshShape>(
        [](sl::Resources& r, const std::string& path, std::string& error) -> std::shared_ptr<sl::MeshShape> {
            auto mesh = r.loadAsset<sl::Mesh>(path, error);
            if (!mesh) return nullptr;
            auto shape = std::make_shared<sl::MeshShape>();
            // The arrays are copied, so later changes to the shape leave the render mesh alone.
            shape->positions = mesh->positions;
            shape->indices = mesh->indices;
            shape->uvs = mesh->uvs;
            // validate returns an empty string for a usable shape. Anything else becomes the load
            // error, so a bad mesh is refused here rather than reaching the physics world.
            if (std::string why = shape->validate(); !why.empty()) {
                error = why;
                return nullptr;
            }
            return shape;
        });
}

// Holds a reference to the engine and plain pointers to systems handed over to it, so the engine
// must outlive this object.
class DesktopPlatform : public Platform {
public:
    DesktopPlatform(sl::Engine& engine, const PlatformSetup& setup) : engine_(engine), setup_(setup) {}

    // The screen size is set before the systems are constructed. The event pump is the one step
    // that can report failure, and it runs before any system is added.
    bool init(std::string& error) {
        sl::Engine& e = engine_;
        e.device().setScreen(setup_.screenWidth, setup_.screenHeight, setup_.dpi);
        e.device().setOpenUrlEnabled(!setup_.headless);
        e.input().setScreenSize(setup_.screenWidth, setup_.screenHeight);
        e.input().setEmulateTouchWithMouse(setup_.touch);
        if (!setup_.headless) {
            // Offscreen runs get a pump too; only headless ones go without, and a null pump_ is
            // what pollEvents tests.
            pump_ = std::make_unique<sl::EventPump>();
            if (!pump_->start(error)) return false;
        }
        // Physics first: its step runs inside the frame's physics phase, before anything draws.
        engine_.addSystem(std::make_unique<sl::PhysicsWorld>(engine_));
        addRenderer();
        registerMeshShapeLoader(engine_.resources());
        engine_.addSystem(std::make_unique<sl::AnimationSystem>(engine_));
        // Headless runs get the null device (play positions still advance); a machine without
        // a sound card runs silent.
        engine_.addSystem(std::make_unique<sl::AudioSystem>(engine_));
        engine_.addSystem(std::make_unique<sl::TweenSystem>(engine_));
        ui_ = &engine_.addSystem(std::make_unique<sl::UiSystem>(engine_));
        return true;
    }

    void addRenderer() {
        sl::RendererOptions ro;
        // Headless is tested first, so it wins when both flags are set.
        ro.backend = setup_.headless    ? sl::RenderBackend::Null
                     : setup_.offscreen ? sl::RenderBackend::Offscreen
                                        : sl::RenderBackend::Window;
        ro.width = setup_.screenWidth;
        ro.height = setup_.screenHeight;
        // Four samples only when drawing to a window; offscreen and null rendering use none.
        ro.msaaSamples = ro.backend == sl::RenderBackend::Window ? 4 : 0;
        ro.api = setup_.api;
        ro.shaderCacheDir = engine_.device().dataPath("shadercache");
        renderer_ = &engine_.addSystem(std::make_unique<sl::Renderer>(engine_, ro));
    }

    // Window size, F11, window focus and minimising (and a phone's app going to the
    // background) reach the renderer and the behaviours' pause and focus hooks.
    void applicationEvent(const sl::PlatformEvent& e) {
        using Kind = sl::PlatformEvent::Kind;
        sl::Scene& scene = engine_.scene();
        switch (e.kind) {
            case Kind::WindowResized:
                renderer_->handleWindowResized(e.width, e.height);
                // A resize carries no density, so the current one is passed back unchanged.
                engine_.device().setScreen(e.width, e.height, engine_.device().dpi());
                break;
            case Kind::Key:
                // Acts on the press alone; reacting to the release as well would switch straight
                // back.
                if (e.name == "f11" && e.down) renderer_->toggleFullscreen();
                break;
            case Kind::FocusLost: scene.applicationFocus(false); break;
            case Kind::FocusGained: scene.applicationFocus(true); break;
            case Kind::Minimized:
            case Kind::EnteredBackground: scene.applicationPause(true); break;
            case Kind::Restored:
            case Kind::EnteredForeground: scene.applicationPause(false); break;
            default: break;
        }
    }

    void pollEvents() override {
        if (!pump_) return;
        // One vector is reused from frame to frame; without the clear, old events would be applied
        // again.
        events_.clear();
        pump_->poll(events_);
        for (const sl::PlatformEvent& e : events_) {
            // Goes to the live input, not to engine.input(), which a replay fills from its
            // recording.
            feed_.apply(engine_.liveInput(), e);
            applicationEvent(e);
        }
    }

    void click(const std::string& path) override {
        ui_->click(path);  // logs why when nothing takes the click
    }

    bool screenshot(const std::string& file) override {
        // A headless run has a renderer but no GL context, so the pointer alone does not show that
        // there are pixels to save.
        if (!renderer_ || !renderer_->hasGl()) {
            sl::Log::warning("screenshot '" + file + "': nothing is rendered in this run");
            return false;
        }
        return renderer_->captureToPng(file);
    }

    // Keeps a steady schedule from the previous frame's due time. At 50 fps with lastFrame_ 10.00
    // and now 10.005, the next frame is due at 10.02, so it sleeps 15 ms. A target of zero or less
    // counts as 60.
    void waitForNextFrame(double now, int targetFps) override {
        if (targetFps <= 0) targetFps = 60;
        double next = lastFrame_ + 1.0 / targetFps;
        if (next > now) std::this_thread::sleep_for(std::chrono::duration<double>(next - now));
        // After a late frame the schedule restarts from now. Keeping the missed due time instead
        // would let several frames run without a pause to catch up.
        lastFrame_ = std::max(next, now);
    }

private:
    sl::Engine& engine_;
    PlatformSetup setup_;
    std::unique_ptr<sl::EventPump> pump_;
    sl::InputFeed feed_;
    std::vector<sl::PlatformEvent> events_;
    // Not owned: the engine received the system, and init stores its address here.
    sl::Renderer* renderer_ = nullptr;
    sl::UiSystem* ui_ = nullptr;
    double lastFrame_ = 0;
};

}  // namespace

std::unique_ptr<Platform> Platform::create(sl::Engine& engine, const PlatformSetup& setup,
                                           std::string& error) {
    // Kept as the concrete type because init is not part of the Platform interface. When init
    // fails the object is destroyed, and the caller gets null with error filled by the pump.
    auto p = std::make_unique<DesktopPlatform>(engine, setup);
    if (!p->init(error)) return nullptr;
    return p;
}

}  // namespace app
