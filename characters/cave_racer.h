#pragma once
// CaveRacer: the rocket of the cave level. Its first tap also starts the run; the model
// pitches toward where it is heading, banks with its vertical speed and does a barrel roll a
// second after it flies through a gate; its two reactor flames grow while it boosts. On death
// it explodes, shakes the camera and, when the player has vibration on, buzzes the device.
// Each life begins with a grace: for GraceSeconds of play after the tap that starts it, the
// racer is held within GraceHeight of where it hung, inside the cave's open start, so a
// newcomer's first presses cannot fly it into a wall.

#include "characters/rocket.h"
#include "engine/core/routine.h"
#include "engine/io/template_ref.h"
#include "engine/render/particle_system.h"

namespace nr {

class AudioSource;

class CaveRacer : public Rocket
{
    NR_COMPONENT(CaveRacer, Rocket)
public:
    Ref<GameObject> RocketContainer;  // parent of the model; pitched toward the travel
    Ref<GameObject> ActualRocket;     // the model; banked and rolled
    Ref<ParticleSystem> ReactorLeft;
    Ref<ParticleSystem> ReactorRight;
    TemplateRef Explosion;
    Vec3 DeathShakeVector{2, 2, 2};  // camera shake on death: intensity, duration, decay
    float GraceSeconds = 0;          // of play after a life's first tap; 0: no grace
    float GraceHeight = 2.5f;        // how far from its hanging height the grace lets it go

    static void Describe(Fields<CaveRacer>& f)
    {
        f.Add("RocketContainer", &CaveRacer::RocketContainer);
        f.Add("ActualRocket", &CaveRacer::ActualRocket);
        f.Add("ReactorLeft", &CaveRacer::ReactorLeft);
        f.Add("ReactorRight", &CaveRacer::ReactorRight);
        f.Add("Explosion", &CaveRacer::Explosion);
        f.Add("DeathShakeVector", &CaveRacer::DeathShakeVector);
        f.Add("GraceSeconds", &CaveRacer::GraceSeconds);
        f.Add("GraceHeight", &CaveRacer::GraceHeight);
    }

    // Seconds a barrel roll lasts once it has begun.
    static constexpr float kBarrelRollSeconds = 2.3f;
    // Degrees of bank per unit of vertical speed.
    static constexpr float kBankPerSpeed = 3;
    // Reactor particle sizes.
    static constexpr float kBoostFlameSize = 2;
    static constexpr float kIdleFlameSize = 1;

    bool IsBarrelRolling() const { return _barrelRolling; }
    float RollTarget() const { return _horizontalRotationTarget; }
    const Vec3& ModelAngles() const { return _newAngle; }
    // The life's grace is on (play has begun and its seconds are not over).
    bool InGrace() const;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void Die() override;
    void MainActionStart() override;
    void TriggerEnter(GameObject& other) override;

    virtual void HandleOrientation();
    virtual void HandleReactors();
    virtual Routine BarrelRoll(float delay);

protected:
    float _horizontalRotationSpeed = 5;
    float _verticalRotationSpeed = 2;
    Vec3 _newAngle{0};
    float _horizontalRotationTarget = 0;
    bool _barrelRolling = false;

private:
    void KeepInGrace();

    Ref<AudioSource> _thrustSound;
    float _graceUntil = -1;  // play seconds; below 0 before the life's first tap
    float _hangingHeight = 0;
    bool _exploded = false;
};

}  // namespace nr
