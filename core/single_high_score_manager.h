#pragma once
// The one all-time high score, kept in the stored preferences under "highscore". A class-wide
// service: no instance, no state of its own.

namespace nr {

class SingleHighScoreManager
{
public:
    static constexpr const char* kKey = "highscore";

    // The stored high score; 0 when none was saved yet.
    static float GetHighScore();
    // Stores newHighscore when it beats the stored one (an equal score does not); true when
    // it was stored.
    static bool SaveNewHighScore(float newHighscore);
    // Forgets the high score and publishes "HighScoreReset" (also when none was stored).
    static void ResetHighScore();
};

}  // namespace nr
