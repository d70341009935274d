#pragma once
// Rocket: a character that boosts upward while the main control is held and falls when it is
// let go, with its speed capped.

#include "characters/playable_character.h"

namespace nr {

class Rocket : public PlayableCharacter
{
    NR_COMPONENT(Rocket, PlayableCharacter)
public:
    float FlyForce = 20;        // upward push per second while boosting
    float MaximumVelocity = 5;  // cap on the length of the body's velocity

    static void Describe(Fields<Rocket>& f)
    {
        f.Add("FlyForce", &Rocket::FlyForce);
        f.Add("MaximumVelocity", &Rocket::MaximumVelocity);
    }

    bool IsBoosting() const { return _boosting; }
    std::string_view BotBrain() const override { return "boosting"; }

    void Update() override;
    void FixedUpdate() override;
    void MainActionStart() override;
    void MainActionEnd() override;
    virtual void Fly();

protected:
    bool _boosting = false;
};

}  // namespace nr
