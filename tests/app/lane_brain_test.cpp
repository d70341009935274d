// The lane-changing brain on a small three-lane road: it leaves a lane that a wall comes down
// for the free one, crosses two lanes between rows that leave opposite lanes free, and stays
// put when nothing comes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/bot.h"
#include "characters/lane_runner.h"
#include "core/game_manager.h"
#include "core/level_manager.h"
#include "tests/support/level_kit.h"

namespace nr::testing {
namespace {

// Lets the autoplay bot steer a lane runner down tiny roads built as JSON text, then checks where
// it ends up. Road turns a case's walls into a scene with managers, a camera and one block for
// each blocked lane. The templates are added to the world before the scene that refers to them is
// loaded. After the run the test reads the lives lost, the runner's z and the bot's count of lane
// changes.
constexpr const char* kRunner = R"({"name": "Runner", "tag": "Player", "layer": "Player",
    "components": [{"type": "Rigidbody", "isKinematic": true, "useGravity": false},
                   {"type": "BoxCollider", "size": [0.8, 1.5, 0.8], "center": [0, 0.75, 0]},
                   {"type": "BodyAdapter"}, {"type": "LaneRunner", "ChangingLaneSpeed": 0.25}]})";

// The box stands on the ground, as its centre height of 1.3 is half of 2.6. Across the road it
// reaches 1.2 either side of its lane's middle, and the runner reaches 0.4. With lanes 3 apart, a
// runner in the next lane passes with 3 - 1.2 - 0.4 = 1.4 to spare.
constexpr const char* kBlock = R"({"name": "Block", "layer": "Hazards",
    "components": [{"type": "MovingObject", "Speed": 10},
                   {"type": "BoxCollider", "size": [1.6, 2.6, 2.4], "center": [0, 1.3, 0],
                    "isTrigger": true},
                   {"type": "KillsPlayerOnTouch"}]})";

struct Wall
{
    float x;
    std::vector<float> lanes;  // z of the blocked lanes
};

std::string Road(const std::vector<Wall>& walls)
{
    std::string objects = LevelManagers(12, R"("StartingPosition": {"ref": "Start"},
        "PlayableCharacters": ["test/Runner"], "ControlScheme": "Swipe",
        "RecycleBounds": {"center": [30, 0, 0], "extents": [60, 20, 20]},
        "DeathBounds": {"center": [0, 0, 0], "extents": [100, 100, 100]})");
    // Every object added from here on begins with a comma, because the text continues a list that
    // LevelManagers has already started.
    objects += R"(, {"name": "Start"},
        {"name": "InputManager", "components": [{"type": "InputManager"}]},
        {"name": "Main Camera", "tag": "MainCamera",
         "transform": {"position": [-7.5, 4.2, 0], "rotation": [13, 90, 0]},
         "components": [{"type": "Camera", "Orthographic": false, "FieldOfView": 55}]})";
    for (const Wall& w : walls)
        for (const float z : w.lanes)
            objects += R"(, {"template": "test/Block", "transform": {"position": [)" +
                       std::to_string(w.x) + ", 0, " + std::to_string(z) + "]}}";
    return Scene(objects);
}

TEST(LaneBrain, MovesToTheLaneThatStaysFreeInTime)
{
    struct Case
    {
        const char* what;
        std::vector<Wall> walls;
        float endZ;
        bool changes;
    };
    // The left lane is at z 3, the middle at 0 and the right at -3. In the third case the row at
    // 30 leaves only -3 free and the row at 48 only 3, so the runner must cross both lanes within
    // the 18 units between them and end at 3.
    const Case cases[] = {
        {"a wall on the middle and right lanes", {{30, {0, -3}}}, 3, true},
        {"a wall on the left and middle lanes", {{30, {3, 0}}}, -3, true},
        {"rows leaving the right, then the left lane free", {{30, {3, 0}}, {48, {0, -3}}}, 3, true},
        {"an empty road", {}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case keeps lives, position and blocks from carrying over.
        TestWorld world(1.0f / 60.0f, 3);
        world.AddTemplate("test/Runner", kRunner);
        world.AddTemplate("test/Block", kBlock);
        world.LoadJson(Road(c.walls));
        AutoplayBot bot(BotDef{.seed = 1});
        PlayWithBot(world, bot, 6);
        const GameManager* game = GameManager::TryInstance();
        EXPECT_EQ(game->LivesLost(), 0);
        const LevelManager* level = LevelManager::TryInstance();
        // Taking the front of an empty vector is undefined, so the test has to stop here if no
        // character was spawned.
        ASSERT_FALSE(level->CurrentPlayableCharacters.empty());
        const auto* runner =
            dynamic_cast<const LaneRunner*>(level->CurrentPlayableCharacters.front().Get());
        ASSERT_NE(runner, nullptr);
        // The tight tolerance also requires the last lane change to be finished, since a runner
        // still between lanes would miss it.
        EXPECT_NEAR(runner->transform().Position().z, c.endZ, 1e-3f);
        // The end position alone would not notice a runner that left the middle lane and came
        // back, so the empty road must also show no change at all.
        EXPECT_EQ(bot.Summary().CountOf("lane changes") > 0, c.changes);
    }
}

}  // namespace
}  // namespace nr::testing
