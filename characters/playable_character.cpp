/*
 * Runs a character's frame around one shared set of values: the ground measurement writes the
 * distance, the ground object and the grounded flag, and the animator, the drift home and derived
 * characters read them. The order of steps in Update therefore decides whether they see this
 * frame's ground or the last one's; Rocket and LeftRightMove override it to measure first. Body
 * and animator are looked up once in Initialize, and the steps that use them are skipped without
 * them. Engine contact callbacks for 2D and 3D end in the same four overridable operations.
 */
#include "characters/playable_character.h"

#include "core/level_manager.h"
#include "engine/core/bounds.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/contact.h"
#include "engine/physics3d/physics3d.h"
#include "engine/render/animator.h"
#include "platform/body_adapter.h"
#include "platform/effect_pools.h"
#include "platform/object_bounds.h"

namespace nr {

GroundHit NearerGroundHit(const GroundHit& left, const GroundHit& right)
{
    if (!right.Hit()) return left;
    // The miss is tested first, so the distance of a left ray that found nothing is never
    // compared. With hits at 2.0 and 1.5 the right one wins; at 2.0 and 2.0 the left one stays.
    if (!left.Hit() || right.distance < left.distance) return right;
    return left;
}

bool IsGroundedAt(float distanceToTheGround, float halfHeight, float tolerance)
{
    // −1 marks no ground. Without this test it would pass as a very near floor: −1 − 0.5 lies
    // below any positive tolerance.
    if (distanceToTheGround == -1.0f) return false;
    // With a half height of 0.5 and a tolerance of 0.05, a distance of 0.54 is grounded and 0.56
    // is not.
    return distanceToTheGround - halfHeight < tolerance;
}

BodyAdapter* PlayableCharacter::Body() const
{
    return _rigidbodyInterface.Get();
}
Animator* PlayableCharacter::GetAnimator() const
{
    return _animator.Get();
}

// ============================================================================
// Life cycle
// ============================================================================

void PlayableCharacter::Awake()
{
    // Initialize is virtual, so a derived character's own set-up also runs from here.
    Initialize();
}

void PlayableCharacter::Start() {}

void PlayableCharacter::Initialize()
{
    _rigidbodyInterface = GetComponent<BodyAdapter>();
    _animator = GetComponent<Animator>();
    _distanceToTheGround = -1;
}

void PlayableCharacter::SetInitialPosition(Vec3 position)
{
    // Only stores the place; its x is what ResetPosition steers towards.
    _initialPosition = position;
}

// The animator and the drift home read the grounded state of the previous frame; the ground is
// measured last.
void PlayableCharacter::Update()
{
    UpdateAnimator();
    ResetPosition();
    CheckDeathConditions();
    ComputeDistanceToTheGround();
}

// ============================================================================
// Ground
// ============================================================================

GroundHit PlayableCharacter::CastGround(const Vec3& origin) const
{
    // Needs a body: ComputeDistanceToTheGround checks for one before it casts.
    return Body()->CastDown(origin, _distanceToTheGroundRaycastLength, LayerMask{GroundMask()});
}

uint32_t PlayableCharacter::GroundMask() const
{
    const int layer = Engine::Current().Layers().NameToLayer("Ground");
    // A project without a "Ground" layer gets an empty mask, since shifting by a negative count is
    // undefined. Layer 8 gives 256.
    return layer < 0 ? 0u : 1u << layer;
}

void PlayableCharacter::ComputeDistanceToTheGround()
{
    BodyAdapter* body = Body();
    // Without a body the previous ground values stay as they are.
    if (!body) return;
    _distanceToTheGround = -1;

    if (body->Is2D()) {
        const Box bounds = body->ColliderBounds();
        // Both rays start at the bottom edge: a collider from (1, 2) to (3, 5) casts from (1, 2)
        // and (3, 2).
        _raycastLeftOrigin = bounds.Min();
        _raycastRightOrigin = bounds.Min();
        _raycastRightOrigin.x = bounds.Max().x;
        const GroundHit hit =
            NearerGroundHit(CastGround(_raycastLeftOrigin), CastGround(_raycastRightOrigin));
        _distanceToTheGround = hit.distance;
        _ground = hit.object;
        // Must follow the assignment of the distance, which the check reads from the field.
        _grounded = DetermineIfGroudedConditionsAreMet();
    }
    if (body->Is3D()) {
        // The ray starts at the position, so taking off half the height leaves the gap under the
        // feet when the position is the middle of the bounds.
        const GroundHit hit = CastGround(transform().Position());
        _distanceToTheGround = hit.distance;
        _ground = hit.object;
        _grounded = DetermineIfGroudedConditionsAreMet();
    }
}

bool PlayableCharacter::DetermineIfGroudedConditionsAreMet()
{
    // Spares the bounds lookup when there is no ground.
    if (_distanceToTheGround == -1.0f) return false;
    return IsGroundedAt(_distanceToTheGround, GetPlayableCharacterBounds().extents.y,
                        GroundDistanceTolerance);
}

Box PlayableCharacter::GetPlayableCharacterBounds()
{
    if (const BoundsSource* source = OwnBoundsSource()) return source->WorldBounds();
    // A model made of parts: the joined bounds of its children.
    return BoundsOf(gameObject(), BoundsKind::Renderer);
}

const BoundsSource* PlayableCharacter::OwnBoundsSource()
{
    const uint64_t version = gameObject().GetScene().LookupVersion();
    Component* found = _boundsSource.Get();
    // An empty handle means that nothing was found, which is not a loss, so a failed search is
    // remembered too and not repeated every frame.
    const bool lost = _boundsSource.GetHandle() != Handle{} && (!found || found->IsDestroyed());
    if (version == _boundsLookedUpAt && !lost) return found ? found->AsBoundsSource() : nullptr;

    // Recorded before the search, so the result holds until the version changes, even when it is
    // null.
    _boundsLookedUpAt = version;
    _boundsSource.Reset();
    // A 3D collider wins over a 2D one, and either over what is drawn.
    for (BoundsKind kind : {BoundsKind::Collider3D, BoundsKind::Collider2D, BoundsKind::Renderer})
        for (const auto& c : gameObject().Components()) {
            const BoundsSource* source = c->AsBoundsSource();
            // The kind is the outer loop, so its priority beats the order of the components on the
            // object.
            if (!source || c->IsDestroyed() || source->Kind() != kind) continue;
            _boundsSource = c.get();
            return source;
        }
    return nullptr;
}

// ============================================================================
// Frame steps
// ============================================================================

void PlayableCharacter::CheckDeathConditions()
{
    LevelManager* level = LevelManager::TryInstance();
    if (!level) return;
    // The level manager carries out the death; the character does not call Die itself here.
    if (level->CheckDeathCondition(GetPlayableCharacterBounds())) level->KillCharacter(this);
}

void PlayableCharacter::UpdateAnimator()
{
    if (GetAnimator() && UseDefaultSkelvo) UpdateAllSkelvoAnimators();
}

void PlayableCharacter::UpdateAllSkelvoAnimators()
{
    Animator* animator = GetAnimator();
    SetBoolIfExists(animator, "Grounded", _grounded);
    if (BodyAdapter* body = Body()) SetFloatIfExists(animator, "VerticalSpeed", body->Velocity().y);
}

void PlayableCharacter::ResetPosition()
{
    if (!ShouldResetPosition || !_grounded) return;
    BodyAdapter* body = Body();
    if (!body) return;
    Vec3 v = body->Velocity();
    // The speed is proportional to the distance, so the character slows as it nears home: at x = 2
    // with home at 0 and a factor of 0.5 it moves at −1. The other velocity parts are kept.
    v.x = ResetPositionSpeed * (_initialPosition.x - transform().Position().x);
    body->SetVelocity(v);
}

// ============================================================================
// Death and collisions
// ============================================================================

void PlayableCharacter::Disable()
{
    // The object stays in the scene, unlike after Die.
    gameObject().SetActive(false);
}

void PlayableCharacter::LeaveEffectAtCentre(const TemplateRef& effect)
{
    if (effect.IsEmpty()) return;
    const BoxCollider* box = GetComponent<BoxCollider>();
    const Vec3 centre = box ? box->bounds().center : transform().Position();
    SpawnEffect(effect, centre, transform().Rotation());
}

void PlayableCharacter::Die()
{
    // LaneRunner and LeftRightMove leave their explosion before calling this, while the object's
    // place can still be read.
    gameObject().GetScene().Destroy(gameObject());
}

void PlayableCharacter::DisableCollisions()
{
    if (BodyAdapter* body = Body()) body->SetColliderEnabled(false);
}

void PlayableCharacter::EnableCollisions()
{
    if (BodyAdapter* body = Body()) body->SetColliderEnabled(true);
}

// The 2D and 3D callbacks share one operation, so a derived character overrides CollisionEnter
// once for both. A contact without an other object is dropped.
void PlayableCharacter::OnCollisionEnter2D(const Collision& c)
{
    if (c.other) CollisionEnter(*c.other);
}
void PlayableCharacter::OnCollisionExit2D(const Collision& c)
{
    if (c.other) CollisionExit(*c.other);
}
void PlayableCharacter::OnCollisionEnter(const Collision& c)
{
    if (c.other) CollisionEnter(*c.other);
}
void PlayableCharacter::OnCollisionExit(const Collision& c)
{
    if (c.other) CollisionExit(*c.other);
}
// Triggers pass on the object that owns the other collider, not the collider itself.
void PlayableCharacter::OnTriggerEnter2D(Component& other)
{
    TriggerEnter(other.gameObject());
}
void PlayableCharacter::OnTriggerExit2D(Component& other)
{
    TriggerExit(other.gameObject());
}
void PlayableCharacter::OnTriggerEnter(Component& other)
{
    TriggerEnter(other.gameObject());
}
void PlayableCharacter::OnTriggerExit(Component& other)
{
    TriggerExit(other.gameObject());
}

}  // namespace nr
