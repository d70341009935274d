#include "characters/left_right_move.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "platform/body_adapter.h"
#include "platform/effect_pools.h"

namespace nr {

void LeftRightMove::Initialize()
{
    PlayableCharacter::Initialize();
    // The explosion's copies are made with the character rather than at its death.
    WarmEffect(Explosion);
}

void LeftRightMove::OnEnable()
{
    audioSource = GetComponent<AudioSource>();
}

void LeftRightMove::Die()
{
    LeaveEffectAtCentre(Explosion);
    PlayableCharacter::Die();
}

// The drift home replaces the sideways velocity every frame, so it rests while the player
// steers: a push erased by the next drift would move the character by an amount that shrinks
// with the frame time, further at 30 frames per second than at 120.
void LeftRightMove::Update()
{
    ComputeDistanceToTheGround();
    UpdateAnimator();
    if (!_steered) ResetPosition();
    _steered = false;
    CheckDeathConditions();
}

void LeftRightMove::PlaySlideSound()
{
    if (AudioSource* sound = audioSource.Get()) sound->Play();
}

void LeftRightMove::LeftStart()
{
    PlaySlideSound();
}

void LeftRightMove::RightStart()
{
    PlaySlideSound();
}

void LeftRightMove::LeftOngoing()
{
    Push(-1);
}

void LeftRightMove::RightOngoing()
{
    Push(1);
}

// A force for the frame's time: a held second gives MoveSpeed of momentum at any frame rate.
void LeftRightMove::Push(float direction)
{
    _steered = true;
    if (BodyAdapter* body = Body()) body->AddForce({direction * MoveSpeed, 0, 0});
}

}  // namespace nr
