#pragma once
// The texts a player reads, by key, from string tables: assets/locales/<language>.json, each
//
//   {"language": "Deutsch", "strings": {"menu.play": "Spielen", "hud.best": "BESTER LAUF: {}"}}
//
// English ("en") is the reference: every key a scene or the code names is in it, and a key
// another language lacks is shown in English, with a warning once. A key English lacks too
// shows as nothing (and is an error in the log), never as the key itself. Values may hold
// "{}" places that Format fills.

#include <fmt/format.h>

#include <nlohmann/json_fwd.hpp>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

namespace nr {

class Strings
{
public:
    static Strings& Get();

    // Reads the English table and the other languages' names from the folder; false, with
    // the reason, when a table there is malformed. A missing folder leaves no texts at all.
    bool Load(const std::string& localesDir, std::string& error);
    void Clear();

    // The languages there are tables for, English first: codes and their own names.
    const std::vector<std::string>& Languages() const { return codes_; }
    std::string NameOf(std::string_view code) const;
    // Switches to the language's table ("en", "de"...); false (and English kept) when there
    // is none or it does not read.
    bool SetLanguage(std::string_view code);
    const std::string& Language() const { return language_; }
    // Bumped by every change of language, so keyed texts know to read themselves again.
    uint32_t Generation() const { return generation_; }

    bool HasKey(std::string_view key) const { return english_.count(key) > 0; }
    const std::string& Find(std::string_view key);
    // The value with its "{}" places filled; a value whose places do not match the arguments
    // falls back to the English one.
    template <class... Args>
    std::string Format(std::string_view key, const Args&... args)
    {
        try {
            return fmt::format(fmt::runtime(Find(key)), args...);
        } catch (const fmt::format_error&) {
            log::Warning("texts: '{}' in {} does not take its values; English is shown", key,
                         language_);
            try {
                return fmt::format(fmt::runtime(English(key)), args...);
            } catch (const fmt::format_error&) {
                return {};
            }
        }
    }
    // The same into a buffer, without touching the heap (texts refreshed in play); the length
    // written, cut at the buffer's size.
    template <class... Args>
    size_t FormatTo(char* buffer, size_t size, std::string_view key, const Args&... args)
    {
        try {
            return std::min(fmt::format_to_n(buffer, size, fmt::runtime(Find(key)), args...).size,
                            size);
        } catch (const fmt::format_error&) {
            try {
                return std::min(
                    fmt::format_to_n(buffer, size, fmt::runtime(English(key)), args...).size, size);
            } catch (const fmt::format_error&) {
                return 0;
            }
        }
    }
    const std::string& English(std::string_view key) const;
    // Every key of the English table.
    std::vector<std::string> Keys() const;

    // Adds or replaces texts of the current table (tests).
    void SetForTest(std::string_view key, std::string value, bool english);

private:
    using Table = std::map<std::string, std::string, std::less<>>;
    bool ReadTable(std::string_view code, Table& into, std::string& name, std::string& error) const;

    std::string dir_;
    Table english_, current_;
    std::vector<std::string> codes_;
    std::map<std::string, std::string, std::less<>> names_;
    std::string language_ = "en";
    uint32_t generation_ = 1;
    std::set<std::string, std::less<>> warned_;
};

class LoadContext;

// A shown text field of a scene file: a key of the tables gives its text, else the string is
// the text itself; anything but a string fails the load.
void ReadShownText(const nlohmann::json& j, std::string& out, LoadContext& ctx);

// The current language's text for a key (see Strings).
inline const std::string& Tr(std::string_view key)
{
    return Strings::Get().Find(key);
}

}  // namespace nr
