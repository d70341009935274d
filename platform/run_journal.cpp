/*
 * Keeps finished runs as JSON in up to two places and adds them up again when read. JournalPaths
 * fixes the places and their order, and the writer, the reader and the remover all walk that same
 * list, so they agree on where a journal can be. The writer stops at the first place that works,
 * while the reader merges what every place holds.
 */
#include "platform/run_journal.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/io/file_read.h"

namespace nr {

namespace fs = std::filesystem;

namespace {

// A journal holds a few keys and numbers.
constexpr size_t kMaxJournalBytes = 1u << 20;

// An unset variable and an empty one count the same. With neither set the result is empty, and
// JournalPaths then offers only the file beside the save.
std::string CacheFolder()
{
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
        return std::string(xdg) + "/ninerun";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.cache/ninerun";
    return {};
}

uint64_t Fnv1a(std::string_view bytes)
{
    uint64_t h = 14695981039346656037ull;
    // The cast matters where char is signed: a byte such as 0xE9 would otherwise sign-extend and
    // flip the upper bits of h too.
    for (const char c : bytes)
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}

nlohmann::json ToJson(const RunJournal& runs)
{
    nlohmann::json best = nlohmann::json::array();
    for (const JournalBest& b : runs.best)
        best.push_back({{"key", b.key}, {"value", b.value}, {"float", b.isFloat}});
    return {{"journal", "ninerun unsaved runs"},
            {"totalKey", runs.totalKey},
            {"points", runs.points},
            {"best", best}};
}

// Adds the runs of one journal file to into; false when the file is not a journal.
bool AddRuns(const nlohmann::json& j, RunJournal& into)
{
    // Missing keys and wrong types below throw a json exception, which ReadJournals catches and
    // treats like false.
    if (!j.is_object() || j.value("journal", "") != "ninerun unsaved runs") return false;
    const auto& total = j.at("totalKey");
    const auto& points = j.at("points");
    const auto& best = j.at("best");
    if (!total.is_string() || !points.is_number() || !best.is_array()) return false;
    const double p = points.get<double>();
    if (!std::isfinite(p) || p < 0 || p > 1e12) return false;
    if (into.totalKey.empty()) into.totalKey = total.get<std::string>();
    into.points += p;
    for (const auto& b : best) {
        const double v = b.at("value").get<double>();
        // Failing here leaves into half filled, so the caller must discard it.
        if (!std::isfinite(v) || std::abs(v) > 1e12) return false;
        into.best.push_back({b.at("key").get<std::string>(), v, b.at("float").get<bool>()});
    }
    return true;
}

}  // namespace

std::vector<std::string> JournalPaths(const std::string& savePath)
{
    std::vector<std::string> paths{savePath + ".unsaved.json"};
    // The hash of the absolute path gives each save its own file in the shared cache folder.
    if (const std::string cache = CacheFolder(); !cache.empty())
        paths.push_back(
            fmt::format("{}/unsaved-{:016x}.json", cache, Fnv1a(fs::absolute(savePath).string())));
    return paths;
}

std::string WriteJournal(const std::string& savePath, const RunJournal& runs)
{
    const std::string text = ToJson(runs).dump() + "\n";
    std::string written;
    for (const std::string& path : JournalPaths(savePath)) {
        // One place already holds the runs, so a journal left in a later place goes, or its runs
        // would be counted twice.
        if (!written.empty()) {
            std::error_code ec;
            fs::remove(path, ec);
            continue;
        }
        std::error_code ec;
        fs::create_directories(fs::path(path).parent_path(), ec);
        // Written beside and renamed into place: a journal is whole or absent.
        const std::string part = path + ".part";
        std::string error;
        std::FILE* out = OpenRegularFileForWriting(part, error);
        if (!out) continue;
        // A full disk may only show when the buffer is flushed, so fputs alone proves nothing.
        const bool ok = std::fputs(text.c_str(), out) >= 0 && std::fflush(out) == 0;
        // fclose stands first so that the file is closed even when writing failed.
        if (std::fclose(out) == 0 && ok && std::rename(part.c_str(), path.c_str()) == 0) {
            written = path;
        } else {
            fs::remove(part, ec);
        }
    }
    return written;
}

RunJournal ReadJournals(const std::string& savePath)
{
    RunJournal runs;
    for (const std::string& path : JournalPaths(savePath)) {
        std::string text, error;
        const FileRead read = ReadRegularFile(path, kMaxJournalBytes, text, error);
        if (read == FileRead::Missing) continue;
        // Each file fills its own journal, so one that fails midway adds nothing to the sum.
        RunJournal one;
        bool ok = read == FileRead::Ok;
        try {
            ok = ok && AddRuns(nlohmann::json::parse(text), one);
        } catch (const nlohmann::json::exception&) {
            ok = false;
        }
        if (!ok) {
            log::Warning("stored preferences: {} is not a journal of runs; it is ignored", path);
            continue;
        }
        // The first key found wins, points add up (300 and 200 give 500), and best entries are
        // appended with duplicates kept.
        if (runs.totalKey.empty()) runs.totalKey = one.totalKey;
        runs.points += one.points;
        runs.best.insert(runs.best.end(), one.best.begin(), one.best.end());
    }
    return runs;
}

void RemoveJournals(const std::string& savePath)
{
    for (const std::string& path : JournalPaths(savePath)) {
        std::error_code ec;
        fs::remove(path, ec);
    }
}

}  // namespace nr
