#include "platform/host.h"

namespace nr {

int RunFrameLoop(std::function<bool()> frame, std::function<int()> finish)
{
    while (frame()) {
    }
    return finish();
}

// The window's own pacing spaces the frames.
bool HostPacesFrames()
{
    return false;
}

// Files on disk are the store itself.
void StoredFilesChanged() {}

// --report writes the report; nothing else watches the process.
void PublishRunReport(const std::string&) {}

}  // namespace nr
