/*
 * Plays a level by looking at the game once a frame and pressing buttons through the input feed.
 * Think sets the feed and the clocks, Decide chooses by game status whether to restart, answer an
 * offer or let the character's brain play, and Carry then delivers the presses that have come due.
 * The hands keep what the bot wants held apart from what the feed was told, since the skill can
 * pass a change on later. Decide relies on the feed and times that Think has just set, so it is
 * not to be run by itself.
 */
#include "app/bot.h"

#include <algorithm>

#include "app/bot_skill.h"
#include "app/replay.h"
#include "core/game_manager.h"
#include "core/gui_manager.h"
#include "core/level_character.h"
#include "core/level_manager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace nr {

using GameStatus = GameManager::GameStatus;

// Reads the counts copied at the last UpdateSummary, which can be behind those of the hands; an
// action not counted yet gives 0.
int32_t BotSummary::CountOf(std::string_view action) const
{
    for (const BotAction& a : actions)
        if (a.name == action) return a.count;
    return 0;
}

// The XOR gives the bot's own random pauses a different seed from the one the skill gets, though
// both come from def.seed.
AutoplayBot::AutoplayBot(const BotDef& def)
    : def_(def),
      random_(def.seed ^ 0x9e3779b97f4a7c15ull),
      offer_(def.videosToWatch),
      skill_(std::make_unique<BotSkill>(def.skill, def.seed))
{
    // The hands only borrow the skill, which the bot owns. With it set, Hold passes each change to
    // the skill and Carry is what reaches the feed.
    hands_.skill_ = skill_.get();
}

// Defined here, where bot_skill.h gives the full type that the unique_ptr has to delete.
AutoplayBot::~AutoplayBot() = default;

// ============================================================================
// Summary
// ============================================================================

void AutoplayBot::UpdateSummary(Engine& engine)
{
    summary_.scene = engine.ActiveSceneName();
    summary_.brain = brainName_;
    summary_.frames = engine.Time().frameCount;
    summary_.gameSeconds = engine.Time().time;
    summary_.actions = hands_.Actions();
    summary_.videosWatched = offer_.VideosWatched();
    const GameManager* game = GameManager::TryInstance();
    // Without a game manager the play figures keep their last values, while those above are still
    // refreshed.
    if (!game) return;
    summary_.playSeconds = game->timer;
    summary_.points = game->Points;
    summary_.livesLost = game->LivesLost();
    summary_.multiplier = std::max(summary_.multiplier, game->pointMultipier);
    summary_.status = ToString(game->Status);
    // Negative means no life lost yet. The time is set once, by the first update that sees a loss.
    if (summary_.firstLifeSeconds < 0 && game->LivesLost() > 0)
        summary_.firstLifeSeconds = game->timer;
}

// ============================================================================
// The frame
// ============================================================================

void AutoplayBot::Think(Engine& engine, InputFeed& feed)
{
    hands_.feed_ = &feed;
    hands_.now_ = engine.Time().time;
    hands_.realNow_ = engine.Time().unscaledTime;
    Decide(engine);
    // Runs even when Decide returned early, because a change asked for in an earlier frame may
    // come due in this one.
    hands_.Carry();
}

void AutoplayBot::Decide(Engine& engine)
{
    UpdateSummary(engine);
    const GameManager* game = GameManager::TryInstance();
    if (!game) return;
    const int status = static_cast<int>(game->Status);
    // A new status drops the planned restart tap, the offer being answered and the brain's memory
    // of the last frames, none of which fit the new situation.
    if (status != lastStatus_) {
        restartAt_ = -1;
        offer_.Gone(*hands_.feed_);
        if (brain_) brain_->Forget();
        lastStatus_ = status;
    }
    switch (game->Status) {
        case GameStatus::GameOver:
            hands_.ReleaseAll();
            summary_.gameOver = true;
            return;
        case GameStatus::LifeLost:
            Restart(engine);
            return;
        case GameStatus::GameInProgress:
        case GameStatus::BeforeGameStart:
            break;
        default:
            hands_.ReleaseAll();
            if (GUIManager::ContinueOfferPending())
                offer_.Answer(engine.Time().unscaledTime, random_, *hands_.feed_);
            return;
    }
    GameObject* character = FindCharacter(engine);
    if (!character || !brain_) {
        hands_.ReleaseAll();
        return;
    }
    // The eyes must look before the brain plays, since the view only refers to them.
    eyes_.Look(engine, *character);
    const BotView view{engine.Time(),
                       eyes_,
                       *character,
                       game->Status == GameStatus::GameInProgress,
                       MeanFrame(engine.Time()),
                       def_.skill.reaction};
    brain_->Play(view, hands_);
}

// Frame times of a loaded window vary from one frame to the next; what comes next is best
// guessed from the last second or so, not from the last frame alone.
float AutoplayBot::MeanFrame(const FrameTime& time)
{
    const float dt = time.deltaTime;
    // A frame without game time leaves the mean alone; before the first real frame 1/60 s is
    // assumed. Otherwise a twentieth of the difference is taken in: a mean of 16 ms and a frame of
    // 26 ms give 16.5 ms.
    if (dt <= 0) return meanFrame_ > 0 ? meanFrame_ : 1.0f / 60.0f;
    meanFrame_ = meanFrame_ <= 0 ? dt : meanFrame_ + 0.05f * (dt - meanFrame_);
    return meanFrame_;
}

