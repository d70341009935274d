// What the bot's eyes see of a small 2D scene: enabled colliders of active objects inside the
// camera's view, and nothing else.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/bot_eyes.h"
#include "engine/core/game_object.h"
#include "tests/support/test_world.h"

namespace nr::testing {
namespace {

std::string Box2D(const char* name, float x, const std::string& extra = "")
{
    return std::string(R"({"name": ")") + name + R"(", "transform": {"position": [)" +
           std::to_string(x) +
           R"(, 0, 0]}, "components": [{"type": "BoxCollider2D", "size": [1, 1])" + extra + "}]}";
}

TEST(BotEyes, SeeEnabledCollidersInTheCameraViewOnly)
{
    TestWorld world;
    world.LoadJson(
        R"({"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
         "components": [{"type": "Camera", "Orthographic": true, "OrthographicSize": 5}]},
        )" +
        Box2D("Hero", -3) + ", " + Box2D("Rock", 4) + ", " +
        Box2D("Gate", 2, R"(, "isTrigger": true)") + ", " + Box2D("FarRock", 40) + ", " +
        Box2D("Off", 1, R"(, "enabled": false)") + ", " +
        R"({"name": "Gone", "active": false, "components": [{"type": "BoxCollider2D"}]})" + "]}");
    world.Step();
    BotEyes eyes;
    eyes.Look(world.GetEngine(), *world.Find("Hero"));
    ASSERT_TRUE(eyes.HasCamera());
    std::set<std::string> seen;
    for (const SeenCollider& s : eyes.Seen()) {
        seen.insert(s.object->name);
        EXPECT_EQ(s.trigger, s.object->name == "Gate") << s.object->name;
        EXPECT_FALSE(s.in3D);
    }
    seen.erase("Hero");  // the character may see itself; its bounds are kept apart
    EXPECT_EQ(seen, (std::set<std::string>{"Rock", "Gate"}));
    EXPECT_NEAR(eyes.CharacterBounds().center.x, -3, 1e-4f);
}

}  // namespace
}  // namespace nr::testing
