/*
 * Reads, raises and clears one stored score through Prefs, looked up afresh on each call; without
 * Prefs it reads as 0.
 */
#include "core/single_high_score_manager.h"

#include "platform/game_event.h"
#include "platform/prefs.h"

namespace nr {

float SingleHighScoreManager::GetHighScore()
{
    const Prefs* prefs = Prefs::TryGet();
    return prefs ? prefs->GetFloat(kKey) : 0.0f;
}

bool SingleHighScoreManager::SaveNewHighScore(float newHighscore, const Prefs::RunGhost* ghost)
{
    Prefs* prefs = Prefs::TryGet();
    // The negated less-than also refuses NaN, since comparisons with it are false.
    if (!prefs || !(GetHighScore() < newHighscore)) return false;
    prefs->BookBest(kKey, newHighscore, ghost);
    return true;
}

void SingleHighScoreManager::ResetHighScore()
{
    if (Prefs* prefs = Prefs::TryGet()) prefs->DeleteKey(kKey);
    GameEventBus::Instance().Publish("HighScoreReset");
}

}  // namespace nr
