#include "app/jumping_brain.h"

#include <algorithm>
#include <cmath>

#include "characters/jumper.h"
#include "core/level_manager.h"
#include "engine/core/curve.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics2d/physics2d.h"

namespace nr {

JumpingBrain::JumpingBrain(const JumpingBrainDef& def) : def_(def)
{
    boxes_.reserve(256);
    previousBoxes_.reserve(256);
    surface_.reserve(1024);
    line_.reserve(256);
}

// A player knows the character they picked: how hard it pushes off, how many times it jumps,
// how an early release brakes it, and how the world pulls it down. The flight model starts
// from that instead of from a guess, so the first jumps of a run land where they should; what
// the brain then sees the character do still refines it.
void JumpingBrain::Meet(GameObject& character)
{
    // A new character: nothing seen of it yet, every jump of it available.
    haveLast_ = false;
    airPresses_ = 0;
    const Jumper* jumper = character.GetComponent<Jumper>();
    if (!jumper) return;
    jumpsAllowed_ = std::max(1, jumper->NumberOfJumpsAllowed);
    const Rigidbody2D* body = character.GetComponent<Rigidbody2D>();
    if (!body) return;
    const float mass = body->mass > 0 ? body->mass : 1.0f;
    const float pull = -Physics2D::Gravity().y * body->gravityScale;
    if (jumpSamples_ == 0) jumpSpeed_ = jumper->JumpForce / mass;
    if (gravitySamples_ == 0 && pull > 0) gravity_ = pull;
    if (releaseSamples_ == 0 && pull > 0) releaseDecel_ = pull + jumper->JumpReleaseSpeed;
}

void JumpingBrain::Forget()
{
    airPresses_ = 0;
    measureJump_ = false;
    releasedRising_ = false;
    haveLast_ = false;
}

// ============================================================================
// Seeing
// ============================================================================

void JumpingBrain::See(const BotEyes& eyes, float frame)
{
    // Content moves in the frame's update and its bodies follow at the next physics step, so
    // a hazard hurts where it was drawn a frame ago as well as where it is drawn now: about a
    // frame of scroll behind it (a third of a unit at 30 frames a second).
    const float trail = std::max(0.0f, worldSpeed_) * frame;
    if (groundLayer_ < 0) groundLayer_ = eyes.Layer("Ground");
    if (hazardLayer_ < 0) hazardLayer_ = eyes.Layer("Hazards");
    previousBoxes_.swap(boxes_);
    boxes_.clear();
    surface_.clear();
    for (const SeenCollider& s : eyes.Seen()) {
        const bool ground = s.layer == groundLayer_ && !s.trigger;
        const bool hazard = s.layer == hazardLayer_;
        if (!ground && !hazard) continue;
        const Vec3 lo = s.Min(), hi = s.Max();
        SeenBox box{{lo.x, lo.y}, {hi.x + (hazard ? trail : 0.0f), hi.y}, hazard, s.collider};
        if (ground) SeeSurface(s.collider, box);
        boxes_.push_back(box);
    }
    deathY_ = eyes.View().Min().y;
    ceilingY_ = eyes.View().Max().y;
}

bool JumpingBrain::SeeSurface(const Component* collider, SeenBox& box)
{
    const auto* edge = collider ? collider->As<EdgeCollider2D>() : nullptr;
    if (!edge || edge->points.size() < 2) return false;
    line_.clear();
    if (edge->curveSamples > 0)
        SampleSmoothLine(edge->points, edge->curveSamples, line_);
    else
        line_.assign(edge->points.begin(), edge->points.end());
    const Mat4 toWorld = edge->transform().LocalToWorld();
    box.surfaceFirst = static_cast<uint32_t>(surface_.size());
    for (const Vec2& p : line_) {
        const Vec4 w = toWorld * Vec4(p + edge->offset, 0, 1);
        surface_.emplace_back(w.x, w.y);
    }
    box.surfaceCount = static_cast<uint32_t>(line_.size());
    const auto first = surface_.begin() + box.surfaceFirst;
    if (first->x > surface_.back().x) std::reverse(first, surface_.end());
    return true;
}

float JumpingBrain::SurfaceAt(const SeenBox& s, float x) const
{
    if (s.surfaceCount == 0) return s.hi.y;
    const Vec2* p = surface_.data() + s.surfaceFirst;
    const uint32_t n = s.surfaceCount;
    if (x <= p[0].x) return p[0].y;
    if (x >= p[n - 1].x) return p[n - 1].y;
    const Vec2* next = std::lower_bound(p, p + n, x, [](Vec2 a, float v) { return a.x < v; });
    const Vec2 a = *(next - 1), b = *next;
    return b.x > a.x ? a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x) : b.y;
}

