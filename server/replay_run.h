#pragma once
// One record replayed headless in this process, the way `ninerun --replay` plays it: the
// record's seed, scene, frame time and window, its events fed frame by frame, stopped at its
// last frame. The engine is one per process, so the service runs each replay in a child.

#include <string>

#include "app/replay.h"

namespace nr {

// False with the reason when the replay could not run at all (a scene that does not load);
// otherwise `out` is where the replay ended.
bool ReplayRecord(const Recording& recording, const std::string& assetsDir, RecordOutcome& out,
                  std::string& error);

}  // namespace nr
