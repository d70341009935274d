#pragma once
// The autoplay bot: plays a level through the virtual buttons only, from what a player could
// see. Each frame it looks at the colliders inside the camera's view ahead of its character
// (ground platforms and hazards, read from their transforms and shapes, so looking changes
// nothing in the simulation), decides when to press and release the main action, restarts
// lost lives after a human-like pause, and keeps a summary of the run.
//
// It plays jumping characters on 2D levels: it jumps over gaps and hazards, holds the press
// until it is high enough for the platform beyond, and uses the air jump when a jump falls short.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace nr {

class Collider2D;
class Engine;
class GameObject;
class InputFeed;

struct BotDef
{
    uint64_t seed = 0;
    // Seconds between a lost life and the tap that starts the next one.
    float restartDelayMin = 0.7f;
    float restartDelayMax = 1.4f;
    float tapLength = 0.08f;  // seconds a restart tap stays down
    // How far above the far platform the character aims before letting go.
    float clearance = 1.2f;
    // Seconds a press may come late and still work before the bot stops waiting for the edge.
    float reactionTime = 0.15f;
};

struct BotSummary
{
    std::string scene;
    uint64_t frames = 0;
    double gameSeconds = 0;
    float playSeconds = 0;        // seconds in GameInProgress
    float firstLifeSeconds = -1;  // seconds of play before the first lost life (-1: none lost)
    float points = 0;
    int32_t livesLost = 0;
    int32_t multiplier = 1;
    int32_t jumps = 0;  // presses of the main action while playing
    std::string status;
    bool gameOver = false;
};

class AutoplayBot
{
public:
    explicit AutoplayBot(const BotDef& def = {});

    // Looks at the frame just run and scripts the buttons of the next one.
    void Think(Engine& engine, InputFeed& feed);

    bool GameOver() const { return summary_.gameOver; }
    const BotSummary& Summary() const { return summary_; }
    // Brings the summary up to date with the run (also done by Think).
    void UpdateSummary(Engine& engine);

private:
    // A collider the bot sees, as a box in the world at the moment it looked.
    struct SeenBox
    {
        Vec2 lo{0}, hi{0};
        bool hazard = false;
        const Collider2D* collider = nullptr;
    };
    // The character as the bot imagines it in the coming moments.
    struct Body
    {
        float y = 0, vy = 0;  // feet height and vertical speed
        bool grounded = false;
        bool braking = false;  // let go during the rise
    };
    // What one imagined press (or no press) leads to.
    struct Outcome
    {
        bool alive = false;
        float deathTime = 0;  // when it would die (alive: the horizon)
        float footing = 0;    // seconds of floor left under the body after landing
        float landTime = 0;
    };

    GameObject* FindCharacter(Engine& engine);
    bool ViewBounds(Engine& engine, Vec2& min, Vec2& max);
    void Look(Engine& engine, Vec2 viewMin, Vec2 viewMax);
    void MeasureScroll(float dt);
    // Imagines the next seconds: a press after `delay` held for `hold` (no press: delay < 0).
    Outcome Imagine(const Body& start, float back, float front, float height, float delay,
                    float hold) const;
    bool Better(const Outcome& a, const Outcome& b) const;
    Outcome BestPress(const Body& body, float back, float front, float height, float delay,
                      float frame, float& bestHold) const;
    void LearnMotion(float dt, bool airborne);
    void KnowCharacter(const GameObject& character);
    void Play(Engine& engine, InputFeed& feed, GameObject& character);
    void Press(InputFeed& feed, float hold);
    void Restart(Engine& engine, InputFeed& feed);
    void SetHeld(InputFeed& feed, bool held);

    BotDef def_;
    std::mt19937_64 random_;
    BotSummary summary_;

    Ref<GameObject> character_;
    std::vector<Collider2D*> colliders_;  // reused every frame
    std::vector<SeenBox> boxes_;          // reused every frame
    std::vector<SeenBox> previousBoxes_;
    float deathY_ = -1e9f;   // below this the character is lost (the bottom of the view)
    float ceilingY_ = 1e9f;  // feet above this leave the view

    bool held_ = false;
    double heldSince_ = 0;
    Vec3 lastPosition_{0};
    double lastMoveTime_ = 0;
    float verticalSpeed_ = 0;
    double stillSince_ = 0;
    bool haveLast_ = false;
    float worldSpeed_ = 0;  // measured scroll speed of the ground, units per second
    int airPresses_ = 0;
    // The flight model: first guesses, then what the bot has seen the character do.
    float gravity_ = 30;       // downward acceleration while falling
    float jumpSpeed_ = 20;     // upward speed a press gives (the usual jump's push)
    float releaseDecel_ = 80;  // deceleration while rising after an early release
    int gravitySamples_ = 0, jumpSamples_ = 0, releaseSamples_ = 0;
    int jumpsAllowed_ = 2;  // presses that jump before the character lands again
    float previousSpeed_ = 0;
    bool haveSpeedSample_ = false;
    bool releasedRising_ = false;
    bool measureJump_ = false;
    float plannedHold_ = 0;

    int lastStatus_ = -1;
    double restartAt_ = -1;
    double releaseAt_ = -1;
    int groundLayer_ = -1, hazardLayer_ = -1;
    bool warnedNoCamera_ = false;
};

}  // namespace nr
