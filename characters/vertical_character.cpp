/*
 * Moves a self-walking character: each frame wall rays set the side flags and may turn it, and
 * each physics step an impulse pushes it along _direction up to MaxSpeed. _direction links the two
 * and is changed through SetDirection, by the controls and by wall hits alike. Landing and jumping
 * are a pair: CollisionEnter parents the character to the platform and sets _verticalGrounded, and
 * PrepareJump undoes both before the jump is performed.
 */
#include "characters/vertical_character.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics2d/physics2d.h"
#include "engine/physics3d/physics3d.h"
#include "engine/render/animator.h"
#include "engine/render/debug_draw.h"
#include "engine/render/sprite_renderer.h"
#include "platform/body_adapter.h"

namespace nr {

namespace {
constexpr Color kWallRay2DColor{0, 0, 1, 1};
constexpr Color kWallRay3DColor{0, 1, 0, 1};
// A body resting on a platform sinks into it by the physics' contact slop, so a landing seen
// after the step finds the feet a hair below the top.
constexpr float kLandingSlack = 0.05f;
}  // namespace

// ============================================================================
// Life cycle and frame
// ============================================================================

void VerticalCharacter::Initialize()
{
    // The base goes first, so the ground ray settings and the starting direction set below are the
    // ones that remain.
    Jumper::Initialize();
    // The sprite is on the object itself or on the body part the animator moves.
    _spriteRenderer = GetComponent<SpriteRenderer>();
    if (!_spriteRenderer)
        _spriteRenderer = gameObject().GetComponentInChildren<SpriteRenderer>(true);
    _distanceToTheGroundRaycastLength = 1;
    GroundDistanceTolerance = 0.08f;
    LeftStart();
}

void VerticalCharacter::Update()
{
    Jumper::Update();
    DetectWalls();
    // Comes after DetectWalls, so the sprite already faces the new way in the frame a wall turns
    // the walker.
    FlipSprite();
}

void VerticalCharacter::FixedUpdate()
{
    CharacterMovement();
}

void VerticalCharacter::FlipSprite()
{
    if (SpriteRenderer* sprite = _spriteRenderer.Get()) sprite->FlipX = _direction != 1;
}

void VerticalCharacter::CharacterMovement()
{
    BodyAdapter* body = Body();
    if (!body) return;
    // The cap holds in the walking direction only, so a turn at full speed brakes at once.
    if (!(body->Velocity().x * static_cast<float>(_direction) < MaxSpeed)) return;
    // With Acceleration 100 and a step of 0.02 s the impulse is 2 along _direction; scaling by the
    // step keeps the push per second the same at other step lengths.
    _newMovement = {Acceleration * static_cast<float>(_direction) * Time().fixedDeltaTime, 0, 0};
    body->AddImpulse(_newMovement);  // the push of one step
}

// ============================================================================
// Walls
// ============================================================================

uint32_t VerticalCharacter::WallMask() const
{
    const int layer = Engine::Current().Layers().NameToLayer("Wall");
    // A negative index means there is no such layer and must not be shifted; the mask is then 0
    // and names no layer.
    return layer < 0 ? 0u : 1u << layer;
}

void VerticalCharacter::DetectWalls()
{
    BodyAdapter* body = Body();
    if (!body) return;
    // Cleared before the casts, so a flag holds only while a ray hits this frame.
    _collidingLeft = false;
    _collidingRight = false;
    const LayerMask walls{WallMask()};

    if (body->Is2D()) {
        const Box bounds = body->ColliderBounds();
        const Vec3 bottomLeft = bounds.Min();
        const Vec3 bottomRight{bounds.Max().x, bounds.Min().y, bounds.Min().z};
        debug::DrawRay(bottomLeft, Vec3(-_wallRaycastLength, 0, 0), kWallRay2DColor);
        debug::DrawRay(bottomRight, Vec3(_wallRaycastLength, 0, 0), kWallRay2DColor);
        if (Physics2D::Raycast(Vec2(bottomLeft), Vec2(-1, 0), _wallRaycastLength, walls)) {
            _collidingLeft = true;
            RightStart();
        }
        // Tested second, so in a gap where both rays hit, the character ends up walking left.
        if (Physics2D::Raycast(Vec2(bottomRight), Vec2(1, 0), _wallRaycastLength, walls)) {
            _collidingRight = true;
            LeftStart();
        }
    } else if (body->Is3D()) {
        const Vec3 at = transform().Position();
        debug::DrawRay(at, Vec3(-_wallRaycastLength, 0, 0), kWallRay3DColor);
        debug::DrawRay(at, Vec3(_wallRaycastLength, 0, 0), kWallRay3DColor);
        _collidingLeft =
            Physics3D::Raycast(at, Vec3(-1, 0, 0), _wallRaycastLength, walls).has_value();
        _collidingRight =
            Physics3D::Raycast(at, Vec3(1, 0, 0), _wallRaycastLength, walls).has_value();
    }
    // Uses the inherited _grounded, not _verticalGrounded, which is set by landings alone.
    _wallsliding = (_collidingLeft || _collidingRight) && !_grounded;
}

// ============================================================================
// Controls
// ============================================================================

void VerticalCharacter::SetDirection(int32_t direction)
{
    _direction = direction;
}

void VerticalCharacter::LeftStart()
{
    SetDirection(-1);
}

void VerticalCharacter::RightStart()
{
    SetDirection(1);
}

// ============================================================================
// Jumping and landing
// ============================================================================

void VerticalCharacter::Jump()
{
    if (!EvaluateJumpConditions()) return;
    // Stored before PrepareJump, since ApplyJumpForce takes no argument and reads it from here.
    _jumpForce = {0, JumpForce, 0};
    PrepareJump();
}

void VerticalCharacter::PrepareJump()
{
    // Leaves the platform first, and drops the kinematic state because a kinematic body would not
    // respond to the impulse.
    transform().SetParent(nullptr, true);
    if (BodyAdapter* body = Body()) body->SetKinematic(false);
    _verticalGrounded = false;
    PerformJump();
}

void VerticalCharacter::ApplyJumpForce()
{
    if (BodyAdapter* body = Body()) body->AddImpulse(_jumpForce);
}

void VerticalCharacter::CollisionEnter(GameObject& other)
{
    BodyAdapter* body = Body();
    if (!body) return;
    if (body->Velocity().y > 0) return;  // rising through it
    // Feet below its top: a side (a wall) or the underside.
    const Collider2D* platform = other.GetComponent<Collider2D>();
    if (!platform) return;
    // With a platform top at 2.0 the limit is 1.95: feet at 1.96 count as a landing, feet at 1.94
    // as a side hit.
    if (body->ColliderBounds().Min().y < platform->bounds().Max().y - kLandingSlack) return;
    // Also drops the walking speed; CharacterMovement builds it up again from zero in the next
    // steps.
    body->SetVelocity(Vec3(0));
    _verticalGrounded = true;
    transform().SetParent(&other.transform(), true);
}

// ============================================================================
// Animator
// ============================================================================

void VerticalCharacter::UpdateAllSkelvoAnimators()
{
    // Runs first, so the parameters written below have the last word.
    Jumper::UpdateAllSkelvoAnimators();
    Animator* animator = GetAnimator();
    if (BodyAdapter* body = Body())
        SetFloatIfExists(animator, "HorizontalSpeed", std::abs(body->Velocity().x));
    SetBoolIfExists(animator, "WallSliding", _wallsliding);
    // Standing means standing on a platform, whatever the ground rays say.
    SetBoolIfExists(animator, "Grounded", _verticalGrounded);
}

}  // namespace nr
