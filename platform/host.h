#pragma once
// What the machine the game runs on does around it: who owns the frame loop, when stored files
// are safe, and where a finished run's report goes. The desktop runs its own loop over files
// on disk; the browser drives frames from its animation frame and keeps files in IndexedDB.

#include <functional>
#include <string>

namespace nr {

// Calls frame until it returns false, then finish, whose result is the program's exit status.
// A host that owns the loop may return before the first frame and end the program itself.
int RunFrameLoop(std::function<bool()> frame, std::function<int()> finish);
// True where the host itself spaces the frames (the browser's animation frame), so the game
// must not wait between them.
bool HostPacesFrames();

// The stored preferences changed on disk: a host that mirrors files elsewhere copies them now.
void StoredFilesChanged();

// A run's report (JSON) for whoever drives the game from outside the program.
void PublishRunReport(const std::string& json);

}  // namespace nr
