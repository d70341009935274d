#pragma once
// The attract mode: a game left alone on the start screen or the menu for a while plays a
// level that is open to the player with the autoplay bot, behind a dimmed "press any key"
// overlay. Any input from a device (a key, a button, the mouse, a finger, a stick) goes back to
// the menu at once. Nothing of a demo is stored: the level runs with RunState::attractRun set,
// which keeps its score, the totals, the leaderboards and the ghost untouched.
//
//   AttractMode attract;                  // the windowed loop, once
//   runtime.Step(dt);
//   attract.AfterFrame(engine, feed);     // after every frame

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/bot.h"

namespace nr {

class Engine;
class InputFeed;

struct AttractDef
{
    float idleSeconds = 20;  // of real time alone on a watched scene before a demo starts
    float demoSeconds = 60;  // of play; a demo also ends at game over or a continue offer
    uint64_t seed = 0;       // of the bot's human-like pauses
    std::vector<std::string> watchedScenes = {"StartScreen", "LevelSelection"};
    std::string menuScene = "LevelSelection";
    std::string overlay = "GUI/AttractOverlay";
};

class AttractMode
{
public:
    enum class Phase
    {
        Watching,  // counting the time alone on the start screen or the menu
        Playing,   // a demo level is loading or in play
        Leaving    // back to the menu, waiting for it to load
    };

    explicit AttractMode(AttractDef def = {});
    ~AttractMode();

    void AfterFrame(Engine& engine, InputFeed& feed);

    Phase Current() const { return phase_; }
    float IdleSeconds() const { return idle_; }
    // The level of the demo under way or last played ("" before the first).
    const std::string& Level() const { return level_; }

    // The levels the player has opened (their accumulated points reach each threshold), in
    // the order of the strip.
    static std::vector<std::string> OpenLevels();

private:
    void StartDemo(Engine& engine);
    void PlayDemo(Engine& engine, InputFeed& feed, bool touched);
    void EndDemo(Engine& engine);
    bool Watched(const std::string& scene) const;

    AttractDef def_;
    Phase phase_ = Phase::Watching;
    float idle_ = 0;
    uint64_t seenActivity_ = 0;
    uint32_t demos_ = 0;
    std::string level_;
    bool levelLoaded_ = false;
    std::optional<AutoplayBot> bot_;
};

}  // namespace nr
