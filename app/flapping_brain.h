#pragma once
// The flapping brain: plays a tap-to-flap flyer through a band of obstacles. It sees the band's
// edges (the solid colliders above and below the character) and the hazards ahead, finds the
// gap each hazard leaves in the band, and aims for the middle of the corridor the next gaps
// share. It flaps as the character sinks through the lower half of its arc around that aim, so
// the arc stays centred on it: the moment of each flap is worked out from the fall between
// frames, so 30, 60 and 144 frames a second fly the same line.

#include <cstdint>
#include <vector>

#include "app/bot_brain.h"
#include "engine/core/math.h"

namespace nr {

struct FlappingBrainDef
{
    float lookAhead = 7;       // units ahead of the character in which hazards shape the aim
    float sideMargin = 0.4f;   // a hazard counts this far past its right edge (its body trails)
    float edgeMargin = 0.25f;  // room kept between the arc and a gap's edges
    // A flyer that breathes fire at each flap hunts what its flame kills (colliders tagged
    // preyTag): it lines up with the nearest live one ahead and flaps as it comes into reach.
    const char* preyTag = "Fish";
    const char* preyKills = "fish";  // the summary's name for the prey it killed
    float preyAhead = 5;             // units ahead in which prey draws the aim
    float flameReachFrom = 0.2f;     // the stretch ahead of the centre a flap's flame sweeps
    float flameReachTo = 2.4f;
    float flameBelow = 0.3f;  // prey this far below the centre to this far above is burnt
    float flameAbove = 1.3f;  // as the flap lifts the flame through it
    float huntFloor = 0.8f;   // extra room kept over the band's bottom while hunting
};

class FlappingBrain : public BotBrain
{
public:
    explicit FlappingBrain(const FlappingBrainDef& def = {});

    void Meet(GameObject& character) override;
    void Forget() override;
    void Play(const BotView& view, BotHands& hands) override;

    // A free stretch of the band, bottom to top.
    struct Span
    {
        float lo = 0, hi = 0;
        float Size() const { return hi - lo; }
        float Middle() const { return (lo + hi) * 0.5f; }
    };

    // Where to fly: the middle of the corridor shared by the gaps ahead, kept far enough from
    // their edges for an arc of this height and a body of this half height. Gaps are given
    // nearest first; with none, the middle of the band.
    static float Aim(const Span& band, const std::vector<Span>& gaps, float arc, float halfHeight,
                     float margin);

    float LastAim() const { return aim_; }
    // Whether the brain was hunting prey in the last frame.
    bool Hunting() const { return hunting_; }

private:
    // A hazard ahead as the brain sees it.
    struct Hazard
    {
        float left = 0, right = 0, lo = 0, hi = 0;
    };

    void See(const BotView& view);
    // The nearest live prey ahead, if any: its centre height and how far ahead it starts.
    bool SeePrey(const BotView& view, float& preyY, float& preyAheadBy) const;
    // Counts prey seen alive last frame that shows it was killed since ("fish").
    void CountKills(const BotView& view, BotHands& hands);
    void Measure(const BotView& view);
    Span GapAt(const Hazard& column);

    FlappingBrainDef def_;
    std::vector<Hazard> hazards_;  // reused every frame, nearest first
    std::vector<Span> gaps_;
    std::vector<Span> free_;
    Span band_;
    int hazardLayer_ = -1;

    // What a player knows of the flyer they picked.
    float flapSpeed_ = 8;
    float gravity_ = 20;
    float cooldown_ = 0;

    // Motion, measured against the simulated time (bodies move in fixed steps).
    float y_ = 0, vy_ = 0;
    float lastY_ = 0;
    double lastMoveTime_ = 0;
    bool haveLast_ = false;
    float aim_ = 0;
    double lastFlapAt_ = -1e9;
    bool hunting_ = false;
    std::vector<const GameObject*> livePrey_;  // reused every frame
    std::vector<const GameObject*> seenLive_;
};

}  // namespace nr
