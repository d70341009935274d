#include "app/lane_brain.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/frame_time.h"
#include "engine/core/game_object.h"

namespace nr {

namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();
// Lanes closer than this are one lane seen twice.
constexpr float kSameLane = 0.75f;
// Points of a slide checked against the obstacles, start and end included.
constexpr int kSlideSamples = 9;
}  // namespace

LaneBrain::LaneBrain(const LaneBrainDef& def)
    : def_(def), roadSpeed_(def.roadSpeed), laneChangeTime_(def.laneChangeTime)
{
    lanes_.reserve(16);
    obstacles_.reserve(128);
    coins_.reserve(128);
}

void LaneBrain::Meet(GameObject& character)
{
    LearnLane(character.transform().Position().z);
    Forget();
}

void LaneBrain::Forget()
{
    haveLast_ = false;
    sliding_ = false;
    pressedFrames_ = 0;
}

// ============================================================================
// Seeing
// ============================================================================

void LaneBrain::LearnLane(float z)
{
    for (const float lane : lanes_)
        if (std::abs(lane - z) < kSameLane) return;
    if (lanes_.size() >= 15) return;
    lanes_.insert(std::lower_bound(lanes_.begin(), lanes_.end(), z), z);
    for (size_t i = 1; i < lanes_.size(); ++i) {
        const float gap = lanes_[i] - lanes_[i - 1];
        if (spacing_ == 0 || gap < spacing_) spacing_ = gap;
    }
}

void LaneBrain::ListChoices()
{
    choices_.clear();
    if (spacing_ > 0 && !edgeLow_ && !lanes_.empty()) choices_.push_back(lanes_.front() - spacing_);
    choices_.insert(choices_.end(), lanes_.begin(), lanes_.end());
    if (spacing_ > 0 && !edgeHigh_ && !lanes_.empty()) choices_.push_back(lanes_.back() + spacing_);
}

int LaneBrain::LaneOf(float z) const
{
    int best = -1;
    float nearest = kSameLane;
    for (size_t i = 0; i < choices_.size(); ++i)
        if (const float d = std::abs(choices_[i] - z); d < nearest) {
            nearest = d;
            best = static_cast<int>(i);
        }
    return best;
}

void LaneBrain::See(const BotView& view)
{
    const BotEyes& eyes = view.eyes;
    const Box self = eyes.CharacterBounds();
    back_ = self.Min().x;
    front_ = self.Max().x;
    if (self.extents.z > 0.05f) halfWidth_ = self.extents.z;

    const int hazards = eyes.Layer("Hazards");
    const int pickables = eyes.Layer("Pickables");
    const float dt = view.time.deltaTime;
    obstacles_.clear();
    coins_.clear();
    for (const SeenCollider& s : eyes.Seen()) {
        if (!s.in3D || (s.layer != hazards && s.layer != pickables)) continue;
        // Things stand in lanes: their centres show where the lanes are.
        LearnLane(s.box.center.z);
        // The road brings them at its speed.
        if (dt > 0)
            if (const SeenCollider* before = eyes.FindBefore(s.collider))
                LearnSpeed((before->box.center.x - s.box.center.x) / dt, roadSpeed_, speedSamples_);
        if (s.Max().x < back_) continue;  // passed
        if (s.layer == hazards)
            obstacles_.push_back({s.Min().x, s.Max().x, s.Min().z, s.Max().z});
        else
            coins_.push_back(s.box.center.z);
    }
}

// ============================================================================
// Judging lanes
// ============================================================================

// The obstacle touches a body at z during [enter, leave] seconds from now.
bool LaneBrain::Blocked(float z, float t0, float t1) const
{
    const float v = std::max(roadSpeed_, 0.5f);
    for (const Obstacle& o : obstacles_) {
        if (o.left > z + halfWidth_ || o.right < z - halfWidth_) continue;
        const float enter = (o.back - front_) / v - def_.margin;
        const float leave = (o.front - back_) / v + def_.margin;
        if (enter <= t1 && leave >= t0) return true;
    }
    return false;
}

float LaneBrain::FreeFor(float z, float from) const
{
    const float v = std::max(roadSpeed_, 0.5f);
    float free = kInf;
    for (const Obstacle& o : obstacles_) {
        if (o.left > z + halfWidth_ || o.right < z - halfWidth_) continue;
        const float enter = (o.back - front_) / v - def_.margin;
        const float leave = (o.front - back_) / v + def_.margin;
        if (leave < from) continue;
        free = std::min(free, std::max(0.0f, enter - from));
    }
    return free;
}

