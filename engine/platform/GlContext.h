#pragma once
// The window and its OpenGL context, which the renderer draws into. The offscreen kind uses
// SDL's offscreen video driver, which gives a GL context without a display (Mesa).
#include <cstdint>
#include <string>

#include "engine/platform/GraphicsApi.h"

struct SDL_Window;

namespace sl {

class GlContext {
public:
    /// Opens the window (hidden for offscreen) and its context: GL 3.3 core or ES 3.0; check ok().
    GlContext(const std::string& title, int width, int height, bool offscreen, bool fullscreen,
              bool vsync, GraphicsApi api = GraphicsApi::DesktopGl);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    bool ok() const { return context_ != nullptr; }
    const std::string& error() const { return error_; }
    /// Drawable size in pixels.
    void drawableSize(int& width, int& height) const;
    void setSize(int width, int height);
    bool setFullscreen(bool fullscreen);
    bool fullscreen() const { return fullscreen_; }
    void swap();

    /// Bumped each time a context is created; GPU objects made under an older one are stale.
    static uint64_t generation();
    /// Whether a context is alive now (GPU objects may only be deleted then).
    static bool alive();
    /// The flavour of the live (or last) context: shaders and capability checks follow it.
    static GraphicsApi api();

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
    bool ownsVideo_ = false;
    std::string error_;
};

}  // namespace sl
