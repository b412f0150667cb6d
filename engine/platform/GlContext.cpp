/*
 * Opens an SDL window with an OpenGL context and closes both again, while file-wide state tells
 * GPU objects whether a context is alive and which one they were made under. The constructor
 * records an SDL failure in error_ and returns at that step, so the destructor releases just what
 * was reached. The generation, alive flag and flavour change only once a context exists, and the
 * flag drops before that context is deleted.
 */
#include "engine/platform/GlContext.h"

#include <cstdlib>

#include <SDL.h>

namespace sl {
namespace {
// Stays 0 until a context is created; the first one makes it 1.
uint64_t gGeneration = 0;
bool gAlive = false;
GraphicsApi gApi = GraphicsApi::DesktopGl;
}  // namespace

uint64_t GlContext::generation() { return gGeneration; }
bool GlContext::alive() { return gAlive; }
GraphicsApi GlContext::api() { return gApi; }

GlContext::GlContext(const std::string& title, int width, int height, bool offscreen,
                     bool fullscreen, bool vsync, GraphicsApi api) {
    // The driver must be chosen before video starts; an offscreen run never needs a display.
    if (offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = std::string("SDL video init failed: ") + SDL_GetError();
        return;
    }
    ownsVideo_ = true;
    const bool es = api == GraphicsApi::Gles;
    // SDL uses these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (offscreen)
        flags |= SDL_WINDOW_HIDDEN;
    else
        flags |= SDL_WINDOW_RESIZABLE | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               width, height, flags);
    if (!window_) {
        error_ = std::string("cannot open a window: ") + SDL_GetError();
        return;
    }
    // An offscreen run counts as windowed even when fullscreen was asked for, so setSize still
    // works there.
    fullscreen_ = fullscreen && !offscreen;
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error_ = std::string(es ? "cannot create an OpenGL ES 3.0 context: "
                                : "cannot create an OpenGL 3.3 core context: ") +
                 SDL_GetError();
        return;
    }
    SDL_GL_MakeCurrent(window_, context_);
    SDL_GL_SetSwapInterval(vsync && !offscreen ? 1 : 0);
    ++gGeneration;
    gAlive = true;
    gApi = api;
}

GlContext::~GlContext() {
    if (context_) {
        // Cleared first, so anything that checks alive() from here on skips its GL deletes.
        gAlive = false;
        SDL_GL_DeleteContext(context_);
    }
    if (window_) SDL_DestroyWindow(window_);
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GlContext::drawableSize(int& width, int& height) const {
    width = height = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &width, &height);
}

void GlContext::setSize(int width, int height) {
    if (window_ && !fullscreen_) SDL_SetWindowSize(window_, width, height);
}

bool GlContext::setFullscreen(bool fullscreen) {
    if (!window_) return false;
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        return false;
    // Recorded only after SDL accepts the switch, so a refusal leaves the setSize guard matching
    // the window.
    fullscreen_ = fullscreen;
    return true;
}

void GlContext::swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

}  // namespace sl
