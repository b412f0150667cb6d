#pragma once
// A CPU particle system: continuous emission and timed bursts from a cone, lifetime, speed,
// size and colour over life, gravity, world or local simulation space, alpha or additive
// blending. Simulated in the renderer's animate step, so particle counts are the same headless.
#include <memory>
#include <vector>

#include "engine/core/Curve.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace sl {

class Texture;

enum class SimulationSpace { Local = 0, World = 1 };
enum class ParticleBlend { Alpha = 0, Additive = 1 };

struct Particle {
    Vec3 position;  // in the simulation space
    Vec3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 1;
    float rotation = 0;
};

class ParticleSystem : public Component {
public:
    bool playOnAwake = true;
    bool looping = true;
    float duration = 5;            // seconds of one cycle (bursts are timed within it)
    bool emissionEnabled = true;   // the emission module switch
    float rateOverTime = 10;       // particles per second
    std::vector<Vec2> bursts;      // (time in the cycle, count)
    float startLifetime = 2;
    float startSpeed = 5;
    float startSize = 1;
    Color startColor;
    Color endColor{1, 1, 1, 0};    // colour over life: start → end
    /// Size multiplier over normalised age (empty: constant 1).
    Curve sizeOverLifetime;
    float gravityModifier = 0;     // × 9.81 m/s² downwards
    float coneAngle = 25;          // degrees around the object's +Z
    float shapeRadius = 0;         // emission disc radius
    SimulationSpace simulationSpace = SimulationSpace::Local;
    ParticleBlend blend = ParticleBlend::Alpha;
    int maxParticles = 1000;
    std::shared_ptr<Texture> texture;  // null: a soft round dot

    /// Starts (or resumes) the cycle and emission.
    void play();
    /// Stops emitting; live particles finish unless `clear`.
    void stop(bool clear = false);
    bool isPlaying() const { return playing_; }
    /// Emission module on or off (keeps playing and simulating).
    void setEmissionEnabled(bool on) { emissionEnabled = on; }
    /// Spawns `count` particles now.
    void emit(int count);
    void clear() { particles_.clear(); }
    int particleCount() const { return int(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    /// Colour and size factor of a particle (for drawing and tests).
    Color colorOf(const Particle& p) const;
    float sizeOf(const Particle& p) const;

    /// Advances by dt seconds (called by the renderer every frame).
    void simulate(float dt);

    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    void spawn();
    std::vector<Particle> particles_;
    bool playing_ = false;
    float cycleTime_ = 0;
    float emitAccumulator_ = 0;
    size_t nextBurst_ = 0;
};

}  // namespace sl
