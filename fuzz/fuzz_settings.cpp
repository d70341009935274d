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

// Parses the input as JSON and runs the physics, input, ads, level table and a few single-value
// readers over it in one pass. Only LoadError counts as a refusal; another exception type escapes
// and ends the fuzzing run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A static initialiser runs once per process, so the log is silenced on the first input only.
    static const bool quiet = [] {
        nr::log::SetSink([](nr::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    try {
        const nlohmann::json settings = nr::ParseJsonText(
            std::string_view(reinterpret_cast<const char*>(data), size), "settings.json");
        const nr::SettingsReader top(&settings, "", "settings.json");
        nr::LayerTable layers;
        // Static because section returns a reference to it; an absent section is then read as an
        // empty object.
        static const nlohmann::json kEmpty = nlohmann::json::object();
        auto section = [&](const char* key) -> const nlohmann::json& {
            const nlohmann::json* s = top.Find(key);
            return s ? *s : kEmpty;
        };
        // Both physics readers share one section and one layer table.
        nr::ReadPhysics2DDef(section("physics"), layers);
        nr::ReadPhysics3DDef(section("physics"), layers);
        nr::InputMapping::FromSettings(section("input"));
        nr::DesktopAdsDefFromSettings(section("ads"));
        nr::ParseLevelTable(settings);
        top.Section("gameServices").Flag("signIn", true);
        top.Section("ui").Text("fontDir", "");
    } catch (const nr::LoadError&) {
    }
    return 0;
}
