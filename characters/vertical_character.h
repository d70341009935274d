#pragma once
// VerticalCharacter: the climber. It walks by itself to the left or right, turns around when a
// wall comes within reach, can be turned with the left and right controls and jumps with the
// main action (a jumper's double jump and early-release brake included). Landing on a platform
// from above stops it and makes it ride the platform, as a child of it, until its next jump.
// Its sprite faces the way it walks; its animator also hears its horizontal speed and whether
// it slides down a wall.

#include <cstdint>
#include <string_view>

#include "characters/jumper.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace nr {

class SpriteRenderer;

class VerticalCharacter : public Jumper
{
    NR_COMPONENT(VerticalCharacter, Jumper)
public:
    float Acceleration = 100;  // walking push per second while below MaxSpeed
    float MaxSpeed = 8;        // horizontal speed from which no more push is added

    static void Describe(Fields<VerticalCharacter>& f)
    {
        f.Add("Acceleration", &VerticalCharacter::Acceleration);
        f.Add("MaxSpeed", &VerticalCharacter::MaxSpeed);
    }

    std::string_view BotBrain() const override { return "climbing"; }

    int32_t Direction() const { return _direction; }
    bool OnPlatform() const { return _verticalGrounded; }
    bool WallSliding() const { return _wallsliding; }
    bool CollidingLeft() const { return _collidingLeft; }
    bool CollidingRight() const { return _collidingRight; }

    // ---- Engine hooks
    void Update() override;
    void FixedUpdate() override;

    // ---- Replaced operations
    void Initialize() override;
    void UpdateAllSkelvoAnimators() override;
    void LeftStart() override;
    void RightStart() override;
    void CollisionEnter(GameObject& other) override;
    void Jump() override;
    void ApplyJumpForce() override;

    // ---- Operations of the climber, in the order derived climbers override them
    virtual void FlipSprite();
    virtual void CharacterMovement();
    virtual void DetectWalls();
    virtual void SetDirection(int32_t direction);
    virtual void PrepareJump();

protected:
    static constexpr float _wallRaycastLength = 0.5f;

    bool _verticalGrounded = false;
    int32_t _direction = -1;
    Vec3 _newMovement{0};
    Vec3 _jumpForce{0};
    Ref<SpriteRenderer> _spriteRenderer;
    bool _collidingLeft = false;
    bool _collidingRight = false;
    bool _wallsliding = false;

private:
    uint32_t WallMask() const;
};

}  // namespace nr
