/*
 * Emits, moves and retires CPU particles, and registers the component's fields and handlers.
 * simulate drives it all: it advances the cycle clock, turns the rate and the due bursts into
 * calls of emit, then integrates and removes particles. emit stops at maxParticles and leaves each
 * random start state to spawn. playing_ gates emission only, so live particles go on moving after
 * it ends.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Registry.h"
#include "engine/core/Random.h"
#include "engine/render/RenderRegistration.h"
#include "engine/render/Texture.h"
#include "engine/scene/Transform.h"

namespace sl {

SL_REGISTER_COMPONENT(ParticleSystem) {
    t.field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("looping", &ParticleSystem::looping)
        .field("duration", &ParticleSystem::duration)
        .field("emission", &ParticleSystem::emissionEnabled)
        .field("rateOverTime", &ParticleSystem::rateOverTime)
        .field("bursts", &ParticleSystem::bursts)
        .field("startLifetime", &ParticleSystem::startLifetime)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("startSize", &ParticleSystem::startSize)
        .field("startColor", &ParticleSystem::startColor)
        .field("endColor", &ParticleSystem::endColor)
        .field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
        .field("gravityModifier", &ParticleSystem::gravityModifier)
        .field("coneAngle", &ParticleSystem::coneAngle)
        .field("shapeRadius", &ParticleSystem::shapeRadius)
        .field("simulationSpace", &ParticleSystem::simulationSpace)
        .field("blend", &ParticleSystem::blend)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .field("texture", &ParticleSystem::texture)
        .handler("Play", &ParticleSystem::play)
        .handler("Clear", &ParticleSystem::clear);
}

void ParticleSystem::awake() {
    if (playOnAwake) play();
}

void ParticleSystem::onEnable() { render_detail::join(*this, &RenderLists::particles); }
void ParticleSystem::onDisable() { render_detail::leave(*this, &RenderLists::particles); }

// Restarts the cycle from zero, or does nothing while already playing; live particles stay either
// way.
void ParticleSystem::play() {
    if (!playing_) {
        playing_ = true;
        cycleTime_ = 0;
        nextBurst_ = 0;
        emitAccumulator_ = 0;
        // simulate walks bursts with one index and stops at the first not yet due, so they must be
        // in time order. They are sorted only here.
        std::stable_sort(bursts.begin(), bursts.end(), [](Vec2 a, Vec2 b) { return a.x < b.x; });
    }
}

void ParticleSystem::stop(bool clearParticles) {
    playing_ = false;
    if (clearParticles) particles_.clear();
}

void ParticleSystem::emit(int count) {
    for (int i = 0; i < count && int(particles_.size()) < maxParticles; ++i) spawn();
}

void ParticleSystem::spawn() {
    float angle = std::clamp(coneAngle, 0.0f, 180.0f) * kDeg2Rad;
    float phi = Random::range(0.0f, 6.2831853f);
    // Mixing the cosine, not the angle, spreads directions evenly over the cone's cap; at 25
    // degrees cosTheta lies between 0.906 and 1.
    float cosTheta = glm::mix(1.0f, std::cos(angle), Random::value());
    float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
    Vec3 dir(sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta);
    // The square root keeps the density even across the disc; without it positions would crowd the
    // centre.
    float rr = shapeRadius * std::sqrt(Random::value());
    float pa = Random::range(0.0f, 6.2831853f);
    Vec3 pos(rr * std::cos(pa), rr * std::sin(pa), 0);
    Particle p;
    // colorOf and sizeOf divide by lifetime, so it must not be zero.
    p.lifetime = std::max(1e-3f, startLifetime);
    p.size = startSize;
    p.rotation = Random::range(0.0f, 360.0f);
    // World particles take the object's pose once, at birth; local ones keep coordinates relative
    // to it.
    if (simulationSpace == SimulationSpace::World) {
        p.position = transform().transformPoint(pos);
        p.velocity = transform().transformDirection(dir) * startSpeed;
    } else {
        p.position = pos;
        p.velocity = dir * startSpeed;
    }
    particles_.push_back(p);
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0) return;
    if (playing_) {
        cycleTime_ += dt;
        if (emissionEnabled) {
            emitAccumulator_ += rateOverTime * dt;
            // The fraction carries over: at 10 per second and dt 0.016 the sum gains 0.16 a step,
            // so the seventh step reaches 1.12, emits one and keeps 0.12.
            int n = int(emitAccumulator_);
            emitAccumulator_ -= float(n);
            emit(n);
            while (nextBurst_ < bursts.size() && bursts[nextBurst_].x <= cycleTime_)
                emit(int(bursts[nextBurst_++].y));
        }
        if (cycleTime_ >= duration) {
            // Looping keeps the overshoot, so 5.02 in a 5 second cycle becomes 0.02. A zero
            // duration would make fmod yield NaN, so it ends the cycle instead.
            if (looping && duration > 0) {
                cycleTime_ = std::fmod(cycleTime_, duration);
                nextBurst_ = 0;
            } else {
                playing_ = false;
            }
        }
    }
    Vec3 gravity(0, -9.81f * gravityModifier, 0);
    // Gravity points down in the world, so local particles need it turned into the object's frame.
    if (simulationSpace == SimulationSpace::Local) gravity = transform().inverseTransformDirection(gravity);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

Color ParticleSystem::colorOf(const Particle& p) const {
    return lerp(startColor, endColor, std::clamp(p.age / p.lifetime, 0.0f, 1.0f));
}

float ParticleSystem::sizeOf(const Particle& p) const {
    float k = sizeOverLifetime.empty() ? 1.0f : sizeOverLifetime.evaluate(std::clamp(p.age / p.lifetime, 0.0f, 1.0f));
    return p.size * k;
}

}  // namespace sl
