/*
 * Runs a small state machine once per frame that turns idle time on a watched scene into a
 * bot-played demo. AfterFrame compares the input activity count with the last one seen, then
 * counts idle time, hands the frame to PlayDemo, or waits for the menu to load. StartDemo and
 * EndDemo both request a scene load and change the phase at once, so the later frames must check
 * which scene is active.
 */
#include "app/attract_mode.h"

#include "core/game_manager.h"
#include "core/run_state.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/io/assets.h"
#include "frontend/level_table.h"
#include "platform/prefs.h"

namespace nr {

using GameStatus = GameManager::GameStatus;

AttractMode::AttractMode(AttractDef def) : def_(std::move(def)) {}

AttractMode::~AttractMode() = default;

std::vector<std::string> AttractMode::OpenLevels()
{
    // Without stored preferences the total is 0, which leaves open just the levels whose threshold
    // is 0 or less.
    const Prefs* prefs = Prefs::TryGet();
    const float total = prefs ? prefs->GetFloat("TotalPoints") : 0.0f;
    std::vector<std::string> open;
    for (const LevelInfo& level : LevelTable())
        if (static_cast<float>(level.points) <= total) open.push_back(level.scene);
    return open;
}

bool AttractMode::Watched(const std::string& scene) const
{
    for (const std::string& watched : def_.watchedScenes)
        if (watched == scene) return true;
    return false;
}

void AttractMode::AfterFrame(Engine& engine, InputFeed& feed)
{
    const Input* input = engine.GetModule<Input>();
    const uint64_t activity = input ? input->PlayerActivity() : 0;
    const bool touched = activity != seenActivity_;
    // Updated in each phase, so a press made during a demo is not taken for a new one back at the
    // menu.
    seenActivity_ = activity;
    const std::string& scene = engine.ActiveSceneName();

    switch (phase_) {
        case Phase::Playing:
            PlayDemo(engine, feed, touched);
            return;
        case Phase::Leaving:
            if (scene != def_.menuScene) return;
            // The flag stays set until the menu is the active scene, so the level is still marked
            // as a demo while it waits to be replaced.
            RunState::Get().attractRun = false;
            phase_ = Phase::Watching;
            idle_ = 0;
            return;
        case Phase::Watching:
            break;
    }
    if (touched || !Watched(scene)) {
        idle_ = 0;
        return;
    }
    idle_ += engine.Time().unscaledDeltaTime;
    if (idle_ >= def_.idleSeconds) StartDemo(engine);
}

void AttractMode::StartDemo(Engine& engine)
{
    const std::vector<std::string> open = OpenLevels();
    // Cleared before the check for open levels: with none open, the full idle wait starts again
    // instead of a retry each frame.
    idle_ = 0;
    if (open.empty()) return;
    // One open level after another, a new one each time the game is left alone.
    level_ = open[demos_ % open.size()];
    ++demos_;
    log::Info("attract mode: the bot plays {} until a key is pressed", level_);
    RunState::Get().attractRun = true;
    levelLoaded_ = false;
    // A fresh bot for each demo. demos_ has already gone up, so with seed 0 the first demo uses 1
    // and the second 2.
    bot_.emplace(BotDef{.seed = def_.seed + demos_});
    phase_ = Phase::Playing;
    engine.LoadScene(level_);
}

void AttractMode::PlayDemo(Engine& engine, InputFeed& feed, bool touched)
{
    if (touched) {
        EndDemo(engine);
        return;
    }
    if (engine.ActiveSceneName() != level_) {
        // The level is still to load; once it was there, anything else ends the demo.
        if (levelLoaded_) EndDemo(engine);
        return;
    }
    if (!levelLoaded_) {
        levelLoaded_ = true;
        Instantiate(TemplateRef{def_.overlay});
    }
    bot_->Think(engine, feed);
    const GameManager* game = GameManager::TryInstance();
    const bool over = bot_->GameOver() || !game || game->Status == GameStatus::Paused ||
                      game->timer >= def_.demoSeconds;
    if (over) EndDemo(engine);
}

void AttractMode::EndDemo(Engine& engine)
{
    bot_.reset();
    // The bot's held buttons and the press that ended the demo stay in the level.
    if (Input* input = engine.GetModule<Input>()) input->ReleaseAll();
    // A demo can end while the game is paused or slowed; the menu must not inherit that time
    // scale.
    engine.Time().timeScale = 1;
    engine.LoadScene(def_.menuScene);
    phase_ = Phase::Leaving;
}

}  // namespace nr
