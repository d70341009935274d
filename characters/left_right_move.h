#pragma once
// LeftRightMove: the simplest steerable character. While left or right is held its body is
// pushed sideways along x; otherwise it is left to physics and to the base drift back to the x
// where the level placed it.

#include <string_view>

#include "characters/playable_character.h"

namespace nr {

class LeftRightMove : public PlayableCharacter
{
    NR_COMPONENT(LeftRightMove, PlayableCharacter)
public:
    float MoveSpeed = 5;  // sideways push per second while a control is held

    static void Describe(Fields<LeftRightMove>& f)
    {
        f.Add("MoveSpeed", &LeftRightMove::MoveSpeed);
    }

    std::string_view BotBrain() const override { return "holding"; }
    // A control was held in the frame before this one's routine.
    bool Steered() const { return _steered; }

    // The base steps in the jumper's order: the animator and the drift read this frame's ground.
    void Update() override;
    void LeftOngoing() override;
    void RightOngoing() override;

protected:
    void Push(float direction);

    bool _steered = false;
};

}  // namespace nr
