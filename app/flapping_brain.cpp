#include "app/flapping_brain.h"

#include <algorithm>

#include "characters/flappy.h"
#include "engine/core/frame_time.h"
#include "engine/core/game_object.h"
#include "engine/physics2d/physics2d.h"
#include "engine/render/animator.h"

namespace nr {

FlappingBrain::FlappingBrain(const FlappingBrainDef& def) : def_(def)
{
    hazards_.reserve(64);
    gaps_.reserve(64);
    free_.reserve(16);
    livePrey_.reserve(32);
    seenLive_.reserve(32);
}

// A player knows the flyer they picked: how hard a flap lifts it, how often it may flap and how
// the world pulls it down.
void FlappingBrain::Meet(GameObject& character)
{
    haveLast_ = false;
    const Flappy* flappy = character.GetComponent<Flappy>();
    if (!flappy) return;
    flapSpeed_ = std::max(0.5f, flappy->FlapForce.y);
    cooldown_ = flappy->CooldownBetweenFlaps;
    if (const Rigidbody2D* body = character.GetComponent<Rigidbody2D>()) {
        const float pull = -Physics2D::Gravity().y * body->gravityScale;
        if (pull > 0) gravity_ = pull;
    }
}

void FlappingBrain::Forget()
{
    haveLast_ = false;
    livePrey_.clear();
}

// ============================================================================
// Aiming
// ============================================================================

float FlappingBrain::Aim(const Span& band, const std::vector<Span>& gaps, float arc,
                         float halfHeight, float margin)
{
    // Where the middle of the arc may be for the whole arc and body to stay inside a span.
    const float reach = arc * 0.5f + halfHeight + margin;
    auto safe = [reach](const Span& s) {
        const Span inner{s.lo + reach, s.hi - reach};
        if (inner.lo <= inner.hi) return inner;
        return Span{s.Middle(), s.Middle()};  // too narrow for the arc: its middle is best
    };
    Span corridor = safe(band);
    for (const Span& gap : gaps) {
        const Span s = safe(gap);
        const Span shared{std::max(corridor.lo, s.lo), std::min(corridor.hi, s.hi)};
        if (shared.lo > shared.hi) {
            // This gap does not line up with the ones before it: fly through those as close
            // to it as they allow.
            return std::clamp(s.Middle(), corridor.lo, corridor.hi);
        }
        corridor = shared;
    }
    return corridor.Middle();
}

FlappingBrain::Span FlappingBrain::GapAt(const Hazard& column)
{
    // The band less every hazard across this stretch of it; the widest piece left is the gap.
    std::vector<Span>& pieces = free_;
    pieces.clear();
    pieces.push_back(band_);
    for (const Hazard& h : hazards_) {
        if (h.right < column.left || h.left > column.right) continue;
        const size_t count = pieces.size();
        for (size_t i = 0; i < count; ++i) {
            const Span p = pieces[i];
            if (h.hi <= p.lo || h.lo >= p.hi) continue;
            pieces[i] = {p.lo, std::max(p.lo, h.lo)};
            if (h.hi < p.hi) pieces.push_back({h.hi, p.hi});
        }
    }
    Span widest{band_.Middle(), band_.Middle()};
    for (const Span& p : pieces)
        if (p.Size() > widest.Size()) widest = p;
    return widest;
}

// ============================================================================
// Seeing
// ============================================================================

void FlappingBrain::See(const BotView& view)
{
    const BotEyes& eyes = view.eyes;
    if (hazardLayer_ < 0) hazardLayer_ = eyes.Layer("Hazards");
    const Box self = eyes.CharacterBounds();
    const float x = self.center.x, y = self.center.y;
    const float back = self.Min().x, front = self.Max().x;

    band_ = {eyes.View().Min().y, eyes.View().Max().y};
    hazards_.clear();
    for (const SeenCollider& s : eyes.Seen()) {
        if (s.object == &view.character) continue;
        const Vec3 lo = s.Min(), hi = s.Max();
        if (s.layer == hazardLayer_) {
            if (hi.x + def_.sideMargin < back || lo.x > front + def_.lookAhead) continue;
            hazards_.push_back({lo.x, hi.x + def_.sideMargin, lo.y, hi.y});
            continue;
        }
        // Solid things over or under the character are the edges of its band.
        if (s.trigger || lo.x > x || hi.x < x) continue;
        if (s.box.center.y < y)
            band_.lo = std::max(band_.lo, hi.y);
        else
            band_.hi = std::min(band_.hi, lo.y);
    }
    std::sort(hazards_.begin(), hazards_.end(),
              [](const Hazard& a, const Hazard& b) { return a.left < b.left; });
    gaps_.clear();
    for (const Hazard& h : hazards_)
        gaps_.push_back(GapAt(h));
}

// Prey shows when it is done for (a killed fish turns belly up and sinks): only live prey counts.
bool FlappingBrain::SeePrey(const BotView& view, float& preyY, float& preyAheadBy) const
{
    const Box self = view.eyes.CharacterBounds();
    const float x = self.center.x;
    bool found = false;
    for (const SeenCollider& s : view.eyes.Seen()) {
        if (!s.object || !s.object->CompareTag(def_.preyTag)) continue;
        const Animator* look = s.object->GetComponent<Animator>();
        if (look && look->GetBool("isFishDead")) continue;
        const float ahead = s.Min().x - x;
        if (s.Max().x < x || ahead > def_.preyAhead) continue;
        if (found && ahead >= preyAheadBy) continue;
        found = true;
        preyY = s.box.center.y;
        preyAheadBy = ahead;
    }
    return found;
}

void FlappingBrain::CountKills(const BotView& view, BotHands& hands)
{
    seenLive_.clear();
    for (const SeenCollider& s : view.eyes.Seen()) {
        if (!s.object || !s.object->CompareTag(def_.preyTag)) continue;
        const Animator* look = s.object->GetComponent<Animator>();
        const bool dead = look && look->GetBool("isFishDead");
        if (!dead) {
            seenLive_.push_back(s.object);
            continue;
        }
        if (std::find(livePrey_.begin(), livePrey_.end(), s.object) != livePrey_.end())
            hands.Count(def_.preyKills);
    }
    livePrey_.swap(seenLive_);
}

// The body moves in fixed steps, and a frame holds none, one or more of them: its speed is
// measured against the simulated time, not the frame time.
void FlappingBrain::Measure(const BotView& view)
{
    const double simTime = view.time.fixedTime;
    y_ = view.eyes.CharacterBounds().center.y;
    if (!haveLast_) {
        vy_ = 0;
        lastY_ = y_;
        lastMoveTime_ = simTime;
        haveLast_ = true;
        return;
    }
    if (simTime <= lastMoveTime_) return;
    vy_ = (y_ - lastY_) / static_cast<float>(simTime - lastMoveTime_);
    lastY_ = y_;
    lastMoveTime_ = simTime;
}

// ============================================================================
// Flapping
// ============================================================================

void FlappingBrain::Play(const BotView& view, BotHands& hands)
{
    Measure(view);
    See(view);
    CountKills(view, hands);
    const float arc = flapSpeed_ * flapSpeed_ / (2 * gravity_);
    const float halfHeight = view.eyes.CharacterBounds().extents.y;
    aim_ = Aim(band_, gaps_, arc, halfHeight, def_.edgeMargin);

    // Prey draws the aim when no hazard stands in the way before it, as far as the band allows.
    float preyY = 0, preyAheadBy = 0;
    hunting_ = SeePrey(view, preyY, preyAheadBy);
    const float reach = arc * 0.5f + halfHeight + def_.edgeMargin;
    if (hunting_) {
        const bool clear =
            hazards_.empty() || hazards_.front().left - view.eyes.CharacterBounds().center.x >
                                    preyAheadBy + def_.flameReachTo;
        const float lo = band_.lo + reach + def_.huntFloor, hi = band_.hi - reach;
        if (clear && lo <= hi)
            aim_ = std::clamp(preyY + arc * 0.25f, lo, hi);
        else
            hunting_ = false;
    }

    if (hands.Held(BotButton::MainAction)) {
        hands.Hold(BotButton::MainAction, false);
        return;
    }
    if (!view.playing) return;
    const FrameTime& time = view.time;
    if (time.time - lastFlapAt_ < cooldown_) return;
    // A press now lifts the body at the next frame's update; one at the next chance a frame
    // later. Flapping when the sink through the bottom of the arc falls half way between the
    // two keeps the arc where it belongs at any frame rate.
    // Slow hands flap so much later: the sink is judged for then.
    const float dt = std::max(view.frame, 1e-4f);
    const float ahead = static_cast<float>(time.time - time.fixedTime) + 1.5f * dt + view.lead;
    const float coming = y_ + vy_ * ahead - 0.5f * gravity_ * ahead * ahead;
    const bool sinking = vy_ < 0.5f * flapSpeed_;
    // Prey in the flame's reach: a flap now lights the flame through it, while the arc it
    // starts still clears the top of the band.
    const bool burn = hunting_ && sinking && preyAheadBy >= def_.flameReachFrom &&
                      preyAheadBy <= def_.flameReachTo && preyY >= y_ - def_.flameBelow &&
                      preyY <= y_ + def_.flameAbove && y_ + arc + halfHeight < band_.hi;
    if (!burn && (!sinking || coming >= aim_ - arc * 0.5f)) return;
    hands.Hold(BotButton::MainAction, true);
    hands.Count("flaps");
    lastFlapAt_ = time.time;
}

}  // namespace nr
