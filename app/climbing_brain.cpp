#include "app/climbing_brain.h"

#include <algorithm>
#include <cmath>

#include "characters/vertical_character.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics2d/physics2d.h"

namespace nr {

namespace {
constexpr float kStep = 1.0f / 120.0f;
constexpr float kHorizon = 1.8f;
}  // namespace

ClimbingBrain::ClimbingBrain(const ClimbingBrainDef& def) : def_(def)
{
    platforms_.reserve(64);
    previousPlatforms_.reserve(64);
    walls_.reserve(8);
}

// A player knows the climber they play: how high it jumps, how fast it walks and how many
// jumps it has before it lands again.
void ClimbingBrain::Meet(GameObject& character)
{
    haveLast_ = false;
    direction_ = -1;
    takeoff_ = nullptr;
    const VerticalCharacter* climber = character.GetComponent<VerticalCharacter>();
    if (!climber) return;
    jumpsAllowed_ = std::max(1, climber->NumberOfJumpsAllowed);
    jumpsLeft_ = jumpsAllowed_;
    const Rigidbody2D* body = character.GetComponent<Rigidbody2D>();
    const float mass = body && body->mass > 0 ? body->mass : 1.0f;
    if (body) gravity_ = std::max(1.0f, -Physics2D::Gravity().y * body->gravityScale);
    jumpSpeed_ = climber->JumpForce / mass;
    walkSpeed_ = climber->MaxSpeed;
    walkAccel_ = climber->Acceleration / mass;
    direction_ = climber->Direction();
}

void ClimbingBrain::Forget()
{
    haveLast_ = false;
    takeoff_ = nullptr;
}

// ============================================================================
// Seeing
// ============================================================================

void ClimbingBrain::See(const BotEyes& eyes)
{
    if (groundLayer_ < 0) groundLayer_ = eyes.Layer("Ground");
    if (wallLayer_ < 0) wallLayer_ = eyes.Layer("Wall");
    previousPlatforms_.swap(platforms_);
    platforms_.clear();
    walls_.clear();
    for (const SeenCollider& s : eyes.Seen()) {
        if (s.trigger) continue;
        const Vec3 lo = s.Min(), hi = s.Max();
        if (s.layer == groundLayer_) platforms_.push_back({{lo.x, lo.y}, {hi.x, hi.y}, s.collider});
        if (s.layer == wallLayer_) walls_.push_back({{lo.x, lo.y}, {hi.x, hi.y}, s.collider});
    }
    viewBottom_ = eyes.View().Min().y;
    viewTop_ = eyes.View().Max().y;
}

// How fast the platforms come down, as the eye follows them from one frame to the next.
void ClimbingBrain::MeasureScroll(float dt)
{
    const auto downwards = [](const SeenBox& before, const SeenBox& now) {
        return before.hi.y - now.hi.y;
    };
    float v = 0;
    if (!MeanShiftSpeed(platforms_, previousPlatforms_, downwards, 2.0f, dt, v)) return;
    scroll_ = scroll_ <= 0 ? v : scroll_ + 0.2f * (v - scroll_);
}

// ============================================================================
// Imagining, in the platforms' own frame: they stand still and the climber rises by the
// scroll speed on top of its own
// ============================================================================

ClimbingBrain::Outcome ClimbingBrain::Imagine(const Plan& plan) const
{
    Outcome out;
    const float halfWidth = (hi_.x - lo_.x) * 0.5f;
    const float height = hi_.y - lo_.y;
    float x = (lo_.x + hi_.x) * 0.5f;
    float feet = lo_.y;
    float vx = velocity_.x;
    float vy = standing_ ? 0.0f : velocity_.y + scroll_;
    int direction = plan.direction;
    bool standing = standing_;
    bool pressed = false, airJumped = false;
    // A jump made while falling starts from rest; one made while rising adds to it.
    auto push = [&] { vy = std::max(vy - scroll_, 0.0f) + jumpSpeed_ + scroll_; };

    for (float t = 0; t < kHorizon; t += kStep) {
        // ---- Along: the walk, and the walls that turn and stop it
        if (vx * static_cast<float>(direction) < walkSpeed_)
            vx += walkAccel_ * static_cast<float>(direction) * kStep;
        for (const SeenBox& w : walls_) {
            if (feet > w.hi.y || feet + height < w.lo.y) continue;
            if (w.lo.x >= x) {
                if (w.lo.x - (x + halfWidth) < def_.wallReach) direction = -1;
                if (x + halfWidth + vx * kStep > w.lo.x) {
                    vx = 0;
                    x = w.lo.x - halfWidth;
                }
            } else if (w.hi.x <= x) {
                if ((x - halfWidth) - w.hi.x < def_.wallReach) direction = 1;
                if (x - halfWidth + vx * kStep < w.hi.x) {
                    vx = 0;
                    x = w.hi.x + halfWidth;
                }
            }
        }
        x += vx * kStep;

        // ---- Up: the presses, then the flight
        if (!pressed && plan.delay >= 0 && t >= plan.delay) {
            pressed = true;
            standing = false;
            push();
        } else if (pressed && plan.airJump && !airJumped && vy - scroll_ <= 0) {
            airJumped = true;
            push();
        }
        if (standing) {
            const SeenBox* under = standingOn_;
            if (under && under->lo.x < x + halfWidth && under->hi.x > x - halfWidth) continue;
            standing = false;  // walked off its end
            out.leaveTime = t;
            vy = scroll_;
        }
        const float nextVy = vy - gravity_ * kStep;
        const float nextFeet = feet + nextVy * kStep;
        if (nextVy < 0)
            for (const SeenBox& p : platforms_) {
                if (feet < p.hi.y - 0.02f || nextFeet > p.hi.y) continue;
                const float margin = std::min(x + halfWidth - p.lo.x, p.hi.x - (x - halfWidth));
                if (margin <= 0.05f) continue;
                out.platform = &p;
                out.top = p.hi.y;
                out.margin = margin;
                return out;
            }
        vy = nextVy;
        feet = nextFeet;
    }
    return out;
}

bool ClimbingBrain::BestJump(float fromTop, float minRise, bool airJump, Plan& best) const
{
    float bestScore = -1e9f;
    for (const int direction : {direction_, -direction_}) {
        const Plan plan{direction, frame_, airJump};
        const Outcome o = Imagine(plan);
        if (!o.platform || o.top < fromTop + minRise || o.margin < 0.15f) continue;
        // Higher is better; a turn or a thin landing costs a little.
        const float score = (o.top - fromTop) + 0.3f * std::min(o.margin, 1.0f) -
                            (direction != direction_ ? 0.4f : 0.0f);
        if (score > bestScore) {
            bestScore = score;
            best = plan;
        }
    }
    return bestScore > -1e9f;
}

// ============================================================================
// Hands
// ============================================================================

void ClimbingBrain::Turn(BotHands& hands, int direction, double now)
{
    if (direction == direction_) return;
    const BotButton button = direction < 0 ? BotButton::Left : BotButton::Right;
    hands.Hold(button, true);
    hands.Count("turns");
    direction_ = direction;
    turnedAt_ = now;
}

void ClimbingBrain::Press(BotHands& hands, const Plan& plan, double now)
{
    Turn(hands, plan.direction, now);
    hands.Hold(BotButton::MainAction, true);
    hands.Count("jumps");
    pressedAt_ = now;
    --jumpsLeft_;
}

void ClimbingBrain::LetGo(BotHands& hands, double now)
{
    // The turn keys need only their press; the jump is held for its full height.
    if (now - turnedAt_ > 0.04) {
        hands.Hold(BotButton::Left, false);
        hands.Hold(BotButton::Right, false);
    }
    if (hands.Held(BotButton::MainAction) && now - pressedAt_ >= def_.hold)
        hands.Hold(BotButton::MainAction, false);
}

// ============================================================================
// The frame
// ============================================================================

void ClimbingBrain::Play(const BotView& view, BotHands& hands)
{
    const FrameTime& time = view.time;
    const double now = time.time;
    frame_ = std::max(time.deltaTime, 1.0f / 240.0f);
    const Box self = view.eyes.CharacterBounds();
    lo_ = {self.Min().x, self.Min().y};
    hi_ = {self.Max().x, self.Max().y};

    // Bodies move in fixed steps: motion is measured against the simulated time.
    const Vec3 position = view.character.transform().Position();
    const double simTime = time.fixedTime;
    if (!haveLast_) {
        lastPosition_ = position;
        lastMoveTime_ = simTime;
        velocity_ = Vec2(0);
        haveLast_ = true;
    } else if (simTime > lastMoveTime_) {
        const float span = static_cast<float>(simTime - lastMoveTime_);
        velocity_ = {(position.x - lastPosition_.x) / span, (position.y - lastPosition_.y) / span};
        lastPosition_ = position;
        lastMoveTime_ = simTime;
    }
    // Which way it walks shows in how it moves.
    if (std::abs(velocity_.x) > 1.0f && now - turnedAt_ > 0.3)
        direction_ = velocity_.x > 0 ? 1 : -1;

    See(view.eyes);
    MeasureScroll(time.deltaTime);
    LetGo(hands, now);

    // Standing: a platform top right at the feet, under the body, coming down with it.
    standing_ = false;
    standingOn_ = nullptr;
    for (const SeenBox& p : platforms_)
        if (p.lo.x < hi_.x && p.hi.x > lo_.x && std::abs(p.hi.y - lo_.y) < 0.12f &&
            std::abs(velocity_.y + scroll_) < 2.0f) {
            standing_ = true;
            standingOn_ = &p;
        }
    if (standing_ && now - pressedAt_ > 0.1) {
        jumpsLeft_ = jumpsAllowed_;
        takeoff_ = standingOn_->collider;
    }
    // The platforms come down during the countdown too, and the climber jumps then as well.
    if (hands.Held(BotButton::MainAction) || now - pressedAt_ < 0.12) return;

    Plan plan;
    if (standing_) {
        const float top = standingOn_->hi.y;
        if (top < viewTop_ - def_.headroom && BestJump(top, def_.minRise, false, plan)) {
            Press(hands, plan, now);
            return;
        }
        // About to be carried out of the view: anything higher, with both jumps if need be.
        if (top < viewBottom_ + def_.danger &&
            (BestJump(top, 0.3f, false, plan) || BestJump(top, 0.3f, true, plan))) {
            Press(hands, plan, now);
            return;
        }
        // No jump yet: stay on the platform rather than walk off it.
        const Outcome walk = Imagine({direction_, -1, false});
        if (walk.leaveTime >= 0 && walk.leaveTime < def_.edgeWarning && now - turnedAt_ > 0.25)
            Turn(hands, -direction_, now);
        return;
    }

    // In the air: keep the second jump unless this one falls short.
    if (jumpsLeft_ <= 0 || velocity_.y > 1.0f) return;
    float takeoffTop = -1e9f;
    for (const SeenBox& p : platforms_)
        if (p.collider == takeoff_) takeoffTop = p.hi.y;
    const Outcome fall = Imagine({direction_, -1, false});
    const bool fine = fall.platform && (takeoffTop < -1e8f || fall.top >= takeoffTop + 0.3f) &&
                      fall.top > viewBottom_ + 1.0f;
    if (fine) return;
    const float from = takeoffTop > -1e8f ? takeoffTop : lo_.y - 3.0f;
    if (BestJump(from, 0.3f, false, plan) || (!fall.platform && BestJump(-1e8f, 0, false, plan)))
        Press(hands, plan, now);
}

}  // namespace nr
