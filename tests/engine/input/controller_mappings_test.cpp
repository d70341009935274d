// The player's own pad mappings: a gamecontrollerdb.txt in the config folder and
// SDL_GAMECONTROLLERCONFIG both reach SDL, the variable winning for the same pad, and a
// joystick no mapping covers is named in the log instead of being skipped in silence.

#include "engine/input/controller_mappings.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/input.h"

namespace nr {
namespace {

namespace fs = std::filesystem;

// Pads no SDL database knows, so only our mappings can name them.
constexpr const char* kFilePad = "03000000f11e00000a00000001000000";
constexpr const char* kEnvPad = "03000000f11e00000b00000001000000";

std::string MappingName(const char* guid)
{
    char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid));
    if (!mapping) return {};
    std::string text = mapping;
    SDL_free(mapping);
    const size_t comma = text.find(','), next = text.find(',', comma + 1);
    return text.substr(comma + 1, next - comma - 1);
}

class ControllerMappings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        file = fs::temp_directory_path() / ("ninerun-pads-" + std::to_string(getpid()) + ".txt");
        log::SetSink([this](LogLevel, std::string_view line) { lines.emplace_back(line); });
    }
    void TearDown() override
    {
        log::SetSink({});
        unsetenv("SDL_GAMECONTROLLERCONFIG");
        fs::remove(file);
    }
    bool Logged(std::string_view part) const
    {
        for (const std::string& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    fs::path file;
    std::vector<std::string> lines;
};

TEST_F(ControllerMappings, TheFileAndTheVariableBothReachSdlAndTheVariableWins)
{
    std::ofstream(file) << "# my pads\n"
                        << kFilePad << ",File pad,a:b0,b:b1,leftx:a0,lefty:a1,platform:Linux,\n"
                        << kEnvPad << ",Pad from the file,a:b0,b:b1,platform:Linux,\r\n";
    const std::string env =
        std::string(kEnvPad) + ",Pad from the variable,a:b1,b:b0,\n" + "not a mapping at all\n";
    setenv("SDL_GAMECONTROLLERCONFIG", env.c_str(), 1);
    // The module starts the pads' subsystem and reads the player's mappings as it does.
    Input input(InputMapping::Defaults(), true, file.string());
    EXPECT_EQ(MappingName(kFilePad), "File pad");
    EXPECT_EQ(MappingName(kEnvPad), "Pad from the variable");
    EXPECT_TRUE(Logged("mappings from " + file.string())) << ::testing::PrintToString(lines);
    EXPECT_TRUE(Logged("1 mappings from SDL_GAMECONTROLLERCONFIG"));
    EXPECT_TRUE(Logged("not a mapping at all")) << "a refused line is not said";
}

TEST_F(ControllerMappings, AJoystickWithoutAMappingIsNamedInTheLog)
{
    Input input(InputMapping::Defaults(), true, {});
    const int unmapped = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 0);
    const int mapped = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    ASSERT_GE(unmapped, 0) << SDL_GetError();
    ASSERT_GE(mapped, 0) << SDL_GetError();
    SDL_Event event;
    while (SDL_PollEvent(&event))
        input.HandleEvent(event);
    int warnings = 0;
    for (const std::string& l : lines)
        warnings += l.find("has no game controller mapping") != std::string::npos;
    EXPECT_EQ(warnings, 1) << ::testing::PrintToString(lines);
    EXPECT_TRUE(Logged("GUID ")) << "no GUID to write a mapping for";
    EXPECT_TRUE(Logged("game controller connected")) << "the mapped pad was not opened";
    SDL_JoystickDetachVirtual(mapped);
    SDL_JoystickDetachVirtual(unmapped);
}

}  // namespace
}  // namespace nr
