/*
 * Gives tests a running engine without a display and short calls that fill its scene with boxes,
 * then drives it one fixed step at a time. Constructing PhysicsScene starts the engine and hands
 * it a PhysicsWorld, which the engine then owns and the fixture only points to. A test builds
 * objects first, calls step, and reads the bodies or queries the world afterwards. An EventLog
 * added to an object turns its physics callbacks into text lines and stored collisions to compare.
 */
#pragma once
// A headless engine with a PhysicsWorld and helpers to build bodies, for the physics and
// vehicle tests.
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace sl::test {

inline EngineOptions headlessOptions() {
    EngineOptions o;
    // STUNTLINE_SOURCE_DIR has to be a string literal, since the path is joined by literal
    // concatenation.
    o.contentRoot = STUNTLINE_SOURCE_DIR "/content";
    o.headless = true;
    return o;
}

class PhysicsScene {
  public:
    static constexpr float kStep = 0.02f;

    PhysicsScene() : engine(headlessOptions()) {
        world = &engine.addSystem(std::make_unique<PhysicsWorld>(engine));
    }

    /// Runs frames of one physics step each.
    void step(int frames = 1) {
        // The clock moves on before the call, so the first frame is given the time 0.02, not 0.
        for (int i = 0; i < frames; ++i) engine.frame(kStep, now += kStep);
    }

    GameObject& box(const std::string& name, const Vec3& position, const Vec3& size,
                    Transform* parent = nullptr) {
        GameObject& go = engine.scene().createObject(name, parent);
        go.transform().setPosition(position);
        go.addComponent<BoxCollider>().setSize(size);
        return go;
    }

    GameObject& ground(float top = 0, int layer = 0) {
        GameObject& g = box("Ground", {0, top - 0.5f, 0}, {400, 1, 400});
        g.setLayer(layer);
        return g;
    }

    /// A dynamic body with a box collider.
    RigidBody& dynamicBox(const std::string& name, const Vec3& position, const Vec3& size,
                          float mass = 1) {
        GameObject& go = box(name, position, size);
        RigidBody& rb = go.addComponent<RigidBody>();
        rb.setMass(mass);
        return rb;
    }

    Engine engine;
    PhysicsWorld* world;
    double now = 0;
};

/// Logs every physics event it receives as "receiver kind other".
class EventLog : public Behaviour {
  public:
    // Owned by the test and may be shared by several logs, which then gives one order across
    // receivers. While it is null, collisions are still stored but no text is written.
    std::vector<std::string>* lines = nullptr;
    std::vector<Collision> collisions;

    void onTriggerEnter(Collider& c) override { add("trigger-enter", c); }
    void onTriggerStay(Collider& c) override { add("trigger-stay", c); }
    void onTriggerExit(Collider& c) override { add("trigger-exit", c); }
    void onCollisionEnter(const Collision& c) override { addCollision("collision-enter", c); }
    void onCollisionStay(const Collision& c) override { addCollision("collision-stay", c); }
    void onCollisionExit(const Collision& c) override { addCollision("collision-exit", c); }

  private:
    void add(const char* kind, Collider& other) {
        if (lines)
            lines->push_back(gameObject().name() + " " + kind + " " + other.gameObject().name());
    }
    void addCollision(const char* kind, const Collision& c) {
        collisions.push_back(c);
        add(kind, *c.collider);
    }
};

}  // namespace sl::test
