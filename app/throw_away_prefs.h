#pragma once

#include <string>

namespace nr {

// A preferences file for runs the player did not play (bot, replay, bench): a path that is given
// is used as it is; otherwise a fresh file in the temporary folder, removed at the end, so a bot's
// scores never reach the player's profile and every run starts from the same stored values.
class ThrowAwayPrefs
{
public:
    explicit ThrowAwayPrefs(const std::string& given);
    ~ThrowAwayPrefs();
    ThrowAwayPrefs(const ThrowAwayPrefs&) = delete;
    ThrowAwayPrefs& operator=(const ThrowAwayPrefs&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    bool owned_ = false;
};

}  // namespace nr
