#pragma once
// The holding brain: plays a character that slides sideways while left or right is held and
// drifts back to the middle when let go, on a track that brings rows of hazards with gaps. It
// learns the track's sides from the walls beside the character, how fast the rows come from
// watching them, and for the next row the free spans across the track. It aims at the point of
// the next row's gaps nearest to it (or, when nothing threatens, at the next coin), preferring
// a point from which the row after can be reached, and holds the way to that point for as long
// as it takes to get there, letting go a little early as the slide carries on.

#include <vector>

#include "app/bot_brain.h"

namespace nr {

struct HoldingBrainDef
{
    float margin = 0.3f;     // clearance kept on each side of the character in a gap
    float deadband = 0.25f;  // distance to the aim within which nothing is held
    float carry = 0.12f;     // seconds of its own slide counted before letting go
    float horizon = 3.0f;    // seconds ahead a row counts as coming
    float rowDepth = 1.6f;   // hazards this close along the track belong to one row
    float inset = 0.7f;      // how far inside a gap's free span it aims
};

class HoldingBrain : public BotBrain
{
public:
    explicit HoldingBrain(const HoldingBrainDef& def = {});

    void Meet(GameObject& character) override;
    void Forget() override;
    void Play(const BotView& view, BotHands& hands) override;

    // What the brain has learnt and aims at (for tests and the curious).
    float TrackSpeed() const { return trackSpeed_; }
    float Aim() const { return aim_; }
    float TrackLeft() const { return left_; }
    float TrackRight() const { return right_; }

    // The free spans across [lo, hi] that a body of half width `half` fits through between the
    // blocked spans given (each [first, second]), with `margin` kept on each side.
    struct Span
    {
        float lo = 0, hi = 0;
    };
    // (sorts `blocked`).
    static void FreeSpans(std::vector<Span>& blocked, float lo, float hi, float half, float margin,
                          std::vector<Span>& out);
    // The point of the spans nearest to x, kept `inset` inside a span's ends (or at the middle
    // of a narrower one); false without spans.
    static bool NearestIn(const std::vector<Span>& spans, float x, float& point, float inset = 0);

private:
    struct Hazard
    {
        float nearZ = 0, farZ = 0;
        float lo = 0, hi = 0;
    };

    void See(const BotView& view);
    // The hazards of the first row whose far side is at or beyond `fromZ`, as blocked spans;
    // the row's near side, or +inf when none comes.
    float NextRow(float fromZ, std::vector<Span>& blocked) const;
    float ChooseAim(float x);

    HoldingBrainDef def_;
    std::vector<Hazard> hazards_;
    std::vector<float> coinsX_, coinsZ_;
    std::vector<Span> blocked_, free_, blockedNext_, freeNext_;
    float trackSpeed_ = 10;
    int speedSamples_ = 0;
    float left_ = -1e9f, right_ = 1e9f;     // inner faces of the side walls, once seen
    float seenLo_ = 1e9f, seenHi_ = -1e9f;  // the widest span the hazards have covered
    float half_ = 0.45f;
    float back_ = 0, front_ = 0;  // the character's near and far faces along the track
    float lastX_ = 0, velocity_ = 0;
    bool haveLast_ = false;
    float aim_ = 0;
    int held_ = 0;  // -1 left, +1 right, 0 none
};

}  // namespace nr
