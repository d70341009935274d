#include "app/boosting_brain.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "characters/rocket.h"
#include "engine/core/frame_time.h"
#include "engine/core/game_object.h"
#include "engine/physics2d/physics2d.h"

namespace nr {

namespace {
// Seconds a tap on the title may stay down without starting the run before it is tried again.
constexpr double kRetapAfter = 0.6;
}  // namespace

BoostingBrain::BoostingBrain(const BoostingBrainDef& def) : def_(def) {}

// A player knows how the rocket they fly climbs and falls: that is what slow hands reckon
// with, as they judge where it will be when the press comes.
void BoostingBrain::Meet(GameObject& character)
{
    Forget();
    const Rocket* rocket = character.GetComponent<Rocket>();
    const Rigidbody2D* body = character.GetComponent<Rigidbody2D>();
    if (!rocket || !body) return;
    const float mass = body->mass > 0 ? body->mass : 1.0f;
    fall_ = -Physics2D::Gravity().y * body->gravityScale;
    climb_ = rocket->FlyForce / mass - fall_;
    topSpeed_ = rocket->MaximumVelocity;
}

// A press held from before (the tap that started this life went to the level, not to the
// character) must come up, or the character would never feel the next one.
void BoostingBrain::Forget()
{
    haveLast_ = false;
    waitingSince_ = -1;
    letGo_ = true;
}

// ============================================================================
// Seeing
// ============================================================================

// The walls scroll by at the level's speed: how far a wall seen last frame has moved.
void BoostingBrain::MeasureScroll(const BotEyes& eyes, float dt)
{
    if (dt <= 0) return;
    for (const SeenCollider& seen : eyes.Seen()) {
        if (seen.layer != hazardLayer_) continue;
        const SeenCollider* before = eyes.FindBefore(seen.collider);
        if (!before) continue;
        const float moved = before->box.center.x - seen.box.center.x;
        if (moved <= 0) continue;
        worldSpeed_ = moved / dt;
        return;
    }
}

bool BoostingBrain::PassageMiddle(const BotEyes& eyes, float y, float x0, float x1,
                                  float& middle) const
{
    float floor = -std::numeric_limits<float>::infinity();
    float ceiling = std::numeric_limits<float>::infinity();
    for (const SeenCollider& seen : eyes.Seen()) {
        if (seen.layer != hazardLayer_) continue;
        if (seen.Max().x < x0 || seen.Min().x > x1) continue;
        // A wall whose middle is below the character holds the floor up, one above it hangs
        // the ceiling down; the walls are far taller than the passage.
        if (seen.box.center.y < y)
            floor = std::max(floor, seen.Max().y);
        else
            ceiling = std::min(ceiling, seen.Min().y);
    }
    if (!std::isfinite(floor) || !std::isfinite(ceiling)) return false;
    middle = (floor + ceiling) * 0.5f;
    return true;
}

bool BoostingBrain::RingAhead(const BotEyes& eyes, float x0, float x1, float& ringY) const
{
    for (const SeenCollider& seen : eyes.Seen()) {
        if (seen.layer != pickableLayer_ || !seen.trigger) continue;
        if (seen.box.center.x < x0 || seen.box.center.x > x1) continue;
        ringY = seen.box.center.y;
        return true;
    }
    return false;
}

// The game follows the brain's holds of the last `lead` seconds over the next ones: the height
// and speed they leave the rocket with.
void BoostingBrain::Foresee(const BotHands& hands, double now, float lead, float frame, float& y,
                            float& vy) const
{
    const float step = std::max(frame, 1e-3f);
    for (float t = lead; t > 0; t -= step) {
        const float dt = std::min(step, t);
        const bool held = hands.HeldAt(BotButton::MainAction, now - static_cast<double>(t));
        vy = std::clamp(vy + (held ? climb_ : -fall_) * dt, -topSpeed_, topSpeed_);
        y += vy * dt;
    }
}

// ============================================================================
// Playing
// ============================================================================

void BoostingBrain::Play(const BotView& view, BotHands& hands)
{
    const BotEyes& eyes = view.eyes;
    if (hazardLayer_ < 0) hazardLayer_ = eyes.Layer("Hazards");
    if (pickableLayer_ < 0) pickableLayer_ = eyes.Layer("Pickables");
    const float dt = view.time.deltaTime;
    const Box& self = eyes.CharacterBounds();
    const float y = self.center.y;
    if (letGo_) {
        hands.Hold(BotButton::MainAction, false);
        letGo_ = false;
        return;
    }

    if (!view.playing) {
        // The title screen: a player reads it, then taps to fly (the tap already boosts).
        if (waitingSince_ < 0) waitingSince_ = view.time.time;
        if (view.time.time - waitingSince_ < def_.startDelay) return;
        if (!hands.Held(BotButton::MainAction)) {
            hands.Hold(BotButton::MainAction, true);
            hands.Count("boosts");
        } else if (view.time.time - hands.ChangedAt(BotButton::MainAction) > kRetapAfter) {
            // The tap did not take (slow hands missed it): up again, and another one.
            hands.Hold(BotButton::MainAction, false);
            waitingSince_ = view.time.time;
        }
        return;
    }

    MeasureScroll(eyes, dt);
    if (haveLast_ && dt > 0) verticalSpeed_ = (y - lastY_) / dt;
    lastY_ = y;
    haveLast_ = true;

    // Aim at the passage a short time ahead, and at the ring when one hangs there; slow hands
    // aim so much further ahead, and judge the height the racer will have by the time they act.
    const float ahead = self.center.x + worldSpeed_ * (def_.lookAhead + view.lead);
    const float half = self.extents.x + 0.5f;
    float middle = y;
    if (!PassageMiddle(eyes, y, ahead - half, ahead + half, middle))
        PassageMiddle(eyes, y, self.Min().x, self.Max().x, middle);
    float ring = 0;
    if (RingAhead(eyes, self.Max().x, ahead + 2 * half, ring)) middle = ring;
    target_ = middle;

    // Bang-bang on a spring: hold while the wanted acceleration is clearly upward, let go while
    // it is clearly downward, keep the button as it is in between.
    float soon = y, soonSpeed = verticalSpeed_;
    if (view.lead > 0) Foresee(hands, view.time.time, view.lead, view.frame, soon, soonSpeed);
    const float wanted = def_.stiffness * (target_ - soon) - def_.damping * soonSpeed;
    const bool held = hands.Held(BotButton::MainAction);
    if (!held && wanted > def_.hysteresis) {
        hands.Hold(BotButton::MainAction, true);
        hands.Count("boosts");
    } else if (held && wanted < -def_.hysteresis) {
        hands.Hold(BotButton::MainAction, false);
    }
}

}  // namespace nr
