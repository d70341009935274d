// The game's own string tables: every language has every English text, with the same places
// for numbers and key names, and the bundled fonts draw every letter of each.

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "app/runtime.h"
#include "engine/ui/font.h"

namespace nr {
namespace {

namespace fs = std::filesystem;

// Loads the string tables from the assets folder and compares each translation with English in
// both directions, then checks that the regular and the bold font have a glyph for each character
// used. Table supplies the key-to-text object to both tests; Places extracts the placeholders for
// the comparison, and Codepoints decodes UTF-8 for the glyph lookup. A new language has to be
// added to kLanguages and to the separate list in the font test, which also includes English.
nlohmann::json Table(const std::string& code)
{
    std::ifstream in(fs::path(DefaultAssetsDir()) / "locales" / (code + ".json"));
    return nlohmann::json::parse(in)["strings"];
}

// "{}", "{:.0f}" and "{MainAction}" places, in order.
std::vector<std::string> Places(const std::string& text)
{
    std::vector<std::string> found;
    for (size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
        const size_t close = text.find('}', open);
        // An opening brace that is never closed ends the search, and the places found so far are
        // returned.
        if (close == std::string::npos) break;
        found.push_back(text.substr(open, close - open + 1));
    }
    return found;
}

std::u32string Codepoints(const std::string& utf8)
{
    std::u32string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the sequence length, and 0x7f >> n keeps its payload bits. For the
        // bytes C3 A9, n is 2, C3 & 0x1f is 3, and 3 << 6 | 0x29 gives U+00E9.
        const int n = c < 0x80 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
        char32_t cp = n == 1 ? c : c & (0x7f >> n);
        for (int k = 1; k < n && i + k < utf8.size(); ++k)
            cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3f);
        out.push_back(cp);
        i += n;
    }
    return out;
}

constexpr const char* kLanguages[] = {"de", "es", "fr"};

TEST(Locales, EveryLanguageHasEveryTextWithTheSamePlaces)
{
    const nlohmann::json english = Table("en");
    // A nearly empty English table would let the loops below pass without comparing much.
    ASSERT_GT(english.size(), 100u);
    for (const char* code : kLanguages) {
        const nlohmann::json table = Table(code);
        for (const auto& [key, value] : english.items()) {
            // Must come before the lookup: table is const, and operator[] on a const json object
            // requires the key to exist.
            ASSERT_TRUE(table.contains(key)) << code << " lacks " << key;
            const std::string text = table[key].get<std::string>();
            EXPECT_FALSE(text.empty()) << code << " " << key;
            std::vector<std::string> want = Places(value.get<std::string>()), got = Places(text);
            // A translation may order its numbers differently, never drop or add one.
            std::sort(want.begin(), want.end());
            std::sort(got.begin(), got.end());
            // Compared as sorted lists, so repeats count and the format is part of the place: "{}"
            // does not match "{:.0f}".
            EXPECT_EQ(got, want) << code << " " << key << ": " << text;
        }
        for (const auto& [key, value] : table.items())
            EXPECT_TRUE(english.contains(key)) << code << " has " << key << ", English has not";
    }
}

TEST(Locales, TheFontsDrawEveryLetterOfEveryLanguage)
{
    // Initialises SDL_ttf only if nothing in this process has done so yet.
    ASSERT_EQ(TTF_WasInit() || TTF_Init() == 0, true) << TTF_GetError();
    for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
        TTF_Font* font = TTF_OpenFont((Fonts::DefaultDir() + "/" + file).c_str(), 16);
        ASSERT_NE(font, nullptr) << file << ": " << TTF_GetError();
        for (const char* code : {"en", "de", "es", "fr"}) {
            const nlohmann::json table = Table(code);
            for (const auto& [key, value] : table.items())
                for (char32_t cp : Codepoints(value.get<std::string>())) {
                    // A line break separates lines and is not drawn, so no glyph is required for
                    // it.
                    if (cp == U'\n') continue;
                    EXPECT_TRUE(TTF_GlyphIsProvided32(font, cp))
                        << file << " has no U+" << std::hex << static_cast<uint32_t>(cp) << " ("
                        << code << " " << key << ")";
                }
        }
        TTF_CloseFont(font);
    }
}

}  // namespace
}  // namespace nr
