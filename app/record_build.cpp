/*
 * Tells a recording which program and assets it was made with, through a version string fixed at
 * compile time and one hash over the files under the assets folder.
 */
#include "app/record_build.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/fnv1a.h"

namespace nr {

std::string_view GameBuild()
{
    return "ninerun " NR_VERSION;
}

std::string AssetsFingerprint(const std::string& dir)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<std::string> files;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec))
            files.push_back(fs::relative(it->path(), dir, ec).generic_string());
    // An empty result means no fingerprint: the walk failed or found no files.
    if (ec || files.empty()) return {};
    // Directory order is unspecified, and the hash depends on order.
    std::sort(files.begin(), files.end());
    Fnv1a hash;
    std::vector<char> bytes;
    for (const std::string& name : files) {
        std::ifstream in(fs::path(dir) / name, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) return {};
        const uint64_t size = bytes.size();
        hash.Bytes(name.data(), name.size() + 1);  // with its terminator: "ab"+"c" is not "a"+"bc"
        // The size marks where the contents end and the next name begins.
        hash.Bytes(&size, sizeof(size));
        hash.Bytes(bytes.data(), bytes.size());
    }
    // Zero-padded, so 0x2a gives 000000000000002a.
    return fmt::format("{:016x}", hash.h);
}

}  // namespace nr
