#pragma once
// The passage of a cave, one wall column at a time: its middle wanders toward targets picked
// at random and its height narrows and widens, both by bounded steps per column, so that every
// stretch can be flown. The passage is calm (straight, at its widest) for a while after each
// start, and its range of widths and wander grow with the seconds of play.

#include "engine/core/random.h"

namespace nr {

struct CavePathDef
{
    float StartGap = 7;            // passage height at the start
    float NarrowestGap = 3.4f;     // the narrowest it gets once at full difficulty
    float ForgivingSeconds = 20;   // play before the passage begins to narrow
    float NarrowingSeconds = 100;  // play from then on until full difficulty
    float CentreRange = 2.2f;      // how far the middle may wander from the cave's axis
    float MaxCentreStep = 0.3f;    // most the middle moves from one column to the next
    float MaxGapStep = 0.2f;       // most the height changes from one column to the next
};

// One column's opening: floor and ceiling heights around the middle.
struct CaveOpening
{
    float centre = 0;
    float gap = 0;
    float Floor() const { return centre - gap * 0.5f; }
    float Ceiling() const { return centre + gap * 0.5f; }
};

class CavePath
{
public:
    explicit CavePath(const CavePathDef& def = {});

    // Back to the axis and the start height, kept straight for this many columns.
    void Restart(int calmColumns);
    // Straight and wide for the next column at least (the path is calm already).
    void HoldCalm() { calm_ = calm_ > 0 ? calm_ : 1; }
    // The next column's opening after playSeconds of play.
    CaveOpening Next(float playSeconds, Random& rng);
    const CaveOpening& Current() const { return current_; }
    // 0 while forgiving, rising to 1 at full difficulty.
    float Difficulty(float playSeconds) const;

private:
    CavePathDef def_;
    CaveOpening current_;
    float targetCentre_ = 0;
    float targetGap_ = 0;
    int calm_ = 0;
};

}  // namespace nr
