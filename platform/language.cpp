/*
 * Picks the language at start and when the player changes it; both paths go through
 * Strings::SetLanguage, whose result tells whether a code can be used.
 */
#include "platform/language.h"

#include <SDL.h>

#include <algorithm>

#include "engine/io/strings.h"
#include "platform/prefs.h"

namespace nr {

std::string SystemLanguage(const std::vector<std::string>& available)
{
    SDL_Locale* locales = SDL_GetPreferredLocales();
    std::string found = "en";
    // SDL ends the list with an entry whose language is null. The match is copied into a string,
    // so it outlives the SDL_free below.
    for (const SDL_Locale* l = locales; l && l->language; ++l)
        if (std::find(available.begin(), available.end(), l->language) != available.end()) {
            found = l->language;
            break;
        }
    SDL_free(locales);
    return found;
}

void ApplyLanguage(bool askSystem)
{
    Strings& strings = Strings::Get();
    const Prefs* prefs = Prefs::TryGet();
    const std::string stored = prefs ? prefs->GetString(kLanguageKey) : std::string();
    // A stored code that is refused falls through to the next choice and stays stored.
    if (!stored.empty() && strings.SetLanguage(stored)) return;
    strings.SetLanguage(askSystem ? SystemLanguage(strings.Languages()) : "en");
}

bool ChooseLanguage(std::string_view code)
{
    // Switching comes first, so a refused code is never stored.
    if (!Strings::Get().SetLanguage(code)) return false;
    if (Prefs* prefs = Prefs::TryGet()) prefs->SetString(kLanguageKey, code);
    return true;
}

std::string NextLanguage()
{
    const Strings& strings = Strings::Get();
    const std::vector<std::string>& all = strings.Languages();
    if (all.empty()) return "en";
    auto it = std::find(all.begin(), all.end(), strings.Language());
    if (it == all.end() || ++it == all.end()) return all.front();
    return *it;
}

}  // namespace nr