const JumpingBrain::SeenBox* JumpingBrain::CurvedFloor(float x, float shift, float& height) const
{
    const SeenBox* best = nullptr;
    for (const SeenBox& s : boxes_) {
        if (s.surfaceCount == 0 || s.lo.x - shift > x || s.hi.x - shift < x) continue;
        const float h = SurfaceAt(s, x + shift);
        if (!best || h > height) {
            best = &s;
            height = h;
        }
    }
    return best;
}

// The scroll speed, as the eye follows the ground from one frame to the next.
void JumpingBrain::MeasureScroll(float dt)
{
    const auto leftwards = [](const SeenBox& before, const SeenBox& now) {
        return before.lo.x - now.lo.x;
    };
    float v = 0;
    if (!MeanShiftSpeed(boxes_, previousBoxes_, leftwards, 3.0f, dt, v)) return;
    worldSpeed_ = worldSpeed_ <= 0 ? v : worldSpeed_ + 0.2f * (v - worldSpeed_);
}

// ============================================================================
// Imagining: the character's next second against the scrolling level
// ============================================================================

JumpingBrain::Outcome JumpingBrain::Imagine(const Body& start, float back, float front,
                                            float height, float delay, float hold) const
{
    constexpr float kStep = 1.0f / 120.0f;
    constexpr float kHorizon = 2.4f;
    const float speed = std::max(0.5f, worldSpeed_);
    const float brake = std::max(0.0f, releaseDecel_ - gravity_);
    const float middle = 0.5f * (back + front);
    Body b = start;
    bool pressed = false, jumped = false;
    Outcome out;
    for (float t = 0; t < kHorizon; t += kStep) {
        const float shift = speed * t;  // the level has moved this far left
        if (!pressed && delay >= 0 && t >= delay) {
            if (b.vy < 0) b.vy = 0;
            b.vy += jumpSpeed_;
            b.grounded = false;
            pressed = jumped = true;
        }
        // Riding a curved ground: carried up while it climbs, off into the air where it falls
        // away faster than the body falls.
        float curveTop = 0;
        const SeenBox* curve = CurvedFloor(middle, shift, curveTop);
        if (b.grounded && curve && std::abs(curveTop - b.y) < 0.15f) {
            float next = 0;
            CurvedFloor(middle, shift + speed * kStep, next);
            const float fallen = b.y + b.vy * kStep - gravity_ * kStep * kStep;
            if (next >= fallen) {
                b.vy = (next - b.y) / kStep;
                b.y = next;
            } else {
                b.grounded = false;
            }
        } else if (b.grounded) {
            bool support = false;
            for (const SeenBox& s : boxes_)
                if (!s.hazard && s.lo.x - shift < front && s.hi.x - shift > back &&
                    std::abs(s.hi.y - b.y) < 0.05f)
                    support = true;
            b.grounded = support;
        }
        if (!b.grounded) {
            float a = -gravity_;
            // A released press brakes the rise until the top.
            if ((pressed && t - delay > hold) || (!pressed && b.braking)) {
                if (b.vy > 0) a -= brake;
            }
            const float vy = b.vy + a * kStep;
            float y = b.y + vy * kStep;
            b.vy = vy;
            float landOn = 0;
            if (const SeenBox* s = CurvedFloor(middle, shift + speed * kStep, landOn);
                s && y <= landOn && vy <= (landOn - curveTop) / kStep + 0.01f) {
                b.vy = (landOn - b.y) / kStep;
                y = landOn;
                b.grounded = true;
                if ((jumped || (delay < 0 && !start.grounded)) && out.landTime == 0) {
                    out.landTime = t;
                    out.footing = (s->hi.x - shift - back) / speed;
                }
            }
            if (vy < 0)
                for (const SeenBox& s : boxes_)
                    if (!s.hazard && s.lo.x - shift < front && s.hi.x - shift > back &&
                        b.y >= s.hi.y - 0.02f && y <= s.hi.y) {
                        y = s.hi.y;
                        b.vy = 0;
                        b.grounded = true;
                        // Coming down without a press refills the jumps as well.
                        if ((jumped || (delay < 0 && !start.grounded)) && out.landTime == 0) {
                            out.landTime = t;
                            out.footing = (s.hi.x - shift - back) / speed;
                        }
                    }
            b.y = y;
        }
        // Death: a hazard touched, a wall run into, or out of the view (a player cannot see
        // what is there, and levels end below and above it).
        const float top = b.y + height;
        for (const SeenBox& s : boxes_) {
            if (s.lo.x - shift >= front || s.hi.x - shift <= back) continue;
            if (s.surfaceCount > 0) continue;  // a curved ground lifts the body, never stops it
            const bool overlap =
                s.hazard ? (s.lo.y < top && s.hi.y > b.y) : (s.lo.y < top && s.hi.y > b.y + 0.08f);
            if (overlap) {
                out.deathTime = t;
                return out;
            }
        }
        if (top < deathY_ || b.y > ceilingY_) {
            out.deathTime = t;
            return out;
        }
        // A safe landing with floor to spare ends the look ahead.
        if (out.landTime > 0 && t - out.landTime > 0.1f) break;
    }
    out.alive = !jumped || out.landTime > 0;
    out.deathTime = kHorizon;
    return out;
}

