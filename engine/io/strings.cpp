/*
 * Loads the text tables and answers lookups by key. English stays in memory for good beside the
 * current table, which is a copy of it or another language's. A lookup tries the current table,
 * then English. Load must run before SetLanguage, which accepts only the codes Load found.
 */
#include "engine/io/strings.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/io/load_context.h"

namespace nr {

namespace fs = std::filesystem;

namespace {
// Gives English something to return by reference when a key is missing.
const std::string kEmpty;
}  // namespace

Strings& Strings::Get()
{
    static Strings strings;
    return strings;
}

void Strings::Clear()
{
    english_.clear();
    current_.clear();
    codes_.clear();
    names_.clear();
    warned_.clear();
    language_ = "en";
    // Counted up, never reset, so a holder of an older number sees that the texts changed.
    ++generation_;
}

bool Strings::ReadTable(std::string_view code, Table& into, std::string& name,
                        std::string& error) const
{
    const fs::path file = fs::path(dir_) / (std::string(code) + ".json");
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be read";
        return false;
    }
    // Parsing without exceptions gives a discarded value for broken JSON, which the is_object test
    // below turns into the error.
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object() || !j.contains("strings") || !j["strings"].is_object()) {
        error = file.string() + ": expected {\"language\": ..., \"strings\": {...}}";
        return false;
    }
    name = j.value("language", std::string(code));
    for (const auto& [key, value] : j["strings"].items()) {
        if (!value.is_string()) {
            error = file.string() + ": /strings/" + key + ": expected a text";
            return false;
        }
        into[key] = value.get<std::string>();
    }
    return true;
}

bool Strings::Load(const std::string& localesDir, std::string& error)
{
    Clear();
    dir_ = localesDir;
    std::error_code ec;
    if (!fs::is_directory(dir_, ec)) return true;
    for (const fs::directory_entry& e : fs::directory_iterator(dir_, ec))
        if (e.path().extension() == ".json") codes_.push_back(e.path().stem().string());
    std::sort(codes_.begin(), codes_.end(), [](const std::string& a, const std::string& b) {
        // When just one of the two is "en" it goes first; otherwise they sort by code: de, en, fr
        // becomes en, de, fr.
        return (a == "en") != (b == "en") ? a == "en" : a < b;
    });
    std::string name;
    // English is required once the folder exists, even if no other table is there.
    if (!ReadTable("en", english_, name, error)) return false;
    names_["en"] = name;
    for (const std::string& code : codes_) {
        Table table;
        // The other tables are read in full but only their names are kept, so a malformed one
        // fails here and not when a player picks it.
        if (code != "en" && !ReadTable(code, table, name, error)) return false;
        if (code != "en") names_[code] = name;
    }
    current_ = english_;
    return true;
}

std::string Strings::NameOf(std::string_view code) const
{
    auto it = names_.find(code);
    return it == names_.end() ? std::string(code) : it->second;
}

bool Strings::SetLanguage(std::string_view code)
{
    if (code == language_) return true;
    if (std::find(codes_.begin(), codes_.end(), code) == codes_.end()) return false;
    Table table;
    std::string name, error;
    // Read into a local table, so a failure leaves the current language, its texts and the
    // generation as they were.
    if (code != "en" && !ReadTable(code, table, name, error)) {
        log::Warning("texts: {}", error);
        return false;
    }
    current_ = code == "en" ? english_ : std::move(table);
    language_ = std::string(code);
    // Keys missing in the new language may warn again.
    warned_.clear();
    ++generation_;
    log::Info("texts: {} ({})", NameOf(code), code);
    return true;
}

const std::string& Strings::English(std::string_view key) const
{
    auto it = english_.find(key);
    return it == english_.end() ? kEmpty : it->second;
}

// The reference points into a table, so it shouldn't be kept across a change of language.
const std::string& Strings::Find(std::string_view key)
{
    if (auto it = current_.find(key); it != current_.end()) return it->second;
    const bool english = HasKey(key);
    if (!warned_.count(key)) {
        warned_.emplace(key);
        if (english)
            log::Warning("texts: '{}' is missing in {}; English is shown", key, language_);
        else
            log::Error("texts: no text '{}' in any table", key);
    }
    return English(key);
}

std::vector<std::string> Strings::Keys() const
{
    std::vector<std::string> keys;
    for (const auto& [key, value] : english_)
        keys.push_back(key);
    return keys;
}

void ReadShownText(const nlohmann::json& j, std::string& out, LoadContext& ctx)
{
    if (!j.is_string()) ctx.Fail("a text or a text key", j);
    const std::string value = j.get<std::string>();
    // HasKey is asked first so that literal text doesn't log an error as an unknown key. The
    // result is a copy and doesn't follow a later change of language.
    out = Strings::Get().HasKey(value) ? Strings::Get().Find(value) : value;
}

void Strings::SetForTest(std::string_view key, std::string value, bool english)
{
    // Copied here because the next line moves value away.
    if (english) english_[std::string(key)] = value;
    current_[std::string(key)] = std::move(value);
    ++generation_;
}

}  // namespace nr
