#pragma once
// Where the player stands after a run, on the game-over screen under the score: the level's
// best, the new total of points and how far the next closed level is. The screen books the run
// as it shows, so the label is filled at its first frame on screen, from the stored values.

#include <string>

#include "engine/core/component.h"
#include "engine/io/fields.h"

namespace nr {

struct LevelInfo;

class RunProgress : public Behaviour
{
    NR_COMPONENT(RunProgress, Behaviour)
public:
    static void Describe(Fields<RunProgress>&) {}

    void OnEnable() override { pending_ = true; }
    void Update() override;

    // "BEST 1 520   TOTAL 3 400" and the next level's distance, or that every level is open.
    static std::string Text(int32_t best, float total, const LevelInfo* next);

private:
    bool pending_ = true;
};

}  // namespace nr