// Alive beats dead; among the living, more floor after landing (up to a point), then the
// earlier landing; among the dead, the later death.
bool JumpingBrain::Better(const Outcome& a, const Outcome& b) const
{
    if (a.alive != b.alive) return a.alive;
    if (!a.alive) return a.deathTime > b.deathTime;
    const float fa = std::min(a.footing, 0.35f), fb = std::min(b.footing, 0.35f);
    if (std::abs(fa - fb) > 0.02f) return fa > fb;
    return a.landTime < b.landTime;
}

void JumpingBrain::LearnMotion(float dt, bool airborne, bool held)
{
    if (!airborne || dt <= 0 || !haveSpeedSample_) return;
    const float accel = -(verticalSpeed_ - previousSpeed_) / dt;
    if (!(accel > 1 && accel < 400)) return;
    // The first sightings count fully, later ones refine.
    if (!held && verticalSpeed_ < 0 && previousSpeed_ < 0)
        gravity_ +=
            std::max(0.1f, 1.0f / static_cast<float>(++gravitySamples_)) * (accel - gravity_);
    if (!held && verticalSpeed_ > 0 && releasedRising_)
        releaseDecel_ +=
            std::max(0.1f, 1.0f / static_cast<float>(++releaseSamples_)) * (accel - releaseDecel_);
}

// The best press starting after `delay`, judged robustly: a plan must also survive a frame
// more or less of the hold. The push comes some frames after the press while the release brakes
// from about the frame its hold is over, so the push is braked sooner after it than the hold
// lasts: by a thirtieth of a second, as watching the character jump at 30, 60 and 90 frames a
// second bears out (reckoning the release later makes every hop higher in the bot's mind than
// on the screen, and short hops over spikes come down on them).
JumpingBrain::Outcome JumpingBrain::BestPress(const Body& body, float back, float front,
                                              float height, float delay, float frame,
                                              float& bestHold) const
{
    constexpr float kBrakeLead = 1.0f / 30.0f;
    constexpr float kHolds[] = {0.03f, 0.08f, 0.13f, 0.2f, 0.3f, 0.45f, 1.0f};
    Outcome best;
    bool first = true;
    for (float hold : kHolds) {
        const float held = std::max(0.0f, std::ceil(hold / frame - 1e-3f) * frame - kBrakeLead);
        Outcome o = Imagine(body, back, front, height, delay, held);
        if (o.alive) {
            const Outcome longer = Imagine(body, back, front, height, delay, held + frame);
            const Outcome shorter =
                Imagine(body, back, front, height, delay, std::max(0.0f, held - frame));
            if (!longer.alive || !shorter.alive) {
                o.alive = false;
                o.deathTime = std::min(longer.alive ? 9.0f : longer.deathTime,
                                       shorter.alive ? 9.0f : shorter.deathTime);
            }
        }
        if (first || Better(o, best)) {
            best = o;
            bestHold = hold;
            first = false;
        }
    }
    return best;
}

// ============================================================================
// Playing
// ============================================================================

void JumpingBrain::Press(BotHands& hands, float hold, uint64_t frame)
{
    plannedHold_ = hold;
    pressFrame_ = frame;
    measureJump_ = airPresses_ == 0;
    ++airPresses_;
    hands.Count("jumps");
    hands.Hold(BotButton::MainAction, true);
}

