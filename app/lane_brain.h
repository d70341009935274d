#pragma once
// The lane-changing brain: plays a runner that switches between parallel lanes while obstacles
// come down them. It learns where the lanes are from what it sees standing in them (obstacles
// and coins, and the character itself), supposes one more lane beyond each outer lane it knows,
// one lane width further, until a press towards it is refused; how fast the road comes at it
// from the things on it, and how long a lane change takes from watching the character slide. Each
// frame the character stands in a lane, it asks for every lane how long it stays free and whether
// it can get there in time, lane by lane, and moves towards the lane that stays free longest,
// preferring coins and short ways when the danger is equal.

#include <cstdint>
#include <vector>

#include "app/bot_brain.h"
#include "engine/core/math.h"

namespace nr {

struct LaneBrainDef
{
    // Seconds of warning the brain wants before an obstacle reaches the character.
    float horizon = 2.5f;
    // Extra seconds kept between the character and an obstacle it slides past.
    float margin = 0.12f;
    // First guesses, replaced by what the brain sees.
    float laneChangeTime = 0.35f;
    float roadSpeed = 10;
};

class LaneBrain : public BotBrain
{
public:
    explicit LaneBrain(const LaneBrainDef& def = {});

    void Meet(GameObject& character) override;
    void Forget() override;
    void Play(const BotView& view, BotHands& hands) override;

    // What the brain has learnt (for tests and the curious): the lanes it has seen things in.
    const std::vector<float>& Lanes() const { return lanes_; }
    float RoadSpeed() const { return roadSpeed_; }
    float LaneChangeTime() const { return laneChangeTime_; }

private:
    // An obstacle as the brain sees it: its span along the road and across it.
    struct Obstacle
    {
        float back = 0, front = 0;  // x of its near and far faces
        float left = 0, right = 0;  // z range
    };

    void See(const BotView& view);
    void LearnLane(float z);
    // The lanes seen, with a supposed one beyond each end not yet found to be the edge.
    void ListChoices();
    int LaneOf(float z) const;
    // Seconds until an obstacle covering lane z reaches the character's body, and until the
    // last such obstacle of the next ones has passed it; +inf when none comes.
    float FreeFor(float z, float from) const;
    bool Blocked(float z, float t0, float t1) const;
    int CoinsIn(float z) const;
    float Score(int from, int to) const;

    LaneBrainDef def_;
    std::vector<float> lanes_;                 // centres along z of the lanes seen, sorted
    std::vector<float> choices_;               // the lanes to choose from this frame, sorted
    float spacing_ = 0;                        // the lane width, once known
    bool edgeLow_ = false, edgeHigh_ = false;  // no lane below / above the lanes seen
    int waitingFor_ = 0;  // a press towards a supposed lane: +1 up, -1 down, 0 none
    int waitedFrames_ = 0;
    std::vector<Obstacle> obstacles_;
    std::vector<float> coins_;  // z of coins ahead
    float roadSpeed_ = 10;
    float laneChangeTime_ = 0.35f;
    float halfWidth_ = 0.4f;  // the character's half size across the road
    float back_ = 0, front_ = 0;
    float lastZ_ = 0;
    bool haveLast_ = false;
    bool sliding_ = false;
    double slideStart_ = 0;
    float slideFrom_ = 0;
    int pressedFrames_ = 0;
    int speedSamples_ = 0;
};

}  // namespace nr
