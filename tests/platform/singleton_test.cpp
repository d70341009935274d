// Single-instance access: found wherever it lives, made on demand, remembered as missing only
// until something new may have brought one.

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/io/registry.h"
#include "platform/singleton.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

class Scoreboard : public SceneSingleton<Scoreboard>
{
    NR_COMPONENT(Scoreboard, Behaviour)
public:
    static void Describe(Fields<Scoreboard>&) {}
};

class Jukebox : public PersistentSingleton<Jukebox>
{
    NR_COMPONENT(Jukebox, Behaviour)
public:
    static void Describe(Fields<Jukebox>&) {}
};

class SingletonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ComponentRegistry::Global().Add<Scoreboard>();
        ComponentRegistry::Global().Add<Jukebox>();
    }
    testing::TestWorld world;
};

TEST_F(SingletonTest, OneThatArrivesAfterAMissIsFoundHoweverItCame)
{
    world.LoadJson(R"({"objects": [{"name": "Sky"}]})");
    EXPECT_EQ(Scoreboard::TryInstance(), nullptr);
    EXPECT_EQ(Scoreboard::TryInstance(), nullptr) << "still none, remembered";

    // Added to an object that is already there.
    Scoreboard& added = world.Find("Sky")->AddComponent<Scoreboard>();
    EXPECT_EQ(Scoreboard::TryInstance(), &added);

    // Brought by the next scene, inactive at that.
    world.LoadJson(R"({"objects": [{"name": "Hud", "active": false,
                                    "components": [{"type": "Scoreboard"}]}]})");
    Scoreboard* loaded = Scoreboard::TryInstance();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->gameObject().name, "Hud");

    // Gone with its object: none again, and Instance() makes a fresh one.
    world.GetScene().Destroy(loaded->gameObject());
    world.Step();
    EXPECT_EQ(Scoreboard::TryInstance(), nullptr);
    Scoreboard& made = Scoreboard::Instance();
    EXPECT_EQ(Scoreboard::TryInstance(), &made);
}

TEST_F(SingletonTest, APersistentOneOutlivesItsSceneAndALaterCopyStandsDown)
{
    const char* withJukebox =
        R"({"objects": [{"name": "Music", "components": [{"type": "Jukebox"}]}]})";
    world.LoadJson(withJukebox);
    Jukebox* first = Jukebox::TryInstance();
    ASSERT_NE(first, nullptr);

    world.LoadJson(withJukebox);
    world.Step();
    EXPECT_EQ(Jukebox::TryInstance(), first);
    std::vector<Jukebox*> all;
    world.GetScene().FindObjectsOfType(all, true);
    EXPECT_EQ(all.size(), 1u);
}

}  // namespace
}  // namespace nr