int LaneBrain::CoinsIn(float z) const
{
    int n = 0;
    for (const float c : coins_)
        n += std::abs(c - z) < kSameLane;
    return n;
}

// How good it is to go from lane `from` to lane `to` now, lane by lane; -inf when the way is
// blocked. Time on a lane beyond the horizon is worth no more than the horizon.
float LaneBrain::Score(int from, int to) const
{
    const int steps = std::abs(to - from);
    const int direction = to > from ? 1 : -1;
    // A press acts in the next frame, and a slide ends a frame after it arrives.
    const float frame = 1.0f / 60.0f;
    float t = frame;
    for (int k = 0; k < steps; ++k) {
        const float a = choices_[static_cast<size_t>(from + k * direction)];
        const float b = choices_[static_cast<size_t>(from + (k + 1) * direction)];
        for (int i = 0; i < kSlideSamples; ++i) {
            const float f = static_cast<float>(i) / (kSlideSamples - 1);
            const float at = t + f * laneChangeTime_;
            const float slice = laneChangeTime_ / (kSlideSamples - 1);
            if (Blocked(a + (b - a) * f, at - slice, at + slice)) return -kInf;
        }
        t += laneChangeTime_ + 2 * frame;
    }
    const float end = choices_[static_cast<size_t>(to)];
    const float free = std::min(FreeFor(end, t), def_.horizon);
    // A supposed lane is tried only when no lane seen will do: it may be the roadside.
    const bool supposed = std::find(lanes_.begin(), lanes_.end(), end) == lanes_.end();
    return free - 0.04f * static_cast<float>(steps) + 0.01f * static_cast<float>(CoinsIn(end)) -
           (supposed ? 0.4f * def_.horizon : 0.0f);
}

// ============================================================================
// Playing
// ============================================================================

void LaneBrain::Play(const BotView& view, BotHands& hands)
{
    const double now = view.time.time;
    const float z = view.character.transform().Position().z;
    // A press lasts one frame: the character acts on its start.
    if (pressedFrames_ > 0 && --pressedFrames_ == 0) {
        hands.Hold(BotButton::Left, false);
        hands.Hold(BotButton::Right, false);
    }

    See(view);
    const bool moving = haveLast_ && std::abs(z - lastZ_) > 1e-4f;
    if (moving && !sliding_) {
        sliding_ = true;
        slideStart_ = now - view.time.deltaTime;
        slideFrom_ = lastZ_;
        waitingFor_ = 0;
    } else if (!moving && sliding_) {
        sliding_ = false;
        // The slide took from its first step to the frame before this one.
        const float took = static_cast<float>(now - slideStart_) - view.time.deltaTime;
        if (took > 0.02f && took < 3) laneChangeTime_ = std::max(took, 0.9f * laneChangeTime_);
        if (spacing_ == 0 && std::abs(z - slideFrom_) > kSameLane)
            spacing_ = std::abs(z - slideFrom_);
    }
    lastZ_ = z;
    haveLast_ = true;
    // A press towards a supposed lane that moved nothing: the road ends there.
    if (waitingFor_ != 0 && ++waitedFrames_ > 4) {
        (waitingFor_ > 0 ? edgeHigh_ : edgeLow_) = true;
        waitingFor_ = 0;
    }
    if (!sliding_) LearnLane(z);  // standing in a lane shows it is one
    if (!view.playing || sliding_ || pressedFrames_ > 0 || waitingFor_ != 0) return;

    ListChoices();
    const int here = LaneOf(z);
    if (here < 0) return;
    int best = here;
    float bestScore = Score(here, here);
    for (int lane = 0; lane < static_cast<int>(choices_.size()); ++lane) {
        if (lane == here) continue;
        const float score = Score(here, lane);
        if (score > bestScore + 0.005f) {
            best = lane;
            bestScore = score;
        }
    }
    if (best == here) return;
    // Lanes run along z; the character's left is towards the larger z.
    const int direction = best > here ? 1 : -1;
    hands.Hold(direction > 0 ? BotButton::Left : BotButton::Right, true);
    hands.Count("lane changes");
    pressedFrames_ = 1;
    const float next = choices_[static_cast<size_t>(here + direction)];
    if (std::find(lanes_.begin(), lanes_.end(), next) == lanes_.end()) {
        waitingFor_ = direction;
        waitedFrames_ = 0;
    }
}

}  // namespace nr
