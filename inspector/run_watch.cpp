/*
 * Mirrors a game manager's status callbacks into a short history while its numbers are read fresh
 * on demand. Follow must drop the old subscription before taking a new one, because the callback
 * captures this object.
 */
#include "inspector/run_watch.h"

#include <algorithm>

#include "core/level_manager.h"
#include "engine/core/engine.h"

namespace nr {

void RunWatch::Follow(GameManager* game)
{
    if (game_.Get() == game) return;
    if (GameManager* old = game_.Get()) old->GameManagerInspectorNeedRedraw.Remove(subscription_);
    game_ = game;
    subscription_ = 0;
    changes_ = 0;
    if (!game) return;
    status_ = game->Status;
    subscription_ = game->GameManagerInspectorNeedRedraw.Add([this] { Heard(); });
}

void RunWatch::Heard()
{
    const GameManager* game = game_.Get();
    if (!game) return;
    status_ = game->Status;
    // A ring: the newest change replaces the oldest once the history is full.
    history_[changes_ % kHistory] = {status_, Time().time};
    ++changes_;
}

const RunWatch::Change& RunWatch::ChangeAt(int i) const
{
    // With 8 changes told, first is 2 and slot 2 holds the oldest kept; i = 5 gives slot 7 % 6 =
    // 1, the newest.
    const int first = std::max(0, changes_ - kHistory);
    return history_[(first + i) % kHistory];
}

RunWatch::Numbers RunWatch::Read() const
{
    Numbers n;
    n.timeScale = Time().timeScale;
    if (const GameManager* game = game_.Get()) {
        n.points = game->Points;
        n.multiplier = game->pointMultipier;
        n.lives = game->CurrentLives;
    }
    if (const LevelManager* level = LevelManager::TryInstance()) n.speed = level->Speed;
    return n;
}

}  // namespace nr
