#pragma once
// The climbing brain: plays a climber that walks by itself between the walls of a shaft while
// the platforms come down. It sees the platforms ("Ground" layer, solid) and the walls ("Wall"
// layer) in view, imagines the character's next moments in the platforms' own frame (they all
// come down together, so there they stand still) for a jump now, with a turn or without, and
// jumps as soon as one lands it on a platform higher up. It turns back before walking off a
// platform it cannot jump from yet, keeps the air jump to save a jump that falls short, and
// spends it early when its platform is about to leave the view.

#include <cstdint>
#include <vector>

#include "app/bot_brain.h"
#include "engine/core/math.h"

namespace nr {

struct ClimbingBrainDef
{
    float hold = 0.45f;        // seconds a jump press stays down (a full jump)
    float minRise = 0.6f;      // a landing this much above its platform counts as a climb
    float edgeWarning = 0.2f;  // turn back when the edge is this many seconds of walk away
    float danger = 2.2f;       // a platform top this close to the bottom of the view is lost
    // High up the view it waits: what lies above the top is unseen, and a jump from there
    // may come down on nothing it could see.
    float headroom = 6.0f;
    float wallReach = 0.5f;  // a wall this close ahead turns the climber by itself
};

class ClimbingBrain : public BotBrain
{
public:
    explicit ClimbingBrain(const ClimbingBrainDef& def = {});

    void Meet(GameObject& character) override;
    void Forget() override;
    void Play(const BotView& view, BotHands& hands) override;

private:
    struct SeenBox
    {
        Vec2 lo{0}, hi{0};
        const Component* collider = nullptr;
    };
    // What the brain tries: walk that way from now on, press the jump after a delay (none when
    // below 0), and spend the air jump at the top of that one.
    struct Plan
    {
        int direction = -1;
        float delay = -1;
        bool airJump = false;
    };
    struct Outcome
    {
        const SeenBox* platform = nullptr;  // the one it comes down on; null: none in time
        float top = 0;                      // that platform's top now
        float margin = 0;                   // how far inside its ends the feet come down
        float leaveTime = -1;               // when it walks off the platform it stands on
    };

    void See(const BotEyes& eyes);
    void MeasureScroll(float dt);
    Outcome Imagine(const Plan& plan) const;
    // The best climb among a jump now in either direction; false without one.
    bool BestJump(float fromTop, float minRise, bool airJump, Plan& best) const;
    void Press(BotHands& hands, const Plan& plan, double now);
    void Turn(BotHands& hands, int direction, double now);
    void LetGo(BotHands& hands, double now);

    ClimbingBrainDef def_;
    std::vector<SeenBox> platforms_, previousPlatforms_;  // reused every frame
    std::vector<SeenBox> walls_;
    int groundLayer_ = -1, wallLayer_ = -1;
    float viewBottom_ = -1e9f, viewTop_ = 1e9f;

    // The character as last seen.
    Vec2 lo_{0}, hi_{0};
    Vec2 velocity_{0};
    Vec3 lastPosition_{0};
    double lastMoveTime_ = 0;
    bool haveLast_ = false;
    int direction_ = -1;  // it starts walking left
    bool standing_ = false;
    const SeenBox* standingOn_ = nullptr;
    const Component* takeoff_ = nullptr;  // the platform of the last jump
    float frame_ = 1.0f / 60.0f;

    // What the climber does, from its own settings.
    float gravity_ = 39.24f;
    float jumpSpeed_ = 18;
    float walkSpeed_ = 4;
    float walkAccel_ = 60;
    int jumpsAllowed_ = 2;
    int jumpsLeft_ = 2;
    float scroll_ = 0;  // measured speed of the platforms coming down

    double pressedAt_ = -1;
    double turnedAt_ = -1;
};

}  // namespace nr
