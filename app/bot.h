#pragma once
// The autoplay bot: plays a level through the virtual buttons only, from what a player could
// see. Each frame it looks at the colliders inside the camera's view ahead of its character
// (ground platforms and hazards, read from their transforms and shapes, so looking changes
// nothing in the simulation), decides when to press and release the main action, restarts
// lost lives after a human-like pause, and keeps a summary of the run.
//
// It plays jumping characters on 2D levels: it jumps over gaps and hazards, holds the press
// until it is high enough for the platform beyond, and uses the air jump when a jump falls short.

#include <array>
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
    float reactionTime = 0.05f;  // seconds of look-ahead lost to reacting
};

struct BotSummary
{
    std::string scene;
    uint64_t frames = 0;
    double gameSeconds = 0;
    float playSeconds = 0;       // seconds in GameInProgress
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
    // What the bot sees ahead: solid ground and hazards in columns across the view.
    struct Column
    {
        float top = 0;  // highest ground top
        float hazardTop = -1e9f;
        bool ground = false;
        bool hazard = false;
    };
    struct Obstacle
    {
        bool found = false;
        float start = 0;        // x where unsafe footing begins
        float end = 0;          // x where safe footing starts again
        float landingTop = 0;   // top of the ground beyond
        float highestTop = -1e9f;  // highest hazard inside
        float landingEnd = 0;      // x where the safe footing beyond ends
        bool hazard = false;       // something in it kills on touch
    };
    struct Flight
    {
        float apex = 0, upTime = 0, landTime = -1;
    };

    GameObject* FindCharacter(Engine& engine);
    bool ViewBounds(Engine& engine, Vec2& min, Vec2& max);
    void Look(Engine& engine, const Box& self, Vec2 viewMin, Vec2 viewMax);
    Obstacle NextObstacle(const Box& self, float shortestLanding) const;
    float ShortestLanding() const;
    Flight FlightFor(float hold, float dy, float v0) const;
    float PlanHold(float dy, float needHeight, float earliest, float latest, float v0) const;
    void LearnMotion(float dt, bool airborne);
    void Play(Engine& engine, InputFeed& feed, GameObject& character);
    void Restart(Engine& engine, InputFeed& feed);
    void SetHeld(InputFeed& feed, bool held);

    BotDef def_;
    std::mt19937_64 random_;
    BotSummary summary_;

    Ref<GameObject> character_;
    std::vector<Collider2D*> colliders_;  // reused every frame
    static constexpr int kColumns = 96;
    std::array<Column, kColumns> columns_{};
    float columnX0_ = 0, columnStep_ = 0.25f;
    float viewBottom_ = 0;

    bool held_ = false;
    double heldSince_ = 0;
    Vec3 lastPosition_{0};
    double lastMoveTime_ = 0;
    float verticalSpeed_ = 0;
    bool haveLast_ = false;
    float worldSpeed_ = 0;  // measured scroll speed of the ground, units per second
    float lastObstacleStart_ = 0;
    bool haveObstacle_ = false;
    bool grounded_ = false;
    int airPresses_ = 0;
    // The flight model: first guesses, then what the bot has seen the character do.
    float gravity_ = 30;       // downward acceleration while falling
    float jumpSpeed_ = 18;     // upward speed a press gives
    float releaseDecel_ = 80;  // deceleration while rising after an early release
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
