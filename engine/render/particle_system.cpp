/*
 * Emits, moves and retires particles in a buffer of which the first count_ entries are alive. Play
 * rewinds the emission cycle; each Simulate then ages and moves the live particles before it emits
 * new ones, through Emit and Spawn, so a newborn stays at its starting point until the next step.
 * Stopping ends only the emission, while disabling also clears the particles. Systems share one
 * random generator for their effects.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace nr {

namespace {
constexpr float kGravity = 9.81f;
constexpr int kParticleLimit = 10000;

// Effects draw from their own numbers, so showing particles never changes the game's sequence.
Random& EffectRng()
{
    // The seed is fixed and the generator shared, so the numbers a system draws depend on what
    // spawned before it.
    static Random rng(0x5eed);
    return rng;
}

// An even draw of z and of the angle covers the sphere evenly, without crowding at the poles. For
// z = 0.6 the circle at that height has radius 0.8; the max keeps rounding from putting a negative
// number under the root.
Vec3 OnUnitSphere(Random& rng)
{
    const float z = rng.Range(-1.0f, 1.0f);
    const float a = rng.Range(0.0f, glm::two_pi<float>());
    const float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {std::cos(a) * r, std::sin(a) * r, z};
}
}  // namespace

ParticleSystem::ParticleSystem()
{
    material.shader = ShaderKind::Unlit;
    material.texture = "particle";
    SortingLayer = "Effects";
}

// Lists the settings only; run state such as count_ and cycleTime_ stays out.
void ParticleSystem::Describe(Fields<ParticleSystem>& f)
{
    f.Add("Duration", &ParticleSystem::Duration);
    f.Add("Looping", &ParticleSystem::Looping);
    f.Add("PlayOnAwake", &ParticleSystem::PlayOnAwake);
    f.Add("StartLifetime", &ParticleSystem::StartLifetime);
    f.Add("StartSpeed", &ParticleSystem::StartSpeed);
    f.Add("StartSize", &ParticleSystem::StartSize);
    f.Add("StartSizeVariation", &ParticleSystem::StartSizeVariation);
    f.Add("StartColor", &ParticleSystem::StartColor);
    f.Add("StartColorAlt", &ParticleSystem::StartColorAlt);
    f.Add("RandomBetweenColors", &ParticleSystem::RandomBetweenColors);
    f.Add("GravityModifier", &ParticleSystem::GravityModifier);
    f.Add("WorldSpace", &ParticleSystem::WorldSpace);
    f.Add("MaxParticles", &ParticleSystem::MaxParticles);
    f.Add("RateOverTime", &ParticleSystem::RateOverTime);
    f.Add("Bursts", &ParticleSystem::Bursts);
    f.Add("Shape", &ParticleSystem::Shape);
    f.Add("ShapeAngle", &ParticleSystem::ShapeAngle);
    f.Add("ShapeRadius", &ParticleSystem::ShapeRadius);
    f.Add("ShapeBoxSize", &ParticleSystem::ShapeBoxSize);
    f.Add("EndSizeFactor", &ParticleSystem::EndSizeFactor);
    f.Add("EndColor", &ParticleSystem::EndColor);
    f.Add("Drag", &ParticleSystem::Drag);
    f.Add("SizeFollowsScale", &ParticleSystem::SizeFollowsScale);
}

// Fits the buffer to MaxParticles, held between 0 and the limit, and cuts count_ so it never
// passes the end. A resize can move the buffer, so pointers from Particles() don't outlast it.
void ParticleSystem::Reserve()
{
    const int capacity = std::clamp(MaxParticles, 0, kParticleLimit);
    if (static_cast<int>(particles_.size()) != capacity)
        particles_.resize(static_cast<size_t>(capacity));
    count_ = std::min(count_, capacity);
}

void ParticleSystem::Awake()
{
    Renderer::Awake();
    Reserve();
}

void ParticleSystem::OnEnable()
{
    Renderer::OnEnable();
    if (PlayOnAwake && !playing_) Play();
}

void ParticleSystem::OnDisable()
{
    Renderer::OnDisable();
    Stop(true);
}

// Does nothing while already playing, so it can't restart a running cycle. Particles left from an
// earlier run stay alive. The sort reorders Bursts itself, and Simulate relies on it, because it
// stops looking at the first burst that isn't due.
void ParticleSystem::Play()
{
    if (playing_) return;
    Reserve();
    // Bursts fire in time order whatever order the file lists them in.
    std::sort(Bursts.begin(), Bursts.end(), [](Vec2 a, Vec2 b) { return a.x < b.x; });
    playing_ = true;
    cycleTime_ = 0;
    emitDebt_ = 0;
    nextBurst_ = 0;
}

void ParticleSystem::Stop(bool clear)
{
    playing_ = false;
    if (clear) Clear();
}

void ParticleSystem::Clear()
{
    // The buffer keeps its size and playing_ is untouched, so a playing system goes on emitting.
    count_ = 0;
}

// Works whether or not the system is playing. What doesn't fit is dropped, not queued: with room
// for 200 and 190 alive, Emit(30) spawns 10.
void ParticleSystem::Emit(int count)
{
    Reserve();
    for (int i = 0; i < count && count_ < static_cast<int>(particles_.size()); ++i)
        Spawn();
}

// Needs a free slot, which Emit checks. Place and direction are first chosen in the emitter's
// space.
void ParticleSystem::Spawn()
{
    Random& rng = EffectRng();
    Vec3 pos{0};
    Vec3 dir{0, 1, 0};
    switch (Shape) {
        case ParticleShape::Cone: {
            const float a = rng.Range(0.0f, glm::two_pi<float>());
            // The root spreads particles evenly over the disc, whose area grows with the radius
            // squared: a draw of 0.25 gives half the radius.
            const float r = std::sqrt(rng.Value()) * ShapeRadius;
            pos = {std::cos(a) * r, 0, std::sin(a) * r};
            const float tilt = glm::radians(ShapeAngle) * std::sqrt(rng.Value());
            // Leans along the same angle a as the position, so particles fan out instead of
            // crossing the axis.
            dir = {std::cos(a) * std::sin(tilt), std::cos(tilt), std::sin(a) * std::sin(tilt)};
            break;
        }
        case ParticleShape::Sphere: {
            dir = OnUnitSphere(rng);
            // Volume grows with the cube of the radius, hence the cube root: a draw of 0.125 gives
            // half the radius.
            pos = dir * (ShapeRadius * std::cbrt(rng.Value()));
            break;
        }
        case ParticleShape::Circle: {
            const float a = rng.Range(0.0f, glm::two_pi<float>());
            dir = {std::cos(a), std::sin(a), 0};
            pos = dir * (ShapeRadius * std::sqrt(rng.Value()));
            break;
        }
        case ParticleShape::Box:
            pos = {rng.Range(-0.5f, 0.5f) * ShapeBoxSize.x, rng.Range(-0.5f, 0.5f) * ShapeBoxSize.y,
                   rng.Range(-0.5f, 0.5f) * ShapeBoxSize.z};
            break;
        case ParticleShape::Point:
            break;
    }
    // The slot may still hold a dead particle, so every field has to be set below.
    Particle& p = particles_[static_cast<size_t>(count_++)];
    const float speed = rng.Range(StartSpeed.x, StartSpeed.y);
    if (WorldSpace) {
        const Transform& t = transform();
        p.position = t.TransformPoint(pos);
        p.velocity = t.TransformDirection(dir) * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    p.lifetime = std::max(rng.Range(StartLifetime.x, StartLifetime.y), 1e-3f);
    p.age = 0;
    p.size = StartSize * (1 + rng.Range(-StartSizeVariation, StartSizeVariation));
    if (SizeFollowsScale) {
        // The largest axis counts, and abs makes mirrored objects work: a scale of (1, -3, 2)
        // triples the size.
        const Vec3 scale = glm::abs(transform().LossyScale());
        p.size *= std::max(scale.x, std::max(scale.y, scale.z));
    }
    p.color = RandomBetweenColors ? Lerp(StartColor, StartColorAlt, rng.Value()) : StartColor;
}

void ParticleSystem::Simulate(float dt)
{
    if (dt <= 0) return;
    // ---- Age and move what is alive
    const Vec3 gravity{0, -kGravity * GravityModifier, 0};
    // With Drag 2 and a step of 0.1 s, 0.8 of the speed is kept. Without the floor at 0, a long
    // step would reverse the motion.
    const float keep = Drag > 0 ? std::max(0.0f, 1 - Drag * dt) : 1.0f;
    for (int i = 0; i < count_;) {
        Particle& p = particles_[static_cast<size_t>(i)];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last live particle fills the gap, so the order isn't kept. i stays put because
            // the one moved in hasn't been aged yet.
            p = particles_[static_cast<size_t>(--count_)];
            continue;
        }
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        ++i;
    }
    if (!playing_) return;
    // ---- Emit: the steady rate and the bursts that fall into this step of the cycle
    float remaining = dt;
    while (remaining > 0 && playing_) {
        // Steps end at the cycle's end: with Duration 5, cycleTime_ 4.75 and dt 0.5, the loop
        // takes 0.25, wraps, then takes the other 0.25.
        const float step = std::min(remaining, Duration - cycleTime_);
        const float end = cycleTime_ + step;
        // Fractions carry over: at 10 per second, a step of 0.25 adds 2.5, so 2 are emitted now
        // and 3 after the next such step.
        emitDebt_ += RateOverTime * step;
        const int n = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(n);
        Emit(n);
        for (; nextBurst_ < Bursts.size() && Bursts[nextBurst_].x <= end; ++nextBurst_)
            Emit(static_cast<int>(Bursts[nextBurst_].y));
        cycleTime_ = end;
        remaining -= step;
        if (cycleTime_ >= Duration) {
            if (!Looping) {
                playing_ = false;
                break;
            }
            cycleTime_ = 0;
            nextBurst_ = 0;
        }
        // With a Duration of 0, remaining never shrinks, and a looping system would stay here
        // forever.
        if (Duration <= 0) break;
    }
}

void ParticleSystem::SimulateAll(float dt)
{
    // Walks the live list itself, which holds because Simulate neither enables nor disables a
    // renderer.
    for (Renderer* r : Renderer::All())
        if (auto* ps = r->As<ParticleSystem>()) ps->Simulate(dt);
}

Box ParticleSystem::LocalBounds() const
{
    const float h = std::max(ShapeRadius, 0.5f);
    return {{0, 0, 0}, {h, h, h}};
}

Box ParticleSystem::WorldBounds() const
{
    // Without particles, lo and hi would stay inside out, so the bounds come from the shape
    // settings instead.
    if (count_ == 0) return Renderer::WorldBounds();
    Vec3 lo{1e30f}, hi{-1e30f};
    const Mat4 toWorld = transform().LocalToWorld();
    for (int i = 0; i < count_; ++i) {
        const Particle& p = particles_[static_cast<size_t>(i)];
        const Vec3 pos = WorldSpace ? p.position : Vec3(toWorld * Vec4(p.position, 1));
        lo = glm::min(lo, pos - Vec3(p.size * 0.5f));
        hi = glm::max(hi, pos + Vec3(p.size * 0.5f));
    }
    return Box::FromMinMax(lo, hi);
}

}  // namespace nr
