#pragma once
// Particle emitters: explosions (bursts), reactor flames and dust (a steady rate), pickup
// sparkles. Particles live in a buffer sized once (MaxParticles); nothing allocates while a
// system runs. They age with scaled frame time, so a paused game freezes them. Disabling a
// system ends it and clears its particles, so one enabled again (a reused effect) plays from
// the start, bursts included, in the buffer it already has.

#include <vector>

#include "engine/render/renderer.h"

namespace nr {

enum class ParticleShape : uint8_t
{
    Cone,
    Sphere,
    Circle,
    Box,
    Point
};

template <>
struct EnumTraits<ParticleShape>
{
    static constexpr EnumEntry entries[] = {
        {"Cone", 0}, {"Sphere", 1}, {"Circle", 2}, {"Box", 3}, {"Point", 4}};
};

struct Particle
{
    Vec3 position{0};
    Vec3 velocity{0};
    Color color;
    float size = 1;
    float age = 0;
    float lifetime = 1;
};

class ParticleSystem : public Renderer
{
    NR_COMPONENT(ParticleSystem, Renderer)
public:
    ParticleSystem();

    // ---- Main
    float Duration = 5;  // one cycle of emission, seconds
    bool Looping = true;
    bool PlayOnAwake = true;
    Vec2 StartLifetime{1, 1};      // random between x and y, seconds
    Vec2 StartSpeed{5, 5};         // random between x and y, units per second
    float StartSize = 1;           // may change while running; new particles take the new size
    float StartSizeVariation = 0;  // +- this fraction of StartSize
    Color StartColor = Color::White();
    Color StartColorAlt = Color::White();
    bool RandomBetweenColors = false;  // each particle picks a colour between the two
    float GravityModifier = 0;         // times 9.81 units/s^2 downwards
    bool WorldSpace = true;  // particles stay where they were emitted when the emitter moves
    int MaxParticles = 200;
    // ---- Emission
    float RateOverTime = 10;   // particles per second
    std::vector<Vec2> Bursts;  // [time in the cycle, count]
    // ---- Shape (in the emitter's space; the cone opens along +y)
    ParticleShape Shape = ParticleShape::Cone;
    float ShapeAngle = 25;  // cone half angle, degrees
    float ShapeRadius = 0.1f;
    Vec3 ShapeBoxSize{1, 1, 1};
    // ---- Over the lifetime
    float EndSizeFactor = 1;          // size at death relative to birth
    Color EndColor = Color::White();  // multiplies the colour at death (alpha 0: fade out)
    float Drag = 0;                   // fraction of speed lost per second
    // Sizes are in the emitter's own units, scaled with it (a flame on a small model); else in
    // world units.
    bool SizeFollowsScale = false;

    static void Describe(Fields<ParticleSystem>& f);

    void Play();
    void Stop(bool clear = false);  // no new particles; the live ones finish unless clear
    void Clear();
    void Emit(int count);
    void SetStartSize(float size) { StartSize = size; }
    bool IsPlaying() const { return playing_; }
    bool IsAlive() const { return playing_ || count_ > 0; }
    int ParticleCount() const { return count_; }
    const Particle* Particles() const { return particles_.data(); }

    // Advances the system; the renderer calls it once per frame with scaled frame time.
    void Simulate(float dt);
    // Moves every particle system of the scene on by dt.
    static void SimulateAll(float dt);

    Box LocalBounds() const override;
    Box WorldBounds() const override;
    // Live particles are where they flew, not in a box of the system's own.
    bool AddShapeKey(ShapeKey& key) const override
    {
        return count_ == 0 && Renderer::AddShapeKey(key);
    }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Spawn();
    void Reserve();

    std::vector<Particle> particles_;
    int count_ = 0;
    bool playing_ = false;
    float cycleTime_ = 0;
    float emitDebt_ = 0;
    size_t nextBurst_ = 0;
};

}  // namespace nr
