#pragma once
// RunState: the little that outlives a level scene. Everything else of a run lives in the
// scene's managers and ends with the scene; these values are process-wide on purpose, and each
// one says who sets it, who clears it and what it means while set. Tests start from
// RunState::Reset().

#include <cstdint>
#include <string>

#include "engine/core/object.h"

namespace nr {

class GameObject;

struct RunState
{
    // The player declined the continue offer. Set by the decline on the offer screen; cleared
    // by the go-to-level and the restart-after-game-over buttons (and any restart from game
    // over); the restart button of the pause screen leaves it. While set, losing the last life
    // ends the run at once, in normal mode too.
    bool boolNoAd = false;
    // A rewarded video was asked for as payment for a continue. Set by the level just before it
    // asks the ad object for the video; cleared by the ad object when a video finishes.
    bool boolAddLife = false;
    // The ad object "AdManager" (it survives scene loads), found again at each level start;
    // empty when the scene has none. A handle: it reads as none once the object is gone.
    Ref<GameObject> myCodes;
    // The colour theme counter of the colour-changing effect; steps during runs and keeps its
    // value across scene loads until the process ends.
    int32_t colorNumber = 1;
    // The menu opens on its level strip rather than its main page. Set by a level's LEVELS
    // buttons (pause and game over); cleared by the menu when it shows.
    bool openLevelStrip = false;
    // The level the strip then opens at (its page, its card focused): the one just played.
    std::string levelStripAt;
    // The level in play is the attract mode's: the bot plays it behind a "press any key"
    // overlay. Set by the attract mode as it loads the level; cleared when it goes back to the
    // menu. While set, nothing of the run is stored: no score, no total, no ghost.
    bool attractRun = false;
    // The last master volume above silence that the player had; 0 while none is known. Set by
    // every sound panel whenever the volume is applied; read when sound is switched back on,
    // which returns to it. Only the current volume is stored, so after a new launch with the
    // sound off nothing is known and sound comes back at half volume.
    float audibleVolume = 0;

    static RunState& Get();
    // Back to the values of a fresh launch.
    static void Reset() { Get() = RunState{}; }
};

}  // namespace nr
