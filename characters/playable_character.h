#pragma once
// PlayableCharacter: the base of every character the player controls. Each frame it keeps the
// animator in step, lets a grounded character drift back to the x where the level placed it,
// hands itself to the level manager once it leaves the death bounds, and measures the ground
// below it (two rays from the bottom corners of its 2D collider, or one from its position in
// 3D). Input dispatch calls the fifteen action operations; the base versions do nothing, and
// each character overrides the ones its controls use.

#include "core/level_character.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/io/fields.h"
#include "engine/io/template_ref.h"
#include "platform/body_adapter.h"

namespace nr {

class Animator;
class GameObject;

// The two-ray rule of 2D mode: the left hit stands unless the right one is strictly nearer (or
// the left missed). Both missing is no ground at all.
GroundHit NearerGroundHit(const GroundHit& left, const GroundHit& right);

// Grounded when there is ground and distance − half the character's height is strictly below
// the tolerance.
bool IsGroundedAt(float distanceToTheGround, float halfHeight, float tolerance);

class PlayableCharacter : public LevelCharacter
{
    NR_COMPONENT(PlayableCharacter, LevelCharacter)
public:
    // ---- Fields set in the scene
    bool UseDefaultSkelvo = true;
    bool ShouldResetPosition = true;
    float ResetPositionSpeed = 0.5f;
    float GroundDistanceTolerance = 0.05f;

    // Distance along the downward ray to the nearest "Ground" object, or −1 without one.
    float DistanceToTheGround() const { return _distanceToTheGround; }
    bool IsGrounded() const { return _grounded; }
    GameObject* Ground() const { return _ground.Get(); }
    Vec3 InitialPosition() const { return _initialPosition; }

    // ---- Engine hooks
    void Awake() override;
    void Start() override;
    void Update() override;

    // ---- Operations, in the order derived characters override them
    virtual void Initialize();
    void SetInitialPosition(Vec3 position) override;
    virtual void ComputeDistanceToTheGround();
    virtual bool DetermineIfGroudedConditionsAreMet();
    virtual void CheckDeathConditions();
    virtual Box GetPlayableCharacterBounds();
    virtual void UpdateAnimator();
    virtual void UpdateAllSkelvoAnimators();
    virtual void ResetPosition();
    virtual void Disable();
    void Die() override;
    void DisableCollisions() override;
    void EnableCollisions() override;

    virtual void MainActionStart() {}
    virtual void MainActionEnd() {}
    virtual void MainActionOngoing() {}
    virtual void DownStart() {}
    virtual void DownEnd() {}
    virtual void DownOngoing() {}
    virtual void UpStart() {}
    virtual void UpEnd() {}
    virtual void UpOngoing() {}
    virtual void LeftStart() {}
    virtual void LeftEnd() {}
    virtual void LeftOngoing() {}
    virtual void RightStart() {}
    virtual void RightEnd() {}
    virtual void RightOngoing() {}

    // The engine's contact notifications, turned into the four operations below.
    void OnCollisionEnter2D(const Collision& collision) override;
    void OnCollisionExit2D(const Collision& collision) override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnCollisionExit(const Collision& collision) override;
    void OnTriggerEnter2D(Component& otherCollider) override;
    void OnTriggerExit2D(Component& otherCollider) override;
    void OnTriggerEnter(Component& otherCollider) override;
    void OnTriggerExit(Component& otherCollider) override;

    virtual void CollisionEnter(GameObject& /*other*/) {}
    virtual void CollisionExit(GameObject& /*other*/) {}
    virtual void TriggerEnter(GameObject& /*other*/) {}
    virtual void TriggerExit(GameObject& /*other*/) {}

protected:
    // The fields every character has; the registry lists them before a derived type's own.
    static void Describe(Fields<PlayableCharacter>& f)
    {
        f.Add("UseDefaultSkelvo", &PlayableCharacter::UseDefaultSkelvo);
        f.Add("ShouldResetPosition", &PlayableCharacter::ShouldResetPosition);
        f.Add("ResetPositionSpeed", &PlayableCharacter::ResetPositionSpeed);
        f.Add("GroundDistanceTolerance", &PlayableCharacter::GroundDistanceTolerance);
    }

    // Makes the effect (an explosion) at the centre of the character's box collider, or at its
    // position without one; nothing for an empty template.
    void LeaveEffectAtCentre(const TemplateRef& effect);

    // The body adapter and animator on this object, or null.
    BodyAdapter* Body() const;
    Animator* GetAnimator() const;

    float _distanceToTheGround = -1;
    Vec3 _initialPosition{0};
    bool _grounded = false;
    Ref<BodyAdapter> _rigidbodyInterface;
    Ref<Animator> _animator;
    float _distanceToTheGroundRaycastLength = 50;
    Ref<GameObject> _ground;
    Vec3 _raycastLeftOrigin{0};
    Vec3 _raycastRightOrigin{0};

private:
    // The bounds source on this object that measures the character; looked up again only when
    // a component may have arrived or the one found was destroyed.
    const BoundsSource* OwnBoundsSource();

    Ref<Component> _boundsSource;
    uint64_t _boundsLookedUpAt = UINT64_MAX;

    GroundHit CastGround(const Vec3& origin) const;
    uint32_t GroundMask() const;
};

}  // namespace nr
