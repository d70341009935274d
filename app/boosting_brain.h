#pragma once
// The boosting brain: plays a character that climbs while the main control is held and falls
// when it is let go, through a passage between hazard walls (a cave). It sees the walls in view
// ("Hazards" layer), finds the middle of the passage a little ahead of the character, steers for
// a ring ("Pickables" layer) when one lies in the passage ahead, and holds or releases so that
// its height, measured frame to frame, closes on that point without overshooting.

#include <vector>

#include "app/bot_brain.h"

namespace nr {

struct BoostingBrainDef
{
    float lookAhead = 0.45f;  // seconds of scroll ahead of the character it aims at
    float stiffness = 6;      // wanted acceleration per unit of height error
    float damping = 3.2f;     // wanted deceleration per unit of vertical speed
    float hysteresis = 1.5f;  // acceleration band in which the button stays as it is
    float startDelay = 0.8f;  // seconds it looks at the title before its first tap
};

class BoostingBrain : public BotBrain
{
public:
    explicit BoostingBrain(const BoostingBrainDef& def = {});

    void Meet(GameObject& character) override;
    void Forget() override;
    void Play(const BotView& view, BotHands& hands) override;

    // Where the brain aims, for tests and debug lines.
    float TargetHeight() const { return target_; }

private:
    void MeasureScroll(const BotEyes& eyes, float dt);
    // The middle of the passage between x0 and x1, or false when no wall is seen there.
    bool PassageMiddle(const BotEyes& eyes, float y, float x0, float x1, float& middle) const;
    bool RingAhead(const BotEyes& eyes, float x0, float x1, float& ringY) const;
    void Foresee(const BotHands& hands, double now, float lead, float frame, float& y,
                 float& vy) const;

    BoostingBrainDef def_;
    int hazardLayer_ = -1, pickableLayer_ = -1;
    float worldSpeed_ = 0;
    float lastY_ = 0;
    float verticalSpeed_ = 0;
    bool haveLast_ = false;
    double waitingSince_ = -1;
    bool letGo_ = false;
    float target_ = 0;
    // How the rocket moves, read from it when met.
    float climb_ = 10, fall_ = 9.81f, topSpeed_ = 5;
};

}  // namespace nr
