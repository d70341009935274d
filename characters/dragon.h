#pragma once
// Dragon: a flapper with a fiery life. It flickers and passes through everything for its first
// seconds, roars at each flap with a burst of flame (the "Flame" child, whose collider is live
// only while the flame burns, so a kill is always seen), and explodes the moment it touches the
// ground (the lagoon's water). It has no death bounds: the ground and the hazards end it.

#include "characters/flappy.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/io/fields.h"
#include "engine/io/template_ref.h"

namespace nr {

class GameObject;
class SpriteRenderer;

class Dragon : public Flappy
{
    NR_COMPONENT(Dragon, Flappy)
public:
    // ---- Fields set in the scene
    Ref<GameObject> Flame;                   // the flame child; shown for a burst after each flap
    TemplateRef Explosion;                   // made where the dragon hits the ground
    float StartInvulnerableDuration = 3.5f;  // seconds
    float FlameBurst = 0.35f;                // seconds the flame burns after a flap

    static void Describe(Fields<Dragon>& f)
    {
        f.Add("Flame", &Dragon::Flame);
        f.Add("Explosion", &Dragon::Explosion);
        f.Add("StartInvulnerableDuration", &Dragon::StartInvulnerableDuration);
        f.Add("FlameBurst", &Dragon::FlameBurst);
    }

    // The colour the sprite takes on every other tenth of a second while invulnerable.
    static constexpr Color kFlickerColor{1, 1, 1, 0.5f};
    static constexpr double kFlickerStep = 0.1;

    bool FlameBurning() const;

    // ---- Engine hooks
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;

    void UpdateAllSkelvoAnimators() override;

    // Alternates the sprite between the flicker colour and its own for the duration, then gives
    // it back the colour it had.
    Routine Flicker(Ref<SpriteRenderer> sprite, double duration);

private:
    void Explode();
    void LightFlame();

    Ref<class Animator> _flameAnimator;
    double _flameOutAt = -1;  // game time the current flame burst ends
};

}  // namespace nr