void JumpingBrain::Play(const BotView& view, BotHands& hands)
{
    const FrameTime& time = view.time;
    const double now = time.time;
    const bool held = hands.Held(BotButton::MainAction);
    const Box self = view.eyes.CharacterBounds();
    const Vec3 position = view.character.transform().Position();
    // Bodies move in fixed steps, and a frame holds none, one or more of them: motion is
    // measured against the simulated time, not the frame time.
    const double simTime = time.fixedTime;
    bool moved = false;
    float moveSpan = 0;
    if (!haveLast_) {
        lastMoveTime_ = simTime;
        lastPosition_ = position;
        haveSpeedSample_ = false;
        verticalSpeed_ = 0;
    } else if (simTime > lastMoveTime_) {
        moveSpan = static_cast<float>(simTime - lastMoveTime_);
        previousSpeed_ = verticalSpeed_;
        verticalSpeed_ = (position.y - lastPosition_.y) / moveSpan;
        moved = true;
        lastMoveTime_ = simTime;
        lastPosition_ = position;
    }
    haveLast_ = true;

    See(view.eyes, view.frame);
    MeasureScroll(time.deltaTime);
    if (worldSpeed_ <= 0.1f) {
        const LevelManager* level = LevelManager::TryInstance();
        worldSpeed_ = level ? std::max(1.0f, level->Speed) : 5.0f;
    }
    const float feet = self.Min().y, height = self.Size().y;
    const float front = self.Max().x, back = self.Min().x;

    // Standing: a floor top right at the feet, under the body, and no vertical motion.
    bool grounded = false;
    for (const SeenBox& s : boxes_)
        if (!s.hazard && s.surfaceCount == 0 && s.lo.x < front && s.hi.x > back &&
            std::abs(s.hi.y - feet) < 0.1f)
            grounded = std::abs(verticalSpeed_) < 1.5f;
    // On a curved ground the body moves up and down with it.
    if (float top = 0; CurvedFloor(0.5f * (back + front), 0, top) && std::abs(top - feet) < 0.12f)
        grounded = true;
    if (moved) {
        LearnMotion(moveSpan, !grounded, hands.Down(BotButton::MainAction));
        // The speed of the first rise after a press is the jump's push.
        if (measureJump_ && verticalSpeed_ > 2) {
            jumpSpeed_ += std::max(0.3f, 1.0f / static_cast<float>(++jumpSamples_)) *
                          (verticalSpeed_ + gravity_ * moveSpan - jumpSpeed_);
            measureJump_ = false;
        }
        haveSpeedSample_ = true;
    }
    // Not moving up or down for a while is standing too, on whatever it is.
    if (std::abs(verticalSpeed_) > 0.05f || !haveSpeedSample_) stillSince_ = now;
    if ((grounded || now - stillSince_ > 0.25) && !held) {
        airPresses_ = 0;
        releasedRising_ = false;
    }

    // Letting go when the planned press is over, or at the top.
    if (held) {
        // Slow hands press later than the brain decides: the hold counts from then.
        const double heldFor = now - hands.ChangedAt(BotButton::MainAction) - view.lead;
        if (heldFor >= plannedHold_ || (heldFor > 0.1 && verticalSpeed_ <= 0)) {
            hands.Hold(BotButton::MainAction, false);
            // The press reached the character in the frame after it and pushes it from the
            // physics of the frame after that: a release before then (a short hop at a low
            // frame rate) brakes a rise the eye has not seen yet.
            // Slow hands let go later, when the rise may be over.
            const bool pushUnseen = time.frameCount <= pressFrame_ + 1;
            releasedRising_ = verticalSpeed_ - gravity_ * view.lead > 0 || pushUnseen;
        }
        return;
    }
    if (airPresses_ >= jumpsAllowed_) return;

    // A press reaches the character in the next frame's update, after that frame's physics,
    // so the push moves it from the frame after: two frames from now.
    // So much later again for hands that are slow.
    const float lag = view.frame;
    const float pushAt = 2 * lag + view.lead;
    // The character stands where the last physics step left it, the level where this frame's
    // update moved it: bring the character up to the frame's time first.
    Body body{feet, verticalSpeed_, grounded, releasedRising_ && verticalSpeed_ > 0};
    const float behind = static_cast<float>(std::max(0.0, time.time - time.fixedTime));
    if (!grounded && behind > 0) {
        body.y += body.vy * behind - 0.5f * gravity_ * behind * behind;
        body.vy -= gravity_ * behind;
    }
    const Outcome idle = Imagine(body, back, front, height, -1, 0);
    // Trouble still far off is met later, when it is close and better seen.
    if (idle.alive || (grounded && idle.deathTime > 0.7f)) return;
    float bestHold = 1.0f;
    const Outcome best = BestPress(body, back, front, height, pushAt, lag, bestHold);
    // Jumping a little later works as well: wait, as a player waits for the edge.
    float laterHold = 1.0f;
    const Outcome later =
        BestPress(body, back, front, height, pushAt + def_.reactionTime, lag, laterHold);
    if (later.alive && later.footing >= std::min(best.footing, 0.2f) - 0.01f) return;
    // With no jump that lands yet, wait for the last moment (more of the level comes into
    // view); then the high one, which keeps the air jump useful longest.
    if (!best.alive && grounded && idle.deathTime > pushAt + 0.12f) return;
    if (!best.alive && airPresses_ == 0) bestHold = 1.0f;
    // In the air a jump that only hastens the end is kept for later.
    if (!grounded && !best.alive && best.deathTime <= idle.deathTime + 0.05f) return;
    Press(hands, bestHold, time.frameCount);
}

}  // namespace nr
