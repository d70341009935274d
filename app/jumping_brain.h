#pragma once
// The jumping brain: plays a character that runs on platforms and jumps over gaps and hazards.
// It sees ground platforms ("Ground" layer, solid) and hazards ("Hazards" layer) in view,
// imagines the next seconds of the character against the scrolling level for a few press
// lengths, holds the press until it is high enough for the platform beyond, and keeps the air
// jump for a jump that falls short. Its flight model starts from the character's own jump and
// the world's gravity and is refined by what it sees the character do.
//
// Ground may be curved (hills drawn by edge lines): the brain reads the line from the collider
// and lets the body ride it, carried up a climb and flying off a crest when the ground falls
// away faster than it falls; a curved line is never a wall.

#include <cstdint>
#include <vector>

#include "app/bot_brain.h"
#include "engine/core/math.h"

namespace nr {

struct JumpingBrainDef
{
    // Seconds a press may come late and still work before the brain stops waiting for the edge.
    float reactionTime = 0.15f;
};

class JumpingBrain : public BotBrain
{
public:
    explicit JumpingBrain(const JumpingBrainDef& def = {});

    void Meet(GameObject& character) override;
    void Forget() override;
    void Play(const BotView& view, BotHands& hands) override;

private:
    // A platform or hazard as the brain sees it.
    struct SeenBox
    {
        Vec2 lo{0}, hi{0};
        bool hazard = false;
        const Component* collider = nullptr;
        // A curved top: points of surface_ from this index on, by rising x (none: flat).
        uint32_t surfaceFirst = 0, surfaceCount = 0;
    };
    // The character as the brain imagines it in the coming moments.
    struct Body
    {
        float y = 0, vy = 0;  // feet height and vertical speed
        bool grounded = false;
        bool braking = false;  // let go during the rise
    };
    // What one imagined press (or no press) leads to.
    struct Outcome
    {
        bool alive = false;
        float deathTime = 0;  // when it would die (alive: the horizon)
        float footing = 0;    // seconds of floor left under the body after landing
        float landTime = 0;
    };

    void See(const BotEyes& eyes, float frame);
    // Reads an edge line's surface into surface_; false for other colliders.
    bool SeeSurface(const Component* collider, SeenBox& box);
    // The height of a curved top at x (clamped to its ends).
    float SurfaceAt(const SeenBox& s, float x) const;
    // The highest curved ground under x at the given scroll, or nullptr.
    const SeenBox* CurvedFloor(float x, float shift, float& height) const;
    void MeasureScroll(float dt);
    // Imagines the next seconds: a press after `delay` held for `hold` (no press: delay < 0).
    Outcome Imagine(const Body& start, float back, float front, float height, float delay,
                    float hold) const;
    bool Better(const Outcome& a, const Outcome& b) const;
    Outcome BestPress(const Body& body, float back, float front, float height, float delay,
                      float frame, float& bestHold) const;
    void LearnMotion(float dt, bool airborne, bool held);
    void Press(BotHands& hands, float hold, uint64_t frame);

    JumpingBrainDef def_;
    std::vector<SeenBox> boxes_;  // reused every frame
    std::vector<SeenBox> previousBoxes_;
    std::vector<Vec2> surface_, line_;  // curved tops in the world, and one line being read
    float deathY_ = -1e9f;              // below this the character is lost (the bottom of the view)
    float ceilingY_ = 1e9f;             // feet above this leave the view
    int groundLayer_ = -1, hazardLayer_ = -1;

    Vec3 lastPosition_{0};
    double lastMoveTime_ = 0;
    float verticalSpeed_ = 0;
    double stillSince_ = 0;
    bool haveLast_ = false;
    float worldSpeed_ = 0;  // measured scroll speed of the ground, units per second
    int airPresses_ = 0;
    // The flight model: first guesses, then what the brain has seen the character do.
    float gravity_ = 30;       // downward acceleration while falling
    float jumpSpeed_ = 20;     // upward speed a press gives (the usual jump's push)
    float releaseDecel_ = 80;  // deceleration while rising after an early release
    int gravitySamples_ = 0, jumpSamples_ = 0, releaseSamples_ = 0;
    int jumpsAllowed_ = 2;  // presses that jump before the character lands again
    float previousSpeed_ = 0;
    bool haveSpeedSample_ = false;
    bool releasedRising_ = false;
    bool measureJump_ = false;
    float plannedHold_ = 0;
    uint64_t pressFrame_ = 0;  // the frame the last press went down
};

}  // namespace nr
