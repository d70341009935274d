#pragma once
// Finished runs the save could not take (a full disk, a lock held past every wait, a read-only
// file), kept in a small file of their own so the next start books them. The journal lives
// beside the save ("<save>.unsaved.json"), or in the cache folder when the save's folder takes
// no file either.

#include <string>
#include <vector>

namespace nr {

struct JournalBest
{
    std::string key;
    double value = 0;
    bool isFloat = false;  // a best kept as a float, else as a whole number
};

struct RunJournal
{
    std::string totalKey;
    double points = 0;
    std::vector<JournalBest> best;
    bool Empty() const { return points == 0 && best.empty(); }
};

// The places a journal for this save may be, in the order they are tried.
std::vector<std::string> JournalPaths(const std::string& savePath);

// Writes the runs to the first place that takes them (the others are removed, so one journal
// holds every run); the file written, or "" when none could be.
std::string WriteJournal(const std::string& savePath, const RunJournal& runs);

// Every run kept for this save, from every place; a damaged journal is skipped with a warning.
RunJournal ReadJournals(const std::string& savePath);

// Removes every journal of this save, once its runs are in the save.
void RemoveJournals(const std::string& savePath);

}  // namespace nr
