/*
 * The rider's body and its model are two separate objects once Initialize has run: physics moves
 * the body, and the model is only turned to match the ground. Late in each frame the code finds
 * the ground under the body, settles one slope angle, lifts the body out of the ground, and
 * derives both the uphill push and the level's speed from that angle. The late steps share the
 * ground position and angle fields, so their order matters. Death sets a flag that stops all three
 * frame hooks, while the object itself stays in the scene.
 */
#include "characters/hill_rider.h"

#include <algorithm>
#include <vector>

#include "characters/hill_ground.h"
#include "core/level_camera.h"
#include "core/level_manager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics2d/physics2d.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "platform/body_adapter.h"
#include "platform/effect_pools.h"
#include "platform/follow_target.h"

namespace nr {

namespace {
// The push up a slope is tuned as one impulse per frame at this rate; it is given as a force
// over the frame so that a climb feels the same at any frame rate.
constexpr float kTunedFrameRate = 60;
}  // namespace

// Clamping first holds the result between 10 and 30: −60° counts as −45° and gives 30. Inside the
// range each degree costs 20/65 of a unit, so −19° gives 22 and 7° gives 14.
float HillSpeedForSlope(float angle)
{
    return Remap(std::clamp(angle, -45.0f, 20.0f), -45, 20, 30, 10);
}

void HillRider::Describe(Fields<HillRider>& f)
{
    f.Add("RaycastLength", &HillRider::RaycastLength);
    f.Add("ModelContainer", &HillRider::ModelContainer);
    f.Add("CharacterRotationSpeed", &HillRider::CharacterRotationSpeed);
    f.Add("MinimumAllowedAngle", &HillRider::MinimumAllowedAngle);
    f.Add("MaximumAllowedAngle", &HillRider::MaximumAllowedAngle);
    f.Add("ResetAngleInTheAir", &HillRider::ResetAngleInTheAir);
    f.Add("DustParticles", &HillRider::DustParticles);
    f.Add("Explosion", &HillRider::Explosion);
}

// ============================================================================
// Creation and death
// ============================================================================

void HillRider::Initialize()
{
    Jumper::Initialize();
    // Must be found before the model's offset is set below, because BallHeight falls back to a
    // radius of 0.5 without it.
    _circleCollider = GetComponent<CircleCollider2D>();
    _distanceToTheGroundRaycastLength = 1;
    GroundDistanceTolerance = 0.08f;
    WarmEffect(Explosion);  // made with the rider, not in the frame it dies

    // Once detached, the model no longer inherits the body's rotation, so a rolling ball does not
    // roll the model with it.
    if (GameObject* model = ModelContainer.Get()) {
        model->transform().SetParent(nullptr);
        if (auto* follow = model->GetComponent<FollowTarget>()) {
            follow->SetTarget(&gameObject());
            // Lowers the model from the ball's centre to its underside: with radius 0.5 and
            // vertical scale 2, the offset's y drops by 1.
            follow->SetOffset(follow->Offset - Vec3(0, BallHeight(), 0));
        }
    }
    if (Camera* camera = Camera::Main())
        if (auto* behaviour = camera->GetComponent<LevelCamera>())
            behaviour->SetTargetOverride(&gameObject());

    // A rider left from an earlier life goes now.
    std::vector<GameObject*> players;
    CurrentScene().FindAllWithTag("Player", players);
    for (GameObject* other : players)
        if (other != &gameObject()) CurrentScene().Destroy(*other);
}

void HillRider::Die()
{
    const Transform& t = transform();
    if (!Explosion.IsEmpty()) SpawnEffect(Explosion, t.Position(), t.Rotation());
    if (GameObject* model = ModelContainer.Get()) model->SetActive(false);
    // Everything below runs once per rider; a repeated call gets no further than the effect and
    // the model.
    if (_dead) return;
    // What is left of the rider must not ride on: no collider to be hit again, no body to
    // roll, no speed to set, and nothing of it drawn (its shadow is a child).
    _dead = true;
    DisableCollisions();
    if (BodyAdapter* body = Body()) {
        body->SetVelocity(Vec3(0));
        // A kinematic body ignores gravity and forces, so the remains stay where the rider died.
        body->SetKinematic(true);
    }
    for (Transform* child : transform().Children())
        child->GetGameObject().SetActive(false);
}

void HillRider::OnDestroy()
{
    // The model was detached from the rider on creation, so it does not go with it by itself.
    if (GameObject* model = ModelContainer.Get(); model && !model->IsDestroyed())
        CurrentScene().Destroy(*model);
}

// ============================================================================
// Frame
// ============================================================================

void HillRider::Update()
{
    // This also skips the jumper's refill of jumps and its check for death conditions.
    if (_dead) return;
    Jumper::Update();
}

void HillRider::FixedUpdate()
{
    if (_dead) return;
    CharacterMovement();
}

// AngleCharacter may zero or clamp the angle that DetectGround measured, and SlopeBoost must read
// the result, so it comes last. Jumper::Update has already refreshed the grounded state for this
// frame.
void HillRider::LateUpdate()
{
    if (_dead) return;
    DetectGround();
    AngleCharacter();
    RemainAboveGround();
    SlopeBoost();
}

// The distance from the ball's centre to its underside, parents' scaling included: radius 0.4 at
// scale 1.5 gives 0.6.
float HillRider::BallHeight() const
{
    const CircleCollider2D* circle = _circleCollider.Get();
    const float radius = circle ? circle->radius : 0.5f;
    return radius * transform().LossyScale().y;
}

void HillRider::DetectGround()
{
    const Vec3 position = transform().Position();
    _detectGroundRaycastOrigin = {position.x, kHillRayTop};
    // The ray comes from far above, so ground that is higher than a sunken rider is still found.
    // On a miss the last position and angle are kept.
    if (const auto hit = HillBelow(position.x, RaycastLength)) {
        _groundPosition = hit->point;
        // Measured from the body's own up direction, so it equals the slope against the horizontal
        // only while the body is upright.
        _belowSlopeAngle = SignedSlopeAngle(Vec2(transform().Up()), hit->normal);
        _haveGround = true;
    }
    ParticleSystem* dust = DustParticles.Get();
    if (!dust) return;
    // The playing test makes this act on a change only, instead of restarting the dust each frame.
    if (_grounded && !dust->IsPlaying()) dust->Play();
    if (!_grounded && dust->IsPlaying()) dust->Stop();
}

void HillRider::AngleCharacter()
{
    GameObject* model = ModelContainer.Get();
    if (!model) return;
    // The zero also reaches SlopeBoost: in the air there is no push, and the level runs at its
    // flat-ground speed.
    if (!_grounded && ResetAngleInTheAir) _belowSlopeAngle = 0;
    _belowSlopeAngle = std::clamp(_belowSlopeAngle, MinimumAllowedAngle, MaximumAllowedAngle);
    _newRotation = EulerToQuat({0, 0, _belowSlopeAngle});
    Transform& t = model->transform();
    // Otherwise the model closes part of the remaining turn each frame: speed 10 over 0.02 s gives
    // a fifth. The clamp stops a long frame from turning it past the target.
    if (CharacterRotationSpeed == 0)
        t.SetRotation(_newRotation);
    else
        t.SetRotation(glm::slerp(t.Rotation(), _newRotation,
                                 Clamp01(CharacterRotationSpeed * Time().deltaTime)));
}

void HillRider::RemainAboveGround()
{
    if (!_haveGround) return;
    const float h = BallHeight();
    const Vec3 position = transform().Position();
    // Only lifts, so a jump is not pulled back down. With ground at 3 and a ball height of 0.5, a
    // rider at 3.2 moves to 3.5, and one at 4 is left alone.
    if (position.y - h >= _groundPosition.y) return;
    _newPosition = {position.x, _groundPosition.y + h, position.z};
    transform().SetPosition(_newPosition);
}

void HillRider::SlopeBoost()
{
    if (_belowSlopeAngle > 0 && _grounded)
        if (BodyAdapter* body = Body()) {
            const float radians = glm::radians(_belowSlopeAngle);
            // At 20° the push is 1.5, which becomes a force of 90; over one sixtieth of a second
            // that is an impulse of 1.5 again.
            const float push = 1.5f * _belowSlopeAngle * 0.05f;
            body->AddForce(Vec3(std::cos(radians), std::sin(radians), 0) * push * kTunedFrameRate);
        }
    // Set every frame, on flat and falling ground too, not just when the push applies.
    if (LevelManager* level = LevelManager::TryInstance())
        level->SetSpeed(HillSpeedForSlope(_belowSlopeAngle));
}

// ============================================================================
// Jumping
// ============================================================================

void HillRider::Jump()
{
    // Tested before PrepareJump, so a refused press neither detaches the rider nor changes its
    // body.
    if (!EvaluateJumpConditions()) return;
    _jumpForce = {0, JumpForce, 0};
    PrepareJump();
}

void HillRider::PrepareJump()
{
    transform().SetParent(nullptr);
    // A kinematic body would not answer to the impulse, so this must come before PerformJump.
    if (BodyAdapter* body = Body()) body->SetKinematic(false);
    PerformJump();
}

// Called from Jumper::PerformJump in place of the plain upward impulse. It uses the vector that
// Jump stored just before.
void HillRider::ApplyJumpForce()
{
    if (BodyAdapter* body = Body()) body->AddImpulse(_jumpForce);
}

}  // namespace nr
