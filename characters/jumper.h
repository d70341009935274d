#pragma once
// Jumper: the runner that jumps. The main action jumps, a further press in the air jumps again
// (twice by default), and letting go early brakes the ascent, so the height of a jump follows
// the length of the press. Each jump is told on the game event bus as "Jump".

#include <cstdint>

#include "characters/playable_character.h"
#include "engine/core/object.h"

namespace nr {

class AudioSource;

class Jumper : public PlayableCharacter
{
    NR_COMPONENT(Jumper, PlayableCharacter)
public:
    float JumpForce = 20;
    int32_t NumberOfJumpsAllowed = 2;
    float CooldownBetweenJumps = 0;  // seconds; the first jump of a series ignores it
    bool JumpsAllowedWhenGroundedOnly = false;
    float JumpReleaseSpeed = 50;  // upward speed removed per second after an early release
    bool JumpProportionalToPress = true;
    // After a jump, landing refills the jumps only once this long has passed (the floor is
    // still within grounded reach in the first frames of a jump).
    float MinimalDelayBetweenJumps = 0.02f;

    int32_t _numberOfJumpsLeft = 2;

    static void Describe(Fields<Jumper>& f)
    {
        f.Add("JumpForce", &Jumper::JumpForce);
        f.Add("NumberOfJumpsAllowed", &Jumper::NumberOfJumpsAllowed);
        f.Add("CooldownBetweenJumps", &Jumper::CooldownBetweenJumps);
        f.Add("JumpsAllowedWhenGroundedOnly", &Jumper::JumpsAllowedWhenGroundedOnly);
        f.Add("JumpReleaseSpeed", &Jumper::JumpReleaseSpeed);
        f.Add("JumpProportionalToPress", &Jumper::JumpProportionalToPress);
        f.Add("MinimalDelayBetweenJumps", &Jumper::MinimalDelayBetweenJumps);
    }

    bool IsJumping() const { return _jumping; }
    double LastJumpTime() const { return _lastJumpTime; }

    // ---- Engine hooks
    void Start() override;
    void OnEnable() override;
    void Update() override;

    std::string_view BotBrain() const override { return "jumping"; }
    void Initialize() override;
    void UpdateAllSkelvoAnimators() override;
    void MainActionStart() override;
    void MainActionEnd() override;

    // ---- Operations added by jumpers, in the order derived jumpers override them
    virtual void Jump();
    virtual void PerformJump();
    virtual void ApplyJumpForce();
    virtual bool EvaluateJumpConditions();
    virtual void JumpSlow();  // an early release: brakes the ascent until the apex

protected:
    // One early-release brake for this frame, as hard as the releases of this ascent.
    void BrakeAscent();
    bool Rising() const;

    bool _jumping = false;
    double _lastJumpTime = 0;  // game time of the last jump, or of the start
    // The floor stays within grounded reach for the first physics steps of a jump, and how
    // many frames that lasts depends on the frame rate: only a landing after the character was
    // airborne (or once it no longer rises) gives the jumps back.
    bool _airborneSinceJump = true;
    // Releases braking the current ascent: each brakes once when it happens and then once a
    // frame until the apex, so the frame routine leaves out those of its own frame.
    int32_t _releaseBrakes = 0;
    int32_t _releasedThisFrame = 0;
    uint64_t _releaseFrame = 0;

private:
    Ref<AudioSource> audioSource;
};

}  // namespace nr
