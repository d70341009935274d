#include "app/steering_brain.h"

#include <algorithm>
#include <cmath>

#include "characters/free_left_to_right_movement.h"
#include "engine/core/frame_time.h"
#include "engine/core/game_object.h"

namespace nr {

namespace {
// Slow hands count on so much less of the character's speed, per second of delay, and keep
// so much more room from hazards, per second of delay and unit a second of speed.
constexpr float kLateShare = 6;
constexpr float kLateMargin = 0.1f;
}  // namespace

SteeringBrain::SteeringBrain(const SteeringBrainDef& def) : def_(def)
{
    seen_.reserve(128);
    seenBefore_.reserve(128);
}

// A player knows how fast their character slides, how long it glides on after a release and
// how far the cliffs let it go.
void SteeringBrain::Meet(GameObject& character)
{
    haveLast_ = false;
    haveRange_ = false;
    lowestY_ = 1e9f;
    highestY_ = -1e9f;
    topAt_ = bottomAt_ = -1;
    verticalSpeed_ = 0;
    if (const auto* mover = character.GetComponent<FreeLeftToRightMovement>()) {
        moveSpeed_ = std::max(0.1f, mover->MoveSpeed);
        glide_ = std::max(0.0f, mover->MovementInertia);
    }
}

void SteeringBrain::Forget()
{
    haveLast_ = false;
}

// ============================================================================
// Seeing
// ============================================================================

void SteeringBrain::See(const BotEyes& eyes)
{
    if (hazardLayer_ < 0) hazardLayer_ = eyes.Layer("Hazards");
    seenBefore_.swap(seen_);
    seen_.clear();
    for (const SeenCollider& s : eyes.Seen()) {
        if (s.layer != hazardLayer_) continue;
        const Vec3 lo = s.Min(), hi = s.Max();
        seen_.push_back({{lo.x, lo.y}, {hi.x, hi.y}, s.collider});
    }
}

// How fast the hazards come down, as the eye follows them from one frame to the next.
void SteeringBrain::MeasureFall(float dt)
{
    if (dt <= 0) return;
    float sum = 0;
    int count = 0;
    for (const Seen& now : seen_)
        for (const Seen& before : seenBefore_)
            if (before.collider == now.collider) {
                const float shift = before.lo.y - now.lo.y;
                if (shift >= 0 && shift < 3.0f) {
                    sum += shift / dt;
                    ++count;
                }
                break;
            }
    if (count == 0) return;
    const float v = sum / static_cast<float>(count);
    fallSpeed_ = fallSpeed_ <= 0 ? v : fallSpeed_ + 0.2f * (v - fallSpeed_);
}

// ============================================================================
// Planning: which lateral positions are blocked when, and the best way through
// ============================================================================

// ============================================================================
// The bob
// ============================================================================

void SteeringBrain::FollowBob(float y, float dt, double now)
{
    lowestY_ = std::min(lowestY_, y);
    highestY_ = std::max(highestY_, y);
    if (dt <= 0) return;
    const float vy = (y - lastY_) / dt;
    // A turn of the bob: the last height was its top or its bottom.
    if (verticalSpeed_ > 0 && vy <= 0) {
        topY_ = lastY_;
        topAt_ = now - dt;
    } else if (verticalSpeed_ < 0 && vy >= 0) {
        bottomY_ = lastY_;
        bottomAt_ = now - dt;
    }
    verticalSpeed_ = vy;
}

float SteeringBrain::HeightIn(float seconds, float y) const
{
    const float half = static_cast<float>(std::abs(topAt_ - bottomAt_));
    const float amplitude = 0.5f * (topY_ - bottomY_);
    if (topAt_ < 0 || bottomAt_ < 0 || half < 0.05f || amplitude < 0.01f) return y;
    constexpr float kPi = 3.14159265f;
    const float centre = 0.5f * (topY_ + bottomY_);
    const float omega = kPi / half;
    float phase = std::asin(std::clamp((y - centre) / amplitude, -1.0f, 1.0f));
    if (verticalSpeed_ < 0) phase = kPi - phase;
    return centre + amplitude * std::sin(phase + omega * seconds);
}

// ============================================================================
// Planning: which lateral positions are blocked when, and the best way through
// ============================================================================

void SteeringBrain::MarkBlocked(float y, float halfHeight, float frame)
{
    // The character's band at each instant: where its bob takes it once the bob is known,
    // the whole of the bob seen so far before.
    const bool known = topAt_ >= 0 && bottomAt_ >= 0;
    float bandLo = 1e9f;
    for (int32_t i = 0; i < instants_; ++i) {
        const float h = HeightIn(def_.step * static_cast<float>(i), y);
        Vec2 row =
            known ? Vec2(h - halfHeight - 0.1f, h + halfHeight + 0.1f)
                  : Vec2(std::min(lowestY_, y) - halfHeight, std::max(highestY_, y) + halfHeight);
        rows_[static_cast<size_t>(i)] = row;
        bandLo = std::min(bandLo, row.x);
    }
    std::fill(blocked_.begin(), blocked_.end(), uint8_t{0});
    // A hazard hurts where it was drawn a frame ago as well as where it is drawn now: its body
    // follows at the next physics step.
    const float trail = fallSpeed_ * frame;
    const float halfWidth = characterHalfWidth_ + margin_;
    // Now is where the character already is: only the instants ahead can be steered round, and a
    // margin brushed now must not make it give up.
    for (const Seen& s : seen_) {
        const int32_t first = std::max<int32_t>(
            0, static_cast<int32_t>(std::ceil((s.lo.x - halfWidth - minX_) / def_.cell)));
        const int32_t last = std::min<int32_t>(
            cells_ - 1, static_cast<int32_t>(std::floor((s.hi.x + halfWidth - minX_) / def_.cell)));
        if (first > last) continue;
        for (int32_t i = 1; i < instants_; ++i) {
            const float drop = fallSpeed_ * def_.step * static_cast<float>(i);
            const float lo = s.lo.y - drop - margin_, hi = s.hi.y - drop + trail + margin_;
            if (hi < bandLo) break;  // past the character for good
            const Vec2 row = rows_[static_cast<size_t>(i)];
            if (hi < row.x || lo > row.y) continue;
            uint8_t* cells = &blocked_[static_cast<size_t>(i * cells_)];
            std::fill(cells + first, cells + last + 1, uint8_t{1});
        }
    }
}

// More instants alive first, then less cost.
bool SteeringBrain::Better(const Way& a, const Way& b)
{
    if (a.survives != b.survives) return a.survives > b.survives;
    return a.cost < b.cost;
}

void SteeringBrain::Plan()
{
    const int32_t reach = std::max<int32_t>(
        1, static_cast<int32_t>(speedShare_ * moveSpeed_ * def_.step / def_.cell));
    const float centre = 0.5f * (minX_ + maxX_);
    // The middle leaves the most ways out of whatever comes next.
    auto centreCost = [&](int32_t c) {
        return 0.02f * std::abs(minX_ + def_.cell * static_cast<float>(c) - centre);
    };
    const int32_t last = instants_ - 1;
    for (int32_t c = 0; c < cells_; ++c) {
        const size_t k = static_cast<size_t>(last * cells_ + c);
        ways_[k] = blocked_[k] ? Way{0, 0} : Way{1, centreCost(c)};
        next_[k] = c;
    }
    for (int32_t i = last - 1; i >= 0; --i)
        for (int32_t c = 0; c < cells_; ++c) {
            const size_t k = static_cast<size_t>(i * cells_ + c);
            next_[k] = c;
            if (blocked_[k]) {
                ways_[k] = {0, 0};
                continue;
            }
            Way best{-1, 0};
            for (int32_t n = std::max(0, c - reach); n <= std::min(cells_ - 1, c + reach); ++n) {
                const Way& on = ways_[static_cast<size_t>((i + 1) * cells_ + n)];
                const Way way{
                    on.survives + 1,
                    on.cost + def_.cell * static_cast<float>(std::abs(n - c)) + centreCost(c)};
                if (best.survives < 0 || Better(way, best)) {
                    best = way;
                    next_[k] = n;
                }
            }
            ways_[k] = best;
        }
}

// ============================================================================
// Steering
// ============================================================================

// The game follows the brain's holds of the last `lead` seconds over the next ones: where they
// take the character, its glide included, and how fast it then goes.
void SteeringBrain::Foresee(const BotHands& hands, double now, float lead, float frame, float& x,
                            float& vx) const
{
    const float step = std::max(frame, 1e-3f);
    const float follow = glide_ > 0 ? 1.0f - std::exp(-step / glide_) : 1.0f;
    for (float t = lead; t > 0; t -= step) {
        const double then = now - static_cast<double>(t);
        const float wanted =
            moveSpeed_ * (static_cast<float>(hands.HeldAt(BotButton::Right, then)) -
                          static_cast<float>(hands.HeldAt(BotButton::Left, then)));
        vx += (wanted - vx) * follow;
        x += vx * std::min(step, t);
    }
    x = std::clamp(x, minX_, maxX_);
}

void SteeringBrain::Steer(const BotView& view, BotHands& hands, float target, float x, float vx)
{
    // Where the character comes to rest if let go now.
    const float rest = x + vx * glide_;
    const float tolerance = std::max(0.5f * def_.cell, 0.5f * moveSpeed_ * view.frame);
    const bool right = rest < target - tolerance;
    const bool left = rest > target + tolerance;
    if (right && !hands.Held(BotButton::Right)) hands.Count("steers");
    if (left && !hands.Held(BotButton::Left)) hands.Count("steers");
    // One direction at a time: the one pressed last would win anyway.
    hands.Hold(right ? BotButton::Left : BotButton::Right, false);
    hands.Hold(BotButton::Right, right);
    hands.Hold(BotButton::Left, left);
}

void SteeringBrain::Play(const BotView& view, BotHands& hands)
{
    const FrameTime& time = view.time;
    const BotEyes& eyes = view.eyes;
    See(eyes);
    const Box body = eyes.CharacterBounds();
    const float x = body.center.x, y = body.center.y;
    characterHalfWidth_ = body.extents.x;

    float dt = 0;
    if (haveLast_) {
        dt = static_cast<float>(time.time - lastTime_);
        if (dt > 0) sideSpeed_ = (x - lastX_) / dt;
    } else {
        sideSpeed_ = 0;
    }
    haveLast_ = true;
    lastX_ = x;
    lastTime_ = time.time;
    MeasureFall(dt);
    FollowBob(y, dt, time.time);
    lastY_ = y;

    if (!view.playing) {
        hands.Hold(BotButton::Left, false);
        hands.Hold(BotButton::Right, false);
        return;
    }
    if (!haveRange_) {
        if (const auto* mover = view.character.GetComponent<FreeLeftToRightMovement>()) {
            minX_ = mover->MinBound();
            maxX_ = mover->MaxBound();
        }
        // Without a range of its own the character goes as far as the view shows.
        if (!std::isfinite(minX_) || !std::isfinite(maxX_) || maxX_ <= minX_) {
            minX_ = eyes.View().Min().x + body.extents.x;
            maxX_ = eyes.View().Max().x - body.extents.x;
        }
        cells_ = std::max<int32_t>(1, static_cast<int32_t>((maxX_ - minX_) / def_.cell) + 1);
        instants_ = std::max<int32_t>(2, static_cast<int32_t>(def_.horizon / def_.step) + 1);
        const size_t n = static_cast<size_t>(cells_ * instants_);
        blocked_.assign(n, 0);
        ways_.assign(n, Way{});
        next_.assign(n, 0);
        rows_.assign(static_cast<size_t>(instants_), Vec2(0));
        haveRange_ = true;
    }

    // Slow hands are late by a spread as well: they plan on less speed than there is, so a
    // dodge starts early enough to be made late.
    speedShare_ = def_.speedShare / (1 + kLateShare * view.lead);
    margin_ = def_.margin + kLateMargin * view.lead * moveSpeed_;
    MarkBlocked(y, body.extents.y, view.frame);
    // Slow hands steer from where the character will be by the time they act, and the plan's
    // instants before then are past changing.
    float soonX = x, soonSpeed = sideSpeed_;
    if (view.lead > 0) Foresee(hands, view.time.time, view.lead, view.frame, soonX, soonSpeed);
    const int32_t from = std::clamp<int32_t>(
        static_cast<int32_t>(std::lround(view.lead / def_.step)), 0, instants_ - 1);
    const int32_t start =
        std::clamp(static_cast<int32_t>(std::lround((soonX - minX_) / def_.cell)), 0, cells_ - 1);
    Plan();

    // Where the plan wants the character a few instants from then.
    int32_t cell = start;
    const int32_t until = std::min(instants_ - 1, 2 * from + 2);
    for (int32_t i = from; i < until; ++i)
        cell = next_[static_cast<size_t>(i * cells_ + cell)];
    Steer(view, hands, minX_ + def_.cell * static_cast<float>(cell), soonX, soonSpeed);
}

}  // namespace nr
