// The Tower's scenario: each colour word leaves that platform alone in the pool (any other word,
// other letter cases included, changes nothing), and at 20, 40 and 60 s of the run the pool
// hands out blue, then green, then red platforms.

#include "content/vertical_scenario.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/game_manager.h"
#include "core/level_manager.h"
#include "engine/core/game_object.h"
#include "platform/object_pool.h"
#include "platform/pooled_object.h"
#include "tests/support/level_kit.h"

namespace nr::testing {
namespace {

using Status = GameManager::GameStatus;

class VerticalScenarioTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* colour : {"Red", "Green", "Blue"})
            world.AddTemplate(std::string("tests/VerticalPlatform") + colour,
                              std::string(R"({"name": "VerticalPlatform)") + colour +
                                  R"(", "components": [{"type": "PooledObject"}]})");
        world.LoadJson(Scene(LevelManagers(0, R"("PointsPerSecond": 0)") + R"(,
            {"name": "Platforms", "components": [{"type": "MultipleObjectPool", "Pool": [
                {"Template": "tests/VerticalPlatformRed", "PoolSize": 2},
                {"Template": "tests/VerticalPlatformGreen", "PoolSize": 2},
                {"Template": "tests/VerticalPlatformBlue", "PoolSize": 2}]}]},
            {"name": "Scenario", "components": [{"type": "VerticalScenario",
                "PlatformSpawner": {"ref": "Platforms", "component": "MultipleObjectPool"}}]})"));
        world.Step();
        GameManager::TryInstance()->Status = Status::GameInProgress;
    }

    MultipleObjectPool& Pool() { return *world.Get<MultipleObjectPool>("Platforms"); }
    VerticalScenario& Scenario() { return *world.Get<VerticalScenario>("Scenario"); }

    // The templates the pool hands out over a number of draws, each copy given back at once.
    std::map<std::string, int> Draw(int n = 30)
    {
        std::map<std::string, int> seen;
        for (int i = 0; i < n; ++i) {
            GameObject* o = Pool().GetPooledGameObject();
            if (!o) {
                ++seen["none"];
                continue;
            }
            o->SetActive(true);
            ++seen[o->name];
            o->GetComponent<PooledObject>()->Destroy();
        }
        return seen;
    }
    std::string Enabled()
    {
        std::string out;
        for (const char* name :
             {"VerticalPlatformRed", "VerticalPlatformGreen", "VerticalPlatformBlue"})
            out += Pool().IsTemplateEnabled(name) ? '1' : '0';
        return out;
    }

    TestWorld world{0.1f};
};

TEST_F(VerticalScenarioTest, EachColourLeavesItsPlatformAloneAndOtherWordsChangeNothing)
{
    struct Case
    {
        const char* colour;
        const char* enabled;  // red, green, blue
    };
    const Case cases[] = {{"blue", "001"}, {"green", "010"},  {"red", "100"}, {"Blue", "111"},
                          {"RED", "111"},  {"purple", "111"}, {"", "111"},    {"blue ", "111"}};
    for (const Case& c : cases) {
        for (const char* name :
             {"VerticalPlatformRed", "VerticalPlatformGreen", "VerticalPlatformBlue"})
            Pool().EnableTemplate(name, true);
        Scenario().EnablePlatform(c.colour);
        EXPECT_EQ(Enabled(), c.enabled) << '"' << c.colour << '"';
    }
    Scenario().EnablePlatform("green");
    EXPECT_EQ(Draw(), (std::map<std::string, int>{{"VerticalPlatformGreen", 30}}));
}

TEST_F(VerticalScenarioTest, ThePoolHandsOutBlueThenGreenThenRedAsTheRunGoesOn)
{
    struct Step
    {
        double until;  // running time, seconds
        const char* only;
    };
    // Checked once a second: a switch comes at the first check at or after its time.
    EXPECT_EQ(Draw().size(), 3u) << "all three at first";
    for (const Step s : {Step{21.05, "VerticalPlatformBlue"}, Step{41.05, "VerticalPlatformGreen"},
                         Step{61.05, "VerticalPlatformRed"}}) {
        world.StepSeconds(s.until - 1.5 - LevelManager::TryInstance()->RunningTime);
        EXPECT_NE(Draw(), (std::map<std::string, int>{{s.only, 30}})) << "not yet " << s.only;
        world.StepSeconds(s.until - LevelManager::TryInstance()->RunningTime);
        EXPECT_EQ(Draw(), (std::map<std::string, int>{{s.only, 30}})) << s.until;
    }
    world.StepSeconds(30);
    EXPECT_EQ(Draw(), (std::map<std::string, int>{{"VerticalPlatformRed", 30}})) << "red stays";
}

}  // namespace
}  // namespace nr::testing
