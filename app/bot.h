#pragma once
// The autoplay bot: plays a level through the virtual buttons only, from what a player could
// see. The bot is a driver around a brain: the driver follows the run's status, restarts lost
// lives after a human-like pause, keeps the summary and hands each frame in play to the brain
// the level's character names (app/bot_brain.h). The eyes (app/bot_eyes.h) look at the
// colliders in the camera's view, so looking changes nothing in the simulation.

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/bot_brain.h"
#include "app/bot_eyes.h"
#include "app/offer_answer.h"
#include "app/bot_skill.h"
#include "engine/core/object.h"

namespace nr {

class Engine;
struct FrameTime;
class GameObject;
class InputFeed;

struct BotDef
{
    uint64_t seed = 0;
    // Seconds between a lost life and the tap that starts the next one.
    float restartDelayMin = 0.7f;
    float restartDelayMax = 1.4f;
    float tapLength = 0.08f;                    // seconds a restart tap stays down
    BotSkillDef skill = BotSkillDef::Expert();  // how well its hands carry out its decisions
    // Rewarded videos it watches to continue a run before it declines the offer.
    int32_t videosToWatch = 0;
};

struct BotSummary
{
    std::string scene;
    std::string brain;  // the brain that played, "" when the character named none
    uint64_t frames = 0;
    double gameSeconds = 0;
    float playSeconds = 0;        // seconds in GameInProgress
    float firstLifeSeconds = -1;  // seconds of play before the first lost life (-1: none lost)
    float points = 0;
    int32_t livesLost = 0;
    int32_t multiplier = 1;
    std::vector<BotAction> actions;  // the brain's named actions while playing
    std::string status;
    bool gameOver = false;

    int32_t videosWatched = 0;  // continue offers it took

    int32_t CountOf(std::string_view action) const;
};

class AutoplayBot
{
public:
    explicit AutoplayBot(const BotDef& def = {});
    ~AutoplayBot();

    // Looks at the frame just run and scripts the buttons of the next one.
    void Think(Engine& engine, InputFeed& feed);

    bool GameOver() const { return summary_.gameOver; }
    const BotSummary& Summary() const { return summary_; }
    // Brings the summary up to date with the run (also done by Think).
    void UpdateSummary(Engine& engine);

private:
    // The buttons the run and the brain want this frame (the skill carries them out).
    void Decide(Engine& engine);
    GameObject* FindCharacter(Engine& engine);
    float MeanFrame(const FrameTime& time);
    void Restart(Engine& engine);
    BotButton RestartButton() const;

    BotDef def_;
    std::mt19937_64 random_;
    BotSummary summary_;
    BotEyes eyes_;
    BotHands hands_;
    OfferAnswer offer_;
    std::unique_ptr<BotSkill> skill_;
    std::unique_ptr<BotBrain> brain_;
    std::string brainName_;

    Ref<GameObject> character_;
    float meanFrame_ = 0;  // running mean of the frame time
    int lastStatus_ = -1;
    double restartAt_ = -1;
    double releaseAt_ = -1;
};

}  // namespace nr