// The button that starts the next life in the level's control scheme.
BotButton AutoplayBot::RestartButton() const
{
    const LevelManager* level = LevelManager::TryInstance();
    if (level && level->ControlScheme == LevelManager::Controls::LeftRight) return BotButton::Left;
    return BotButton::MainAction;
}

// A tap after a pause, as a player looks at the lost life and taps again; another one later if
// the level did not take the first.
void AutoplayBot::Restart(Engine& engine)
{
    // Called each frame while the life is lost, in unscaled time. With a drawn delay of 1 s and a
    // tapLength of 0.1 s, a life lost at 10 s is tapped at 11 s and let go at 11.1 s; if the
    // status has not changed by 13.1 s, the next tap follows.
    const double now = engine.Time().unscaledTime;
    const BotButton button = RestartButton();
    if (hands_.Held(button)) {
        if (now >= releaseAt_) {
            hands_.ReleaseAll();
            restartAt_ = now + 2.0;
        }
        return;
    }
    hands_.ReleaseAll();
    // Negative means no tap is planned. The delay is drawn once and kept; drawing it each frame
    // would keep moving the moment of the tap.
    if (restartAt_ < 0) {
        std::uniform_real_distribution<float> delay(def_.restartDelayMin, def_.restartDelayMax);
        restartAt_ = now + delay(random_);
    }
    if (now < restartAt_) return;
    hands_.Hold(button, true);
    releaseAt_ = now + def_.tapLength;
}

// The character in play, and the brain it names when it is a new one.
GameObject* AutoplayBot::FindCharacter(Engine& engine)
{
    GameObject* current = character_.Get();
    // The search below runs only when the known character is gone or inactive.
    if (current && current->ActiveInHierarchy()) return current;
    character_ = {};
    LevelCharacter* found = nullptr;
    if (const LevelManager* level = LevelManager::TryInstance()) {
        for (const auto& ref : level->CurrentPlayableCharacters)
            if (LevelCharacter* c = ref.Get(); c && c->gameObject().ActiveInHierarchy()) {
                found = c;
                break;
            }
    }
    // The level's list comes first, then the "Player" tag. A tagged object may have no
    // LevelCharacter, which leaves the brain's name empty.
    GameObject* object = found ? &found->gameObject() : engine.GetScene().FindWithTag("Player");
    if (!object) return nullptr;
    if (!found) found = object->GetComponent<LevelCharacter>();
    const std::string_view name = found ? found->BotBrain() : std::string_view{};
    // A brain with the same name is kept for the next character; Meet below still introduces it to
    // the new one.
    if (!brain_ || name != brainName_) {
        brain_ = MakeBotBrain(name);
        brainName_ = brain_ ? std::string(name) : std::string();
        if (!brain_)
            log::Warning("bot: the character {} names no brain the bot has ('{}')", object->name,
                         name);
    }
    // Remembered even when no brain was made, so the next frame returns early and the warning is
    // not logged every frame.
    character_ = Ref<GameObject>(object);
    if (brain_) brain_->Meet(*object);
    return object;
}

// ============================================================================
// Hands
// ============================================================================

std::string_view BotButtonName(BotButton button)
{
    // The button's value is the index, so the names must stay in the order of the enum.
    constexpr std::string_view kNames[kBotButtonCount] = {"MainAction", "Left", "Right", "Up",
                                                          "Down"};
    return kNames[static_cast<size_t>(button)];
}

void BotHands::Hold(BotButton button, bool held)
{
    const size_t i = Index(button);
    // Dropping repeats makes the recorded changes alternate between press and release, which
    // HeldAt relies on.
    if (held_[i] == held) return;
    held_[i] = held;
    changedAt_[i] = now_;
    changes_[i][changeCount_[i]++ % kRemembered] = now_;
    if (skill_) {
        skill_->Change(button, held, realNow_);
        return;
    }
    down_[i] = held;
    if (feed_) feed_->Button(BotButtonName(button), held);
}

// Example: pressed at 1.0, let go at 1.4, pressed at 1.9, asked for 1.5. It starts from held,
// flips to up on passing 1.9, and stops at 1.4 with false. For times before the oldest remembered
// change, the answer is the state just before that change.
bool BotHands::HeldAt(BotButton button, double time) const
{
    const size_t i = Index(button);
    bool held = held_[i];
    // Back from the latest change: before each one the button was the other way.
    const size_t known = std::min(changeCount_[i], kRemembered);
    for (size_t k = 0; k < known; ++k) {
        if (changes_[i][(changeCount_[i] - 1 - k) % kRemembered] <= time) return held;
        held = !held;
    }
    return held;
}

void BotHands::Carry()
{
    if (!skill_) return;
    BotPress press;
    // Several changes can come due in one frame, so the queue is drained until none is left.
    while (skill_->Due(realNow_, press)) {
        down_[Index(press.button)] = press.down;
        if (feed_) feed_->Button(BotButtonName(press.button), press.down);
    }
}

// Goes through Hold, so releases are subject to the skill too, and buttons already up leave no
// trace in the history.
void BotHands::ReleaseAll()
{
    for (size_t i = 0; i < kBotButtonCount; ++i)
        Hold(static_cast<BotButton>(i), false);
}

void BotHands::Count(std::string_view action)
{
    for (BotAction& a : actions_)
        if (a.name == action) {
            ++a.count;
            return;
        }
    actions_.push_back({std::string(action), 1});
}

int32_t BotHands::CountOf(std::string_view action) const
{
    for (const BotAction& a : actions_)
        if (a.name == action) return a.count;
    return 0;
}

}  // namespace nr
