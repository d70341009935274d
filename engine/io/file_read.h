#pragma once
// Reading and writing files named by players, designers and the command line. Only regular files
// are opened: a FIFO would block the open (or the read) for ever, a device such as /dev/zero
// never ends, and a folder reads as nothing. Reads stop at a size limit, so a huge or endless
// file is refused by name instead of filling memory.

#include <cstddef>
#include <cstdio>
#include <string>

namespace nr {

// Larger than any scene, template, sprite or sound the game ships (the largest is a few KB);
// the same bound as recorded runs.
inline constexpr size_t kMaxAssetBytes = 64u << 20;

enum class FileRead
{
    Ok,
    Missing,  // no file (or a dangling link) at the path
    Refused,  // there is something, but it cannot be read whole: error says why
};

// The whole file into text when it is a regular file of at most maxBytes. Otherwise error
// names the path and why: "not a regular file", "too large (over N bytes)", "cannot be read".
FileRead ReadRegularFile(const std::string& path, size_t maxBytes, std::string& text,
                         std::string& error);

// Opens path for writing ("wb") unless it names something other than a regular file (a FIFO, a
// folder, a device): then null, with error naming the path. Creates the file when missing.
std::FILE* OpenRegularFileForWriting(const std::string& path, std::string& error);

}  // namespace nr
