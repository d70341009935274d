#pragma once
// HillRider: a jumper on a ball that rides rolling hills. Its circle body stays on the hill
// surface, its model (an object of its own that follows the body) turns to the slope below,
// it gets a push up the slope when it climbs, and it sets the level's speed from the slope:
// fast downhill, slow uphill. It jumps and double-jumps as any jumper.
//
// A dead rider leaves its explosion and loses its model; its object stays (still, without a
// collider) until the next rider, made after the lost life, removes every older "Player".

#include "characters/jumper.h"
#include "engine/io/template_ref.h"

namespace nr {

class CircleCollider2D;
class ParticleSystem;

// The level speed for a slope angle (degrees): 30 on a 45° descent or steeper, 10 on a 20°
// climb or steeper, in a straight line between (about 16.15 on the flat).
float HillSpeedForSlope(float angle);

class HillRider : public Jumper
{
    NR_COMPONENT(HillRider, Jumper)
public:
    float RaycastLength = 1000000;
    Ref<GameObject> ModelContainer;
    float CharacterRotationSpeed = 10;  // fraction per second the model turns; 0: at once
    float MinimumAllowedAngle = -90;
    float MaximumAllowedAngle = 90;
    bool ResetAngleInTheAir = true;
    Ref<ParticleSystem> DustParticles;  // plays while grounded
    TemplateRef Explosion;              // made where the rider dies

    static void Describe(Fields<HillRider>& f);

    float BelowSlopeAngle() const { return _belowSlopeAngle; }
    Vec2 GroundPosition() const { return _groundPosition; }
    bool IsDead() const { return _dead; }

    // ---- Engine hooks
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    void Initialize() override;
    void Die() override;
    void Jump() override;
    void ApplyJumpForce() override;

    // ---- Operations added by the rider
    virtual void DetectGround();
    virtual void RemainAboveGround();
    virtual void AngleCharacter();
    virtual void SlopeBoost();
    virtual void CharacterMovement() {}  // the rider never moves itself along
    virtual void PrepareJump();

protected:
    float BallHeight() const;  // radius times the vertical scale

    Vec3 _jumpForce{0};
    Ref<CircleCollider2D> _circleCollider;
    Vec2 _detectGroundRaycastOrigin{0};
    Vec2 _groundPosition{0};
    float _belowSlopeAngle = 0;
    Quat _newRotation{1, 0, 0, 0};
    Vec3 _newPosition{0};
    bool _haveGround = false;
    bool _dead = false;
};

}  // namespace nr
