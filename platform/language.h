#pragma once
// Which language the game speaks: the player's choice in Settings (stored as "Language"),
// else, in a window, the system's preferred languages, else English.

#include <string>
#include <string_view>
#include <vector>

namespace nr {

inline constexpr std::string_view kLanguageKey = "Language";

// The first of the system's preferred languages ("de" of de_AT) there is a table for; "en"
// when none is.
std::string SystemLanguage(const std::vector<std::string>& available);

// Speaks the stored choice, or the system's language when askSystem (a player's window; runs
// for tests and tools stay in English), else English.
void ApplyLanguage(bool askSystem);

// The player picks a language: spoken at once and kept for the next start. False when there
// is no table for it.
bool ChooseLanguage(std::string_view code);

// The language after the current one in the tables' order, round to the first.
std::string NextLanguage();

}  // namespace nr
