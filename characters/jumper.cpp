#include "characters/jumper.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/render/animator.h"
#include "platform/body_adapter.h"
#include "platform/game_event.h"

namespace nr {

namespace {
double Now()
{
    return Time().time;
}
}  // namespace

// ============================================================================
// Life cycle and frame
// ============================================================================

void Jumper::Initialize()
{
    PlayableCharacter::Initialize();
    // Input may reach a character made this frame before its start hook runs.
    _numberOfJumpsLeft = NumberOfJumpsAllowed;
    _lastJumpTime = Now();
}

void Jumper::Start()
{
    _lastJumpTime = Now();
    _numberOfJumpsLeft = NumberOfJumpsAllowed;
}

void Jumper::OnEnable()
{
    audioSource = GetComponent<AudioSource>();
}

// The ground is measured first, so the animator and the drift home see this frame's ground.
void Jumper::Update()
{
    ComputeDistanceToTheGround();
    UpdateAnimator();
    ResetPosition();
    CheckDeathConditions();
    BrakeAscent();
    if (!_grounded) {
        _airborneSinceJump = true;
        return;
    }
    _jumping = false;
    if (Now() - _lastJumpTime > MinimalDelayBetweenJumps && (_airborneSinceJump || !Rising()))
        _numberOfJumpsLeft = NumberOfJumpsAllowed;
}

bool Jumper::Rising() const
{
    const BodyAdapter* body = Body();
    return body && body->Velocity().y > 0;
}

void Jumper::UpdateAllSkelvoAnimators()
{
    Animator* animator = GetAnimator();
    SetBoolIfExists(animator, "Grounded", _grounded);
    SetBoolIfExists(animator, "Jumping", _jumping);
    if (BodyAdapter* body = Body()) SetFloatIfExists(animator, "VerticalSpeed", body->Velocity().y);
    // Lets a look tell the last jump of a series (the double jump) from the first.
    if (animator && animator->HasParameter("JumpsLeft", AnimatorParameterType::Int))
        animator->SetInteger("JumpsLeft", _numberOfJumpsLeft);
}

// ============================================================================
// Actions
// ============================================================================

void Jumper::MainActionStart()
{
    Jump();
    if (AudioSource* sound = audioSource.Get()) sound->Play();
}

void Jumper::MainActionEnd()
{
    if (JumpProportionalToPress) JumpSlow();
}

// ============================================================================
// Jumping
// ============================================================================

void Jumper::Jump()
{
    if (EvaluateJumpConditions()) PerformJump();
}

bool Jumper::EvaluateJumpConditions()
{
    if (JumpsAllowedWhenGroundedOnly && !_grounded) return false;
    if (_numberOfJumpsLeft < 1) return false;
    if (Now() - _lastJumpTime >= CooldownBetweenJumps) return true;
    return _numberOfJumpsLeft == NumberOfJumpsAllowed;
}

void Jumper::PerformJump()
{
    _lastJumpTime = Now();
    --_numberOfJumpsLeft;
    // A jump made while falling starts from rest instead of fighting the fall.
    if (BodyAdapter* body = Body(); body && body->Velocity().y < 0) body->SetVelocity(Vec3(0));
    ApplyJumpForce();
    _airborneSinceJump = false;
    GameEventBus::Instance().Publish("Jump");
    _lastJumpTime = Now();
    _jumping = true;
}

void Jumper::ApplyJumpForce()
{
    if (BodyAdapter* body = Body()) body->AddImpulse({0, JumpForce, 0});
}

void Jumper::JumpSlow()
{
    BodyAdapter* body = Body();
    if (!body) return;
    Vec3 v = body->Velocity();
    if (!(v.y > 0)) return;  // past the apex: nothing to brake
    v.y -= JumpReleaseSpeed * Time().deltaTime;
    body->SetVelocity(v);
    const uint64_t frame = Time().frameCount;
    if (frame != _releaseFrame) {
        _releaseFrame = frame;
        _releasedThisFrame = 0;
    }
    ++_releasedThisFrame;
    ++_releaseBrakes;
}

// Until the apex, each release takes JumpReleaseSpeed per second off the upward speed.
void Jumper::BrakeAscent()
{
    if (_releaseBrakes == 0) return;
    BodyAdapter* body = Body();
    Vec3 v = body ? body->Velocity() : Vec3(0);
    if (!(v.y > 0)) {
        _releaseBrakes = 0;
        return;
    }
    const int32_t fresh = Time().frameCount == _releaseFrame ? _releasedThisFrame : 0;
    const int32_t braking = _releaseBrakes - fresh;
    if (braking <= 0) return;
    v.y -= JumpReleaseSpeed * Time().deltaTime * static_cast<float>(braking);
    body->SetVelocity(v);
}

}  // namespace nr
