// A text knows when it does not fit its box: lines dropped at the bottom, a word wider than
// the box, an unwrapped line running out at the side; a text that fits says so.

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace nr::testing {
namespace {

class TextFit : public UiTest
{};

TEST_F(TextFit, ATextOutOfItsBoxSaysSo)
{
    struct Case
    {
        const char* what;
        float width, height;
        const char* text;
        const char* extra;  // more fields of the text
        bool overflows;
    };
    const Case cases[] = {
        {"fits on one line", 400, 40, "Play", "", false},
        {"wraps into lines that fit", 200, 200, "one two three four five six", "", false},
        {"wraps past the bottom", 200, 40, "one two three four five six seven eight", "", true},
        {"a word broken past the bottom", 60, 40, "Bildschirmwackeln", "", true},
        {"unwrapped past the side", 100, 40, "Sound & vibration",
         R"(, "horizontalOverflow": "Overflow")", true},
        {"taller than its box", 400, 10, "Play", "", true},
    };
    for (const Case& c : cases) {
        const std::string text = std::string(R"({"type": "Text", "text": ")") + c.text +
                                 R"(", "fontSize": 24)" + c.extra + "}";
        LoadCanvas(Box("Label", 640, 360, c.width, c.height, text));
        world.Step();
        Text* label = Get<Text>("Canvas/Label");
        ASSERT_NE(label, nullptr) << c.what;
        EXPECT_EQ(label->Overflows(), c.overflows) << c.what;
    }
}

}  // namespace
}  // namespace nr::testing
