#pragma once
// LeftRightMove: the simplest steerable character. While left or right is held its body is
// pushed sideways along x; otherwise it is left to physics and to the base drift back to the x
// where the level placed it.

#include <string_view>

#include "characters/playable_character.h"
#include "engine/core/object.h"
#include "engine/io/template_ref.h"

namespace nr {

class AudioSource;

class LeftRightMove : public PlayableCharacter
{
    NR_COMPONENT(LeftRightMove, PlayableCharacter)
public:
    float MoveSpeed = 5;    // sideways push per second while a control is held
    TemplateRef Explosion;  // made at the character's centre when it dies

    static void Describe(Fields<LeftRightMove>& f)
    {
        f.Add("MoveSpeed", &LeftRightMove::MoveSpeed);
        f.Add("Explosion", &LeftRightMove::Explosion);
    }

    std::string_view BotBrain() const override { return "holding"; }
    // A control was held in the frame before this one's routine.
    bool Steered() const { return _steered; }

    // The base steps in the jumper's order: the animator and the drift read this frame's ground.
    void Update() override;
    void OnEnable() override;
    void Initialize() override;
    void Die() override;
    // A press sounds the start of a slide; the push comes while the control is held.
    void LeftStart() override;
    void RightStart() override;
    void LeftOngoing() override;
    void RightOngoing() override;

protected:
    void Push(float direction);
    void PlaySlideSound();

    bool _steered = false;

private:
    Ref<AudioSource> audioSource;
};

}  // namespace nr
