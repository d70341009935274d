/*
 * Next walks the opening toward a random gap and a random centre, each at its own bounded step,
 * and draws a new target only when the old one is reached. Difficulty sets the ranges those
 * targets come from. Call Next once per column, since each call advances the path.
 */
#include "content/cave_path.h"

#include <algorithm>
#include <cmath>

namespace nr {

namespace {
// Stops exactly on the target instead of stepping past it, which lets Next notice the arrival.
float StepToward(float from, float to, float step)
{
    return from < to ? std::min(from + step, to) : std::max(from - step, to);
}
float Mix(float a, float b, float t)
{
    return a + (b - a) * t;
}
}  // namespace

CavePath::CavePath(const CavePathDef& def) : def_(def)
{
    Restart(0);
}

void CavePath::Restart(int calmColumns)
{
    current_ = {0, def_.StartGap};
    targetCentre_ = 0;
    targetGap_ = def_.StartGap;
    calm_ = calmColumns;
}

float CavePath::Difficulty(float playSeconds) const
{
    // Without a narrowing time this is a switch from 0 to 1, which also avoids dividing by zero.
    if (def_.NarrowingSeconds <= 0) return playSeconds >= def_.ForgivingSeconds ? 1.0f : 0.0f;
    return std::clamp((playSeconds - def_.ForgivingSeconds) / def_.NarrowingSeconds, 0.0f, 1.0f);
}

CaveOpening CavePath::Next(float playSeconds, Random& rng)
{
    if (calm_ > 0) {
        --calm_;
        return current_ = {0, def_.StartGap};
    }
    // With the default settings, 70 seconds give k = 0.5, so gaps are drawn between 4.5 and 6.
    const float k = Difficulty(playSeconds);
    // Even the forgiving stretch narrows and wanders a little, so the cave never looks flat.
    const float narrowest = Mix(def_.StartGap * 0.8f, def_.NarrowestGap, k);
    const float widest = Mix(def_.StartGap, def_.NarrowestGap + 1.6f, k);
    const float range = def_.CentreRange * Mix(0.45f, 1.0f, k);
    const float centreStep = def_.MaxCentreStep * Mix(0.6f, 1.0f, k);

    if (std::fabs(current_.gap - targetGap_) < 1e-4f) targetGap_ = rng.Range(narrowest, widest);
    if (std::fabs(current_.centre - targetCentre_) < 1e-4f)
        targetCentre_ = rng.Range(-range, range);
    // A later, harder stage may have moved the limits past a target picked earlier.
    targetGap_ = std::clamp(targetGap_, std::min(narrowest, widest), std::max(narrowest, widest));
    targetCentre_ = std::clamp(targetCentre_, -range, range);

    current_.gap = StepToward(current_.gap, targetGap_, def_.MaxGapStep);
    current_.centre = StepToward(current_.centre, targetCentre_, centreStep);
    return current_;
}

}  // namespace nr
