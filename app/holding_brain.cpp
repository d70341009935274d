/*
 * Steers a sideways-sliding character through rows of hazards by choosing, once a frame, whether
 * to hold left, right or neither. Play measures the character's sideways speed, lets See rebuild
 * the lists of hazards and coins, has ChooseAim turn them into a target x, and changes the buttons
 * only when the wanted direction changes. See must run before ChooseAim, which reads the faces,
 * walls and track speed it stores. Those walls and that speed persist from frame to frame, while
 * the hazard and coin lists are rebuilt each time.
 */
#include "app/holding_brain.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/frame_time.h"
#include "engine/core/game_object.h"

namespace nr {

namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();
}  // namespace

HoldingBrain::HoldingBrain(const HoldingBrainDef& def) : def_(def)
{
    hazards_.reserve(128);
    coinsX_.reserve(128);
    coinsZ_.reserve(128);
    blocked_.reserve(32);
    free_.reserve(32);
    blockedNext_.reserve(32);
    freeNext_.reserve(32);
}

void HoldingBrain::Meet(GameObject& character)
{
    aim_ = character.transform().Position().x;
    Forget();
}

// Drops only the motion and the held direction; what was learnt of the track's sides and speed
// stays.
void HoldingBrain::Forget()
{
    haveLast_ = false;
    velocity_ = 0;
    held_ = 0;
}

// ============================================================================
// Gaps
// ============================================================================

void HoldingBrain::FreeSpans(std::vector<Span>& blocked, float lo, float hi, float half,
                             float margin, std::vector<Span>& out)
{
    out.clear();
    // The spans put out are places for the body's centre, so both the track's sides and the
    // blocked spans give up this much. With half 0.45 and margin 0.3 it is 0.75: a track from -3
    // to 3 blocked from -1 to 1 leaves -2.25 to -1.75 and 1.75 to 2.25.
    const float reach = half + margin;
    float from = lo + reach;
    const float to = hi - reach;
    // Blocked spans sorted by their left side: the free ones lie between them.
    std::sort(blocked.begin(), blocked.end(),
              [](const Span& a, const Span& b) { return a.lo < b.lo; });
    for (const Span& b : blocked) {
        const float a0 = b.lo - reach, a1 = b.hi + reach;
        if (a0 > from) out.push_back({from, std::min(a0, to)});
        // Blocked spans may overlap or nest, so a short one inside a long one must not pull the
        // start back.
        from = std::max(from, a1);
        if (from >= to) break;
    }
    if (from < to) out.push_back({from, to});
    // When the track is narrower than the body with its margins, `to` lies below `from` and the
    // loop can add an inverted span.
    std::erase_if(out, [](const Span& s) { return s.hi <= s.lo; });
}

bool HoldingBrain::NearestIn(const std::vector<Span>& spans, float x, float& point, float inset)
{
    float best = kInf;
    for (const Span& s : spans) {
        // Capped at half the span so that the clamp's bounds never cross: a span 1 wide with inset
        // 0.7 uses 0.5, its middle.
        const float in = std::min(inset, 0.5f * (s.hi - s.lo));
        const float p = std::clamp(x, s.lo + in, s.hi - in);
        if (std::abs(p - x) < best) {
            best = std::abs(p - x);
            point = p;
        }
    }
    return best < kInf;
}

// ============================================================================
// Seeing
// ============================================================================

void HoldingBrain::See(const BotView& view)
{
    const BotEyes& eyes = view.eyes;
    const Box self = eyes.CharacterBounds();
    back_ = self.Min().z;
    front_ = self.Max().z;
    if (self.extents.x > 0.05f) half_ = self.extents.x;
    const float x = self.center.x;

    const int hazards = eyes.Layer("Hazards");
    const int pickables = eyes.Layer("Pickables");
    const int player = eyes.Layer("Player");
    const float dt = view.time.deltaTime;
    hazards_.clear();
    coinsX_.clear();
    coinsZ_.clear();
    for (const SeenCollider& s : eyes.Seen()) {
        if (!s.in3D || s.layer == player) continue;
        // A solid wall beside the character is a side of the track.
        if (!s.trigger && s.Min().z <= front_ && s.Max().z >= back_) {
            if (s.Min().x >= x) right_ = std::min(right_, s.Min().x);
            if (s.Max().x <= x) left_ = std::max(left_, s.Max().x);
            continue;
        }
        if (s.layer != hazards && s.layer != pickables) continue;
        // The track brings them at its speed.
        if (dt > 0)
            if (const SeenCollider* before = eyes.FindBefore(s.collider))
                LearnSpeed((before->box.center.z - s.box.center.z) / dt, trackSpeed_,
                           speedSamples_);
        // Tested against the back face, so a hazard still beside the character goes on counting
        // until it is fully behind.
        if (s.Max().z < back_) continue;  // passed
        if (s.layer == hazards) {
            hazards_.push_back({s.Min().z, s.Max().z, s.Min().x, s.Max().x});
            seenLo_ = std::min(seenLo_, s.Min().x);
            seenHi_ = std::max(seenHi_, s.Max().x);
        } else {
            coinsX_.push_back(s.box.center.x);
            coinsZ_.push_back(s.box.center.z);
        }
    }
}

