#pragma once
// The lagoon's creatures. A fish leaps from the water and is killed for points by the dragon's
// flame (a collider tagged "Flame"), then sinks; it calls every five seconds while it is about.
// A shark cruising at the surface explodes and is gone when the dragon touches it; it does the
// dragon no harm.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/io/fields.h"
#include "engine/io/template_ref.h"
#include "platform/pooled_object.h"

namespace nr {

class Animator;
class AudioSource;

class FishKill : public Behaviour
{
    NR_COMPONENT(FishKill, Behaviour)
public:
    Ref<Animator> animator;
    float killPoint = 0;  // points for the kill, set in the scene
    Ref<AudioSource> audioSource;
    bool boolHit = true;  // the fish can still be killed (once per activation)

    static void Describe(Fields<FishKill>& f) { f.Add("killPoint", &FishKill::killPoint); }

    static constexpr double kCallEvery = 5;  // seconds between two calls
    static constexpr float kSinkSpeed = 3;   // units a second a dead fish sinks

    void Start() override;
    void OnEnable() override;
    void OnTriggerEnter2D(Component& other) override;

    Routine Zap();
    Routine Sink();
};

// Carries a fish in leap after leap out of the water: from where the spawner put it (below the
// surface) up LeapHeight and back, one arc every LeapTime seconds, nose up on the way up and
// down on the way down. A killed fish leaps no more; it sinks.
class FishLeap : public Behaviour
{
    NR_COMPONENT(FishLeap, Behaviour)
public:
    float LeapHeight = 3.5f;  // units above the start of the leap
    float LeapTime = 1.6f;    // seconds from leaving the water to falling back in
    float Tilt = 35;          // degrees the nose turns up leaving the water

    static void Describe(Fields<FishLeap>& f)
    {
        f.Add("LeapHeight", &FishLeap::LeapHeight);
        f.Add("LeapTime", &FishLeap::LeapTime);
        f.Add("Tilt", &FishLeap::Tilt);
    }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Starts the leaps from where the fish is now, at a random point of an arc.
    void Begin();
    // Height above the start and nose angle a fraction of the way through an arc.
    static float HeightAt(float fraction, float height);
    static float TiltAt(float fraction, float tilt);

private:
    float _baseY = 0;
    float _time = 0;
    Ref<PooledObject> _pooled;
    PooledObject::SpawnSubscription _spawned = 0;
};

class Watershark : public Behaviour
{
    NR_COMPONENT(Watershark, Behaviour)
public:
    TemplateRef Explosion;  // left where the shark was hit

    static void Describe(Fields<Watershark>& f) { f.Add("Explosion", &Watershark::Explosion); }

    void Awake() override;
    void Prepare() override;
    void OnTriggerEnter2D(Component& other) override;
};

}  // namespace nr
