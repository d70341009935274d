// A prompt speaks the player's device: a tap on a touch screen, the key's own name with keys,
// the key the settings moved the button to, and the tap again when the button has no key.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/input/input.h"
#include "engine/ui/input_prompt.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace nr::testing {
namespace {

// Loads a prompt under different input settings and compares the text it shows. Each row of the
// table sets the key mapping and the touch flag, then loads a fresh canvas whose InputPrompt holds
// a touch text and a key text with button names in braces. The order matters because the shown
// text is read right after loading. The input object is shared, so the table test puts its
// settings back at the end.
class InputPromptTest : public UiTest
{};

TEST_F(InputPromptTest, NamesTheTapOrTheKeyOfTheButton)
{
    struct Case
    {
        const char* name;
        bool touch;
        const char* keys;
        // Applies to the inserted key names only: "{Left} or {Right}" becomes "LEFT or RIGHT",
        // with the "or" untouched.
        bool upperCase;
        // Replaces the keys of the named buttons, and an empty list leaves a button without a key.
        // Buttons not listed keep their defaults.
        std::vector<std::pair<std::string, std::vector<SDL_Keycode>>> remap;
        const char* shown;
    };
    const Case cases[] = {
        {"desktop", false, "PRESS {MainAction} TO PLAY ON", true, {}, "PRESS SPACE TO PLAY ON"},
        {"touch", true, "PRESS {MainAction} TO PLAY ON", true, {}, "TAP TO PLAY ON"},
        {"key as SDL spells it", false, "Press {MainAction}", false, {}, "Press Space"},
        {"two buttons", false, "{Left} or {Right}", true, {}, "LEFT or RIGHT"},
        {"moved key",
         false,
         "PRESS {MainAction}",
         true,
         {{"MainAction", {SDLK_RETURN}}},
         "PRESS RETURN"},
        {"button without a key",
         false,
         "PRESS {MainAction}",
         true,
         {{"MainAction", {}}},
         "TAP TO PLAY ON"},
        {"unknown button", false, "PRESS {Jump}", true, {}, "TAP TO PLAY ON"},
        {"unclosed brace", false, "PRESS {MainAction", true, {}, "TAP TO PLAY ON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Input& input = Input::Get();
        // Starting from the defaults in each round keeps one case's remapping out of the next.
        InputMapping mapping = InputMapping::Defaults();
        for (const auto& [button, keys] : c.remap)
            for (ButtonBinding& binding : mapping.buttons)
                if (binding.name == button) binding.keys = keys;
        input.SetMapping(mapping);
        input.SetTouchFirst(c.touch);
        // The key text is pasted into the JSON as it stands, so a quote or backslash in a case
        // would need escaping.
        LoadCanvas(Box("Prompt", 640, 360, 800, 100,
                       std::string(R"({"type": "Text"}, {"type": "InputPrompt",
                           "Touch": "TAP TO PLAY ON", "Keys": ")") +
                           c.keys + R"(", "UpperCaseKeys": )" + (c.upperCase ? "true" : "false") +
                           "}"));
        EXPECT_EQ(Get<Text>("Canvas/Prompt")->text, c.shown);
    }
    // Reached even when a case fails, because the loop uses only EXPECT checks.
    Input::Get().SetTouchFirst(false);
    Input::Get().SetMapping(InputMapping::Defaults());
}

TEST_F(InputPromptTest, ADesktopIsNotATouchScreen)
{
    EXPECT_FALSE(Input::Get().TouchFirst()) << "the prompts of this build name the keys";
}

}  // namespace
}  // namespace nr::testing
