#pragma once
// A part of the simulation that works inside each physics step (the vehicle controllers):
// PhysicsWorld calls it after syncing transforms and before the world step, then after the
// world step and before contact callbacks.
namespace sl {

class PhysicsStepListener {
  public:
    virtual ~PhysicsStepListener() = default;
    /// Forces that belong to this step (bodies hold their start-of-step state).
    virtual void prePhysicsStep(float dt) = 0;
    /// Corrections after integration (speed caps), visuals that follow the new poses.
    virtual void postPhysicsStep(float dt) = 0;
};

}  // namespace sl
