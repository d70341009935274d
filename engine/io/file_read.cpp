/*
 * Takes a descriptor first and then asks that descriptor what it is, so reading and writing share
 * one check. OpenChecked does this for both public functions; each then owns the descriptor and
 * closes it on its own failures. A failure comes back as a text that names the path.
 */
#include "engine/io/file_read.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace nr {

namespace {

// Opened without blocking (a FIFO with no writer would wait in open), then checked on the open
// descriptor itself, so nothing can be swapped in between the check and the read.
int OpenChecked(const std::string& path, int flags, std::string& error, bool& missing)
{
    missing = false;
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        missing = errno == ENOENT;
        // A write-only open of a FIFO that has no reader fails with ENXIO, so it gets the same
        // words as the check below.
        error = errno == ENXIO
                    ? fmt::format("{}: not a regular file", path)
                    : fmt::format("{}: cannot be opened ({})", path, std::strerror(errno));
        return -1;
    }
    struct stat st
    {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = fmt::format("{}: not a regular file", path);
        return -1;
    }
    // Regular files never block; the flag only mattered for the open.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace

FileRead ReadRegularFile(const std::string& path, size_t maxBytes, std::string& text,
                         std::string& error)
{
    bool missing = false;
    const int fd = OpenChecked(path, O_RDONLY, error, missing);
    if (fd < 0) return missing ? FileRead::Missing : FileRead::Refused;
    text.clear();
    char chunk[16384];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            // Formatted before close, which may change errno.
            error = fmt::format("{}: cannot be read ({})", path, std::strerror(errno));
            ::close(fd);
            return FileRead::Refused;
        }
        if (got == 0) break;
        // Checked before appending, so text never grows past maxBytes. With a limit of 20000, a
        // file of exactly 20000 bytes passes and one of 20001 is refused, leaving the earlier
        // chunks in text.
        if (text.size() + static_cast<size_t>(got) > maxBytes) {
            error = fmt::format("{}: too large (over {} bytes)", path, maxBytes);
            ::close(fd);
            return FileRead::Refused;
        }
        text.append(chunk, static_cast<size_t>(got));
    }
    ::close(fd);
    return FileRead::Ok;
}

std::FILE* OpenRegularFileForWriting(const std::string& path, std::string& error)
{
    bool missing = false;
    const int fd = OpenChecked(path, O_WRONLY | O_CREAT, error, missing);
    if (fd < 0) return nullptr;
    // Emptied here and not by O_TRUNC in the open, so nothing is cut before the regular-file check
    // has passed.
    if (::ftruncate(fd, 0) != 0) {
        error = fmt::format("{}: cannot be written ({})", path, std::strerror(errno));
        ::close(fd);
        return nullptr;
    }
    // From here the stream owns fd, and closing the stream closes it; only when fdopen fails is fd
    // still ours to close.
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        error = fmt::format("{}: cannot be written ({})", path, std::strerror(errno));
        ::close(fd);
    }
    return file;
}

}  // namespace nr
