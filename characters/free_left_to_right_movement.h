#pragma once
// FreeLeftToRightMovement: a character steered back and forth along one world axis by the left
// and right controls, at a fixed speed, optionally smoothed by inertia, and kept inside the
// level's death bounds with a margin. The direction pressed last wins: pressing one cancels the
// other even while it is still held, and releasing it stops the character. A sound on the
// character's object, if any, plays at each steer.

#include <cstdint>

#include "characters/playable_character.h"
#include "engine/core/object.h"

namespace nr {

class AudioSource;

class FreeLeftToRightMovement : public PlayableCharacter
{
    NR_COMPONENT(FreeLeftToRightMovement, PlayableCharacter)
public:
    enum class PossibleMovementAxis : int32_t
    {
        X = 0,
        Y = 1,
        Z = 2
    };

    // ---- Fields set in the scene
    PossibleMovementAxis MovementAxis = PossibleMovementAxis::X;
    float MoveSpeed = 5;        // units per second at full input
    float MovementInertia = 0;  // seconds to close most of the gap to the input; 0 = instant
    bool ConstrainMovementToDeathBounds = true;

    static void Describe(Fields<FreeLeftToRightMovement>& f)
    {
        f.Add("MovementAxis", &FreeLeftToRightMovement::MovementAxis);
        f.Add("MoveSpeed", &FreeLeftToRightMovement::MoveSpeed);
        f.Add("MovementInertia", &FreeLeftToRightMovement::MovementInertia);
        f.Add("ConstrainMovementToDeathBounds",
              &FreeLeftToRightMovement::ConstrainMovementToDeathBounds);
    }

    // ---- Engine hooks
    void OnEnable() override;
    void Start() override;
    void Update() override;

    std::string_view BotBrain() const override { return "steering"; }
    void LeftStart() override;
    void LeftEnd() override;
    void RightStart() override;
    void RightEnd() override;

    // ---- Operations added by free movers, in the order derived movers override them
    virtual void MoveCharacter();
    virtual void LeftButtonPressed();
    virtual void RightButtonPressed();

    float CurrentMovement() const { return _currentMovement; }
    float MinBound() const { return _minBound; }
    float MaxBound() const { return _maxBound; }

protected:
    // The free mover's start steps: the allowed range and the unit axis.
    void ComputeMovementBounds();

    float _movementLeft = 0;     // −1 while moving left
    float _movementRight = 0;    // 1 while moving right
    float _movement = 0;         // the input aimed at
    float _currentMovement = 0;  // the smoothed input, −1 … 1
    Vec3 _newPosition{0};
    float _minBound = 0;
    float _maxBound = 0;
    float _boundsSecurity = 10;  // kept from each end of the death bounds
    Vec3 _movementAxis{1, 0, 0};

private:
    int AxisIndex() const { return static_cast<int>(MovementAxis); }
    void PlaySteerSound();

    Ref<AudioSource> _steerSound;
};

template <>
struct EnumTraits<FreeLeftToRightMovement::PossibleMovementAxis>
{
    static constexpr EnumEntry entries[] = {{"X", 0}, {"Y", 1}, {"Z", 2}};
};

}  // namespace nr
