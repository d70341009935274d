#pragma once
// Things the character collects by touching them: the contact, the pick effect, the
// point-earned indicator and switching the pickable off. Coins give points, speed bonuses a
// temporary speed factor.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/io/fields.h"
#include "engine/io/template_ref.h"

namespace nr {

class AudioSource;

class PickableObject : public Behaviour
{
    NR_COMPONENT(PickableObject, Behaviour)
public:
    TemplateRef PickEffect;  // shown at the pickable's place when it is picked
    Ref<AudioSource> audioSource;

    void Awake() override;
    void Prepare() override;
    void Start() override;
    void OnTriggerEnter2D(Component& other) override;
    void OnTriggerEnter(Component& other) override;
    virtual void TriggerEnter(GameObject& collidingObject);
    // What the pickable gives; nothing here.
    virtual void ObjectPicked() {}

    Routine PlaySound();

protected:
    static void Describe(Fields<PickableObject>& f)
    {
        f.Add("PickEffect", &PickableObject::PickEffect);
    }
};

class Coin : public PickableObject
{
    NR_COMPONENT(Coin, PickableObject)
public:
    int32_t PointsToAdd = 10;

    static void Describe(Fields<Coin>& f) { f.Add("PointsToAdd", &Coin::PointsToAdd); }

    void ObjectPicked() override;
};

class SpeedBonus : public PickableObject
{
    NR_COMPONENT(SpeedBonus, PickableObject)
public:
    float SpeedFactor = 2;
    float EffectDuration = 5;  // seconds

    static void Describe(Fields<SpeedBonus>& f)
    {
        f.Add("SpeedFactor", &SpeedBonus::SpeedFactor);
        f.Add("EffectDuration", &SpeedBonus::EffectDuration);
    }

    void ObjectPicked() override;
};

}  // namespace nr
