#pragma once
// The steering brain: plays a character that slides left and right while hazards come down the
// screen at it. It sees the hazards ("Hazards" layer) in view, measures how fast they come,
// works out when each will cross the character's row and which stretch of the row it then
// blocks, and looks for a way through the next seconds at the character's own sideways speed:
// the free corridor that stays reachable, with as little steering as it takes. It holds left
// or right towards that corridor and lets go early enough for the glide to stop it there.

#include <cstdint>
#include <vector>

#include "app/bot_brain.h"
#include "engine/core/math.h"

namespace nr {

struct SteeringBrainDef
{
    float step = 0.05f;       // seconds between the instants it plans for
    float horizon = 2.5f;     // seconds ahead it plans
    float cell = 0.1f;        // units between the lateral positions it weighs
    float margin = 0.12f;     // kept from a hazard's edge on either side
    float speedShare = 0.9f;  // of the character's top speed it counts on while planning
};

class SteeringBrain : public BotBrain
{
public:
    explicit SteeringBrain(const SteeringBrainDef& def = {});

    void Meet(GameObject& character) override;
    void Forget() override;
    void Play(const BotView& view, BotHands& hands) override;

private:
    // A hazard as the brain sees it, its box in the plane of the screen.
    struct Seen
    {
        Vec2 lo{0}, hi{0};
        const Component* collider = nullptr;
    };
    // The best way on from one lateral position at one instant: how many instants it
    // survives, and what it costs in steering.
    struct Way
    {
        int32_t survives = 0;
        float cost = 0;
    };

    void See(const BotEyes& eyes);
    void MeasureFall(float dt);
    void FollowBob(float y, float dt, double now);
    // The character's height that many seconds from now, as far as its bob is known.
    float HeightIn(float seconds, float y) const;
    void MarkBlocked(float y, float halfHeight, float frame);
    void Plan();
    static bool Better(const Way& a, const Way& b);
    void Foresee(const BotHands& hands, double now, float lead, float frame, float& x,
                 float& vx) const;
    void Steer(const BotView& view, BotHands& hands, float target, float x, float vx);

    SteeringBrainDef def_;
    float margin_ = 0.12f;                 // kept from hazards: more for slow hands
    float speedShare_ = 0.9f;              // of the top speed the plan counts on
    std::vector<Seen> seen_, seenBefore_;  // reused every frame
    std::vector<uint8_t> blocked_;         // [instant][cell]
    std::vector<Way> ways_;                // [instant][cell]
    std::vector<int32_t> next_;            // the cell chosen for the next instant
    std::vector<Vec2> rows_;               // [instant] the character's height band
    int32_t instants_ = 0, cells_ = 0;
    int hazardLayer_ = -1;

    // The character, as a player knows it.
    float moveSpeed_ = 5;
    float glide_ = 0;  // seconds its movement takes to settle after a change of input
    float minX_ = -1e9f, maxX_ = 1e9f;
    float characterHalfWidth_ = 0.5f;
    bool haveRange_ = false;

    // What the brain has seen it do.
    float fallSpeed_ = 0;  // units per second the hazards come down
    float lastX_ = 0;
    double lastTime_ = 0;
    float sideSpeed_ = 0;
    bool haveLast_ = false;
    // The bob, learnt from its turning points: the heights and times of the last top and
    // bottom, and which way it goes now.
    float lastY_ = 0, verticalSpeed_ = 0;
    float topY_ = 0, bottomY_ = 0;
    double topAt_ = -1, bottomAt_ = -1;
    float lowestY_ = 1e9f, highestY_ = -1e9f;  // before both turns are seen
};

}  // namespace nr
