// The settings file: any bytes are read by every settings reader, or refused with LoadError.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/io/json_text.h"
#include "engine/io/load_context.h"
#include "engine/io/settings_reader.h"
#include "engine/physics2d/physics2d.h"
#include "engine/physics3d/physics3d.h"
#include "frontend/level_table.h"
#include "platform/ads_client.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The static's initialiser runs on the first input alone, so the log sink is replaced once for
    // the whole process.
    static const bool quiet = [] {
        nr::log::SetSink([](nr::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    nlohmann::json settings;
    try {
        // Text that is not JSON ends the run here as an expected refusal; an exception of another
        // type would leave the function and be reported as a crash.
        settings = nr::ParseJsonText(std::string_view(reinterpret_cast<const char*>(data), size),
                                     "settings.json");
    } catch (const nr::LoadError&) {
        return 0;
    }
    // The section lambda below returns a reference, so the empty object handed out for a missing
    // section has to outlive the call.
    static const nlohmann::json kEmpty = nlohmann::json::object();
    // Each reader on its own: one that refuses its section must not hide a fault in the next.
    const auto read = [&](auto reader) {
        try {
            const nr::SettingsReader top(&settings, "", "settings.json");
            const auto section = [&](const char* key) -> const nlohmann::json& {
                const nlohmann::json* s = top.Find(key);
                return s ? *s : kEmpty;
            };
            reader(top, section);
        } catch (const nr::LoadError&) {
        }
    };
    nr::LayerTable layers;
    read([&](const auto&, const auto& section) {
        nr::ReadPhysics2DDef(section("physics"), layers);
    });
    read([&](const auto&, const auto& section) {
        nr::ReadPhysics3DDef(section("physics"), layers);
    });
    read(
        [](const auto&, const auto& section) { nr::InputMapping::FromSettings(section("input")); });
    read([](const auto&, const auto& section) { nr::DesktopAdsDefFromSettings(section("ads")); });
    // The level table parser takes the whole document instead of one section; the catch inside
    // read covers it all the same.
    read([&](const auto&, const auto&) { nr::ParseLevelTable(settings); });
    // The last two readers fetch single values through SettingsReader itself, so a gameServices or
    // ui entry of the wrong type goes through its own checks.
    read([](const auto& top, const auto&) { top.Section("gameServices").Flag("signIn", true); });
    read([](const auto& top, const auto&) { top.Section("ui").Text("fontDir", ""); });
    return 0;
}
