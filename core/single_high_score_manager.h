#pragma once
// The one all-time high score, kept in the stored preferences under "highscore". A class-wide
// service: no instance, no state of its own.

#include "platform/prefs.h"

namespace nr {

class SingleHighScoreManager
{
public:
    static constexpr const char* kKey = "highscore";

    // The stored high score; 0 when none was saved yet.
    static float GetHighScore();
    // Stores newHighscore when it beats the stored one (an equal score does not); true when
    // it was stored.
    // The ghost of the run, when given, is stored with it in one transaction.
    static bool SaveNewHighScore(float newHighscore, const Prefs::RunGhost* ghost = nullptr);
    // Forgets the high score and publishes "HighScoreReset" (also when none was stored).
    static void ResetHighScore();
};

}  // namespace nr
