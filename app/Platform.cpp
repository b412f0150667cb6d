#include "app/Platform.h"

#include <chrono>
#include <thread>

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/input/SdlInputBackend.h"
#include "engine/physics/MeshShape.h"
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
    resources.registerLoader<sl::MeshShape>(
        [](sl::Resources& r, const std::string& path, std::string& error) -> std::shared_ptr<sl::MeshShape> {
            auto mesh = r.loadAsset<sl::Mesh>(path, error);
            if (!mesh) return nullptr;
            auto shape = std::make_shared<sl::MeshShape>();
            shape->positions = mesh->positions;
            shape->indices = mesh->indices;
            shape->uvs = mesh->uvs;
            if (std::string why = shape->validate(); !why.empty()) {
                error = why;
                return nullptr;
            }
            return shape;
        });
}

class DesktopPlatform : public Platform {
public:
    DesktopPlatform(sl::Engine& engine, const PlatformSetup& setup) : engine_(engine), setup_(setup) {}
    ~DesktopPlatform() override {
        input_.reset();
        if (sdlEvents_) SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
    }

    bool init(std::string& error) {
        sl::Engine& e = engine_;
        e.device().setScreen(setup_.screenWidth, setup_.screenHeight, setup_.dpi);
        e.device().setOpenUrlEnabled(!setup_.headless);
        e.input().setScreenSize(setup_.screenWidth, setup_.screenHeight);
        e.input().setEmulateTouchWithMouse(setup_.touch);
        if (!setup_.headless) {
            if (SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0) {
                error = std::string("SDL could not start: ") + SDL_GetError();
                return false;
            }
            sdlEvents_ = true;
            input_ = std::make_unique<sl::SdlInputBackend>();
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
        ro.backend = setup_.headless    ? sl::RenderBackend::Null
                     : setup_.offscreen ? sl::RenderBackend::Offscreen
                                        : sl::RenderBackend::Window;
        ro.width = setup_.screenWidth;
        ro.height = setup_.screenHeight;
        ro.msaaSamples = ro.backend == sl::RenderBackend::Window ? 4 : 0;
        ro.api = setup_.api;
        renderer_ = &engine_.addSystem(std::make_unique<sl::Renderer>(engine_, ro));
        if (input_) input_->onEvent = [this](const SDL_Event& e) { applicationEvent(e); };
        if (input_)
            input_->onResize = [this](int w, int h) {
                renderer_->handleWindowResized(w, h);
                engine_.device().setScreen(w, h, engine_.device().dpi());
                engine_.input().setScreenSize(w, h);
            };
    }

    // Window focus and minimising (and a phone's app going to the background) reach the
    // behaviours' pause and focus hooks.
    void applicationEvent(const SDL_Event& e) {
        sl::Scene& scene = engine_.scene();
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat && renderer_)
            renderer_->toggleFullscreen();
        if (e.type == SDL_APP_WILLENTERBACKGROUND) scene.applicationPause(true);
        if (e.type == SDL_APP_DIDENTERFOREGROUND) scene.applicationPause(false);
        if (e.type != SDL_WINDOWEVENT) return;
        switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST: scene.applicationFocus(false); break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: scene.applicationFocus(true); break;
            case SDL_WINDOWEVENT_MINIMIZED: scene.applicationPause(true); break;
            case SDL_WINDOWEVENT_RESTORED: scene.applicationPause(false); break;
            default: break;
        }
    }

    void pollEvents() override {
        if (input_) input_->pumpEvents(engine_.input());
    }

    void click(const std::string& path) override {
        ui_->click(path);  // logs why when nothing takes the click
    }

    bool screenshot(const std::string& file) override {
        if (!renderer_ || !renderer_->hasGl()) {
            sl::Log::warning("screenshot '" + file + "': nothing is rendered in this run");
            return false;
        }
        return renderer_->captureToPng(file);
    }

    void waitForNextFrame(double now, int targetFps) override {
        if (targetFps <= 0) targetFps = 60;
        double next = lastFrame_ + 1.0 / targetFps;
        if (next > now) std::this_thread::sleep_for(std::chrono::duration<double>(next - now));
        lastFrame_ = std::max(next, now);
    }

private:
    sl::Engine& engine_;
    PlatformSetup setup_;
    std::unique_ptr<sl::SdlInputBackend> input_;
    sl::Renderer* renderer_ = nullptr;
    sl::UiSystem* ui_ = nullptr;
    bool sdlEvents_ = false;
    double lastFrame_ = 0;
};

}  // namespace

std::unique_ptr<Platform> Platform::create(sl::Engine& engine, const PlatformSetup& setup,
                                           std::string& error) {
    auto p = std::make_unique<DesktopPlatform>(engine, setup);
    if (!p->init(error)) return nullptr;
    return p;
}

}  // namespace app
