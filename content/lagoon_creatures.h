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

class Watershark : public Behaviour
{
    NR_COMPONENT(Watershark, Behaviour)
public:
    TemplateRef Explosion;  // left where the shark was hit

    static void Describe(Fields<Watershark>& f) { f.Add("Explosion", &Watershark::Explosion); }

    void Awake() override;
    void OnTriggerEnter2D(Component& other) override;
};

}  // namespace nr
