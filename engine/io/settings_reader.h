#pragma once
// Reading assets/settings.json: every value typed and range-checked where it is read. A wrong
// one throws LoadError naming the file and the key, e.g.
//   ".../settings.json: /physics/velocityIterations: expected a whole number from 1 to 100,
//    got 2000000000"
// so a damaged settings file stops the game at start-up with a message instead of running with
// odd values or aborting later.
//
//   SettingsReader physics = assets.ReadSettings().Section("physics");
//   def.velocityIterations = physics.Whole("velocityIterations", 8, 1, 100);

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace nr {

class SettingsReader
{
public:
    // object: the section read (null: absent, every read gives its fallback); path: its JSON
    // pointer in the file ("" for the top).
    SettingsReader(const nlohmann::json* object, std::string path, std::string file);

    bool Present() const { return object_ != nullptr; }
    bool Has(std::string_view key) const;
    const nlohmann::json* Find(std::string_view key) const;
    // A section inside this one; absent is an empty reader, anything but an object fails.
    SettingsReader Section(std::string_view key) const;

    double Number(std::string_view key, double fallback, double lo, double hi) const;
    float Float(std::string_view key, float fallback, float lo, float hi) const;
    int Whole(std::string_view key, int fallback, int lo, int hi) const;
    bool Flag(std::string_view key, bool fallback) const;
    std::string Text(std::string_view key, std::string fallback) const;

    // Checks of values the caller walks itself (lists, pairs).
    double NumberValue(const nlohmann::json& v, std::string_view at, double lo, double hi) const;
    std::string TextValue(const nlohmann::json& v, std::string_view at) const;

    // "<file>: <path>/<at>: expected <what>, got <value>".
    [[noreturn]] void Fail(std::string_view at, std::string_view expected,
                           const nlohmann::json& got) const;
    [[noreturn]] void Fail(std::string_view at, std::string_view message) const;

    const std::string& Path() const { return path_; }
    const std::string& File() const { return file_; }

private:
    const nlohmann::json* object_;
    std::string path_;
    std::string file_;
};

}  // namespace nr
