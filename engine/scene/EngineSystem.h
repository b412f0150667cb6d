#pragma once
// A platform module that takes part in the frame loop (physics, animation, audio, rendering).
// Modules add themselves to the Engine at start-up; components find theirs with
// engine().system<T>(). Hooks run in the frame order of Engine::frame.
namespace sl {

class EngineContext;

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    /// One physics step of `dt` game seconds: step the world, then report contacts/triggers.
    virtual void physicsStep(float /*dt*/) {}
    /// After frame updates and delayed calls: advance animations (root motion) by `dt`.
    virtual void animate(float /*dt*/) {}
    /// After late update: draw (cameras, canvases, debug GUI), mix audio, etc.
    virtual void render() {}
    /// After deferred destroys, once per frame.
    virtual void endFrame() {}
    /// After a scene load has built and awoken its objects.
    virtual void sceneLoaded() {}
    /// Debug/system name for logs.
    virtual const char* name() const = 0;
};

}  // namespace sl
