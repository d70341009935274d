#pragma once
// Noticing that files on disk changed, for live reload while a level is being edited. The game
// asks a backend; the desktop one compares each file's modification time and size with what it
// saw last, which is portable and cheap at the few polls a second it is asked for. A platform
// with change notifications can serve the same face.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace nr {

// What a look at a file finds: whether it is there, when it was last written and its size.
struct FileStamp
{
    bool exists = false;
    std::filesystem::file_time_type modified{};
    uintmax_t size = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
// Allocates nothing given a path made beforehand; a file that cannot be read is absent.
FileStamp StampOf(const std::filesystem::path& path);

class FileWatchBackend
{
public:
    virtual ~FileWatchBackend() = default;
    // The files to watch from now on, replacing the last set; how they are now is the baseline.
    // A file that does not exist yet is watched for appearing.
    virtual void Watch(const std::vector<std::string>& files) = 0;
    // True when a watched file differs from the last look (changed, created or removed); the
    // look taken now is the next baseline.
    virtual bool Poll() = 0;
};

// Modification time and size through std::filesystem.
class PollingFileWatch : public FileWatchBackend
{
public:
    void Watch(const std::vector<std::string>& files) override;
    bool Poll() override;

private:
    struct Entry
    {
        std::filesystem::path path;  // made once, so a poll allocates nothing
        FileStamp seen;
    };

    std::vector<Entry> entries_;
};

std::unique_ptr<FileWatchBackend> MakeFileWatchBackend();

}  // namespace nr