// Works in two passes because the hazards are unsorted: the first finds the row's near side, the
// second collects what starts within rowDepth of it. With near sides at 10, 11.5 and 12 and a
// depth of 1.6, the row takes the first two.
float HoldingBrain::NextRow(float fromZ, std::vector<Span>& blocked) const
{
    blocked.clear();
    float nearest = kInf;
    for (const Hazard& h : hazards_)
        if (h.farZ >= fromZ) nearest = std::min(nearest, h.nearZ);
    if (nearest == kInf) return kInf;
    for (const Hazard& h : hazards_)
        if (h.farZ >= fromZ && h.nearZ <= nearest + def_.rowDepth) blocked.push_back({h.lo, h.hi});
    return nearest;
}

// ============================================================================
// Aiming and holding
// ============================================================================

float HoldingBrain::ChooseAim(float x)
{
    // Until a wall has been seen, the side is the widest reach of the hazards so far, and at least
    // 3 units from the character.
    const float lo = left_ > -1e8f ? left_ : std::min(seenLo_, x - 3);
    const float hi = right_ < 1e8f ? right_ : std::max(seenHi_, x + 3);
    const float speed = std::max(trackSpeed_, 0.5f);

    // The row now coming (or passing the character), and the one after it.
    const float rowZ = NextRow(back_ - 0.01f, blocked_);
    // A row already beside the character gives a negative time and so still counts as coming. At
    // speed 10 and a horizon of 3 seconds, rows up to 30 units ahead matter.
    if (rowZ == kInf || (rowZ - front_) / speed > def_.horizon) {
        // Nothing threatens: the next coin, else where the character rests.
        float nearestZ = kInf, coin = x;
        for (size_t i = 0; i < coinsX_.size(); ++i)
            if (coinsZ_[i] > front_ - 0.5f && coinsZ_[i] < nearestZ) {
                nearestZ = coinsZ_[i];
                coin = coinsX_[i];
            }
        return nearestZ < kInf ? std::clamp(coin, lo + half_, hi - half_) : x;
    }
    FreeSpans(blocked_, lo, hi, half_, def_.margin, free_);
    if (free_.empty()) return x;

    // Of this row's gaps, the point nearest to where the row after wants the character.
    float rowFar = rowZ;
    for (const Hazard& h : hazards_)
        if (h.nearZ <= rowZ + def_.rowDepth && h.farZ >= back_) rowFar = std::max(rowFar, h.farZ);
    float wanted = x;
    // A coin between this row and the character pulls the aim when it lies in a gap.
    for (size_t i = 0; i < coinsX_.size(); ++i)
        if (coinsZ_[i] > front_ && coinsZ_[i] < rowZ) wanted = coinsX_[i];
    float aim = x;
    NearestIn(free_, x, aim, def_.inset);
    if (NextRow(rowFar + 0.01f, blockedNext_) < kInf) {
        FreeSpans(blockedNext_, lo, hi, half_, def_.margin, freeNext_);
        float next = x;
        // Measured from the aim in this row rather than from x, since that is where the character
        // will be. It replaces a coin's pull.
        if (NearestIn(freeNext_, aim, next, def_.inset)) wanted = next;
    }
    // Only a shift that keeps the character in this row's gap it is heading for.
    for (const Span& s : free_)
        if (aim >= s.lo && aim <= s.hi) {
            // A gap from -1 to 1 with inset 0.7 turns a wanted 2.5 into 0.3, so the row after
            // never draws the character out of this gap.
            const float in = std::min(def_.inset, 0.5f * (s.hi - s.lo));
            return std::clamp(wanted, s.lo + in, s.hi - in);
        }
    return aim;
}

void HoldingBrain::Play(const BotView& view, BotHands& hands)
{
    const float dt = view.time.deltaTime;
    const float x = view.character.transform().Position().x;
    // Skipped on the first frame after Forget, when lastX_ belongs to an earlier place and would
    // read as a huge slide.
    if (haveLast_ && dt > 0) velocity_ = (x - lastX_) / dt;
    lastX_ = x;
    haveLast_ = true;
    See(view);

    int want = 0;
    if (view.playing) {
        aim_ = ChooseAim(x);
        // Where the slide carries the character if it let go now.
        const float ahead = x + velocity_ * def_.carry;
        // At x 0 with speed 5 and carry 0.12, the slide reaches 0.6; an aim of 0.8 is then within
        // the 0.25 deadband and the button is let go.
        if (aim_ - ahead > def_.deadband) want = 1;
        if (ahead - aim_ > def_.deadband) want = -1;
    }
    // Comes after the playing check, so a button still held when play stops is released, and each
    // change of direction counts as one hold.
    if (want == held_) return;
    hands.Hold(BotButton::Left, want < 0);
    hands.Hold(BotButton::Right, want > 0);
    if (want != 0) hands.Count("holds");
    held_ = want;
}

}  // namespace nr
