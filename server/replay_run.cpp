/*
 * Plays one recording from start to finish in a headless runtime and reports the outcome it
 * reached. The recording's header sets up the runtime and the frame times, its events are fed
 * ahead of each step, and its frame count ends the loop. Judging the outcome is left to the
 * caller.
 */
#include "server/replay_run.h"

#include <cstdlib>

#include "app/runtime.h"
#include "app/throw_away_prefs.h"
#include "app/uneven_frames.h"
#include "engine/core/engine.h"

namespace nr {

bool ReplayRecord(const Recording& recording, const std::string& assetsDir, RecordOutcome& out,
                  std::string& error)
{
    // SDL reads these when its subsystems start, so they are set before the runtime is made; the 1
    // overwrites values already in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // A replay starts from stored defaults, as the recorded run did on a fresh file.
    ThrowAwayPrefs prefs("");
    RuntimeDef def;
    def.assetsDir = assetsDir;
    def.headless = true;
    def.seed = recording.header.seed;
    def.prefsPath = prefs.Path();
    def.windowWidth = recording.header.windowWidth;
    def.windowHeight = recording.header.windowHeight;
    std::unique_ptr<Runtime> runtime = MakeRuntime(def, "ninerun-leaderboard");
    if (!runtime) return (error = "the game's settings do not load"), false;
    Engine& engine = runtime->GetEngine();
    if (!engine.LoadSceneNow(recording.header.scene, error)) return false;

    InputFeed feed(engine);
    Replayer replayer(recording);
    // The frames as the run had them, uneven ones included.
    UnevenFrames frames(recording.header.frameTime, recording.header.frameJitter,
                        recording.header.seed);
    while (!engine.QuitRequested() && engine.Time().frameCount < recording.outcome.frames) {
        replayer.Feed(feed);
        runtime->Step(frames.Next());
    }
    // Read before the quit notice, so nothing that runs on quitting can change the outcome.
    out = CurrentOutcome(engine);
    engine.NotifyApplicationQuit();
    return true;
}

}  // namespace nr
