/*
 * Detects file changes by comparing stamps: Watch records a baseline for each path, and Poll
 * compares against it and moves it forward.
 */
#include "engine/io/file_watch.h"

namespace nr {

namespace fs = std::filesystem;

FileStamp StampOf(const fs::path& path)
{
    std::error_code error;
    FileStamp s;
    s.modified = fs::last_write_time(path, error);
    if (error) return {};  // missing, or unreadable: both read as absent
    s.size = fs::file_size(path, error);
    s.exists = !error;
    return s;
}

void PollingFileWatch::Watch(const std::vector<std::string>& files)
{
    entries_.clear();
    entries_.reserve(files.size());
    for (const std::string& f : files)
        entries_.push_back({fs::path(f), StampOf(f)});
}

bool PollingFileWatch::Poll()
{
    bool changed = false;
    // Does not stop at the first difference: each baseline is updated in the same pass, so several
    // files saved together give one true, not one per poll.
    for (Entry& e : entries_) {
        const FileStamp now = StampOf(e.path);
        if (now == e.seen) continue;
        e.seen = now;
        changed = true;
    }
    return changed;
}

std::unique_ptr<FileWatchBackend> MakeFileWatchBackend()
{
    return std::make_unique<PollingFileWatch>();
}

}  // namespace nr
