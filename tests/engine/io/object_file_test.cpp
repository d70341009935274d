// Live objects written back to files: a field edited through its description, an object saved
// as a template that the loader reads back the same, and template paths that stay inside
// assets/templates/.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "content/distance_spawner.h"
#include "engine/io/object_file.h"
#include "engine/io/registry.h"
#include "engine/render/animator.h"
#include "engine/render/sprite_renderer.h"
#include "platform/follow_target.h"
#include "tests/support/assets_copy.h"
#include "tests/support/level_kit.h"

namespace nr::testing {
namespace {

namespace fs = std::filesystem;

// A copy of the game's assets that a test may write into.
class ObjectFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterTestComponents();
        world.AddTemplate("tests/Crate", R"({"name": "Crate", "components": [
            {"type": "TestBox", "Size": [2, 2, 2]}, {"type": "PooledObject"}]})");
    }

    // A spawner chaining crates 1 apart, with an animated marker and an eye that follow parts of
    // it.
    void LoadSpawner()
    {
        world.LoadJson(Scene(LevelManagers(0) + R"(, {"name": "Level", "children": [
            {"name": "Spawner", "tag": "Spawners", "transform": {"position": [0, 5, 0]},
             "components": [
                {"type": "SimpleObjectPool", "Template": "tests/Crate", "PoolSize": 4,
                 "PoolCanExpand": false},
                {"type": "DistanceSpawner", "MinimumGap": [1, 0, 0], "MaximumGap": [1, 0, 0]},
                {"type": "Animator", "target": "Marker",
                 "parameters": [{"name": "Busy", "type": "Bool"}],
                 "states": [{"name": "Pop", "when": [{"parameter": "Busy", "op": "If"}],
                             "pose": {"scale": 1.5}, "easing": "OutBack"}]}],
             "children": [{"name": "Marker", "active": false,
                           "transform": {"position": [0.25, 1, 0], "rotation": [0, 0, 30]},
                           "components": [{"type": "SpriteRenderer", "Sprite": "Bush",
                                           "Color": [1, 0.5, 0.25, 1],
                                           "Material": {"shader": "Unlit",
                                                        "colors": {"_EmissionColor": [1, 0, 0, 0.5]}}},
                                          {"type": "FollowTarget", "Target": {"ref": "Level/Spawner"}}]},
                          {"name": "Eye", "active": false, "components": [
                              {"type": "FollowTarget", "Target": {"ref": "Level/Spawner/Marker"}}]}]}]})"));
        world.Step();
    }

    GameObject& SpawnerObject() { return *world.Find("Level/Spawner"); }
    DistanceSpawner& Spawner() { return *world.Get<DistanceSpawner>("Level/Spawner"); }

    testing::AssetsCopy assets;
    TestWorld world{0.02f, 1, 1280, 720, assets.Dir()};
};

Json Parsed(const std::string& text)
{
    return Json::parse(text);
}

// ---- Editing a field in place

TEST_F(ObjectFileTest, EditedGapPlacesTheNextObjectAtOnce)
{
    LoadSpawner();
    GameObject* first = Spawner().LastSpawnedObject();
    ASSERT_NE(first, nullptr);
    first->transform().SetPosition({-1.5f, 5, 0});

    std::string error;
    ASSERT_TRUE(EditField(Spawner(), "MinimumGap", Parsed("[3, 0, 0]"), error)) << error;
    ASSERT_TRUE(EditField(Spawner(), "MaximumGap", Parsed("[3, 0, 0]"), error)) << error;
    EXPECT_EQ(Spawner().MinimumGap, Vec3(3, 0, 0));
    world.Step();

    GameObject* second = Spawner().LastSpawnedObject();
    ASSERT_NE(second, first);
    // Two half widths of 1, then the new gap of 3 (it was 1).
    EXPECT_NEAR(second->transform().Position().x, 3.5f, 1e-5f);
}

TEST_F(ObjectFileTest, AValueTheLoaderRefusesLeavesTheFieldAsItWas)
{
    LoadSpawner();
    struct Case
    {
        const char* field;
        const char* value;
        const char* message;  // part of the loader's own message
    };
    const Case cases[] = {
        {"MinimumGap", R"("wide")", "expected a list of 2 to 3 numbers"},
        {"GapOrigin", R"("Nowhere")", "one of Spawner, LastSpawnedObject"},
        {"Gap", "1", "DistanceSpawner has no field 'Gap'"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(EditField(Spawner(), c.field, Parsed(c.value), error)) << c.field;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    EXPECT_EQ(Spawner().MinimumGap, Vec3(1, 0, 0));
    EXPECT_EQ(Spawner().GapOrigin, DistanceSpawner::GapOrigins::Spawner);

    // A reference that finds nothing changes nothing either; one from the object is taken.
    FollowTarget& follow = *world.Get<FollowTarget>("Level/Spawner/Marker");
    std::string error;
    EXPECT_FALSE(EditField(follow, "Target", Parsed(R"({"ref": "./Nobody"})"), error));
    EXPECT_EQ(follow.Target.Get(), &SpawnerObject());
    EXPECT_TRUE(EditField(follow, "Target", Parsed(R"({"ref": "."})"), error)) << error;
    EXPECT_EQ(follow.Target.Get(), world.Find("Level/Spawner/Marker"));
}

// ---- Saving as a template

TEST_F(ObjectFileTest, SavedObjectLoadsBackWithEveryFieldAndItsInnerReferences)
{
    LoadSpawner();
    std::string error;
    ASSERT_TRUE(EditField(Spawner(), "MaximumGap", Parsed("[2.5, 0.3, 0]"), error)) << error;
    const Json saved = WriteObject(SpawnerObject());
    ASSERT_TRUE(SaveTemplate(world.GetAssets(), "Saved/GapSpawner", saved, error)) << error;
    EXPECT_TRUE(fs::is_regular_file(assets.Dir() + "/templates/Saved/GapSpawner.json"));

    GameObject* copy = Instantiate(TemplateRef{"Saved/GapSpawner"});
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetComponent<DistanceSpawner>()->MaximumGap, Vec3(2.5f, 0.3f, 0));
    EXPECT_EQ(copy->tag, "Spawners");
    const Animator& animator = *copy->GetComponent<Animator>();
    ASSERT_EQ(animator.states.size(), 1u);
    EXPECT_EQ(animator.states[0].pose.scale, Vec3(1.5f));
    EXPECT_EQ(animator.states[0].easing, Easing::OutBack);
    GameObject& marker = *copy->Find("Marker");
    EXPECT_FALSE(marker.ActiveSelf());
    EXPECT_NEAR(QuatToEuler(marker.transform().LocalRotation()).z, 30, 1e-3);
    const SpriteRenderer& sprite = *marker.GetComponent<SpriteRenderer>();
    EXPECT_EQ(sprite.Sprite, "Bush");
    EXPECT_EQ(sprite.color, (Color{1, 0.5f, 0.25f, 1}));
    EXPECT_EQ(sprite.material.GetColor("_EmissionColor"), (Color{1, 0, 0, 0.5f}));
    // References into the object point into the copy, not at the object it was saved from.
    EXPECT_EQ(copy->Find("Marker")->GetComponent<FollowTarget>()->Target.Get(), copy);
    EXPECT_EQ(copy->Find("Eye")->GetComponent<FollowTarget>()->Target.Get(), copy->Find("Marker"));
    EXPECT_EQ(Json::diff(saved, WriteObject(*copy)), Json::array());
}

TEST_F(ObjectFileTest, SavingAgainReplacesTheFileAndTheLoaderReadsTheNewOne)
{
    LoadSpawner();
    std::string error;
    ASSERT_TRUE(
        SaveTemplate(world.GetAssets(), "Saved/GapSpawner", WriteObject(SpawnerObject()), error));
    ASSERT_NE(Instantiate(TemplateRef{"Saved/GapSpawner"}), nullptr);  // now cached
    ASSERT_TRUE(EditField(Spawner(), "MinimumGap", Parsed("[4, 0, 0]"), error)) << error;
    ASSERT_TRUE(
        SaveTemplate(world.GetAssets(), "Saved/GapSpawner", WriteObject(SpawnerObject()), error));
    GameObject* copy = Instantiate(TemplateRef{"Saved/GapSpawner"});
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetComponent<DistanceSpawner>()->MinimumGap, Vec3(4, 0, 0));
}

// Every template of the game, read, written and read back, comes out the same: each described
// field of every component type it uses writes what its reading takes. The copies stay in an
// open build batch, so no hook changes them (a random colour, a first step) before they are
// written.
TEST_F(ObjectFileTest, EveryGameTemplateRoundTrips)
{
    world.LoadJson(Scene(LevelManagers(0)));
    nr::Scene& batch = world.GetScene();
    int checked = 0;
    const fs::path folder = fs::path(assets.Dir()) / "templates";
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        const std::string path = fs::relative(entry.path(), folder).replace_extension().string();
        SCOPED_TRACE(path);
        batch.BeginBuild();
        GameObject* original = Instantiate(TemplateRef{path});
        ASSERT_NE(original, nullptr);
        const Json written = WriteObject(*original);
        std::string error;
        ASSERT_TRUE(SaveTemplate(world.GetAssets(), "RoundTrip/" + path, written, error)) << error;
        GameObject* copy = Instantiate(TemplateRef{"RoundTrip/" + path});
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(Json::diff(written, WriteObject(*copy)), Json::array());
        batch.EndBuild(false);
        ++checked;
    }
    EXPECT_GT(checked, 20);
}

TEST_F(ObjectFileTest, TemplatePathsStayInsideTheTemplatesFolder)
{
    LoadSpawner();
    const Json object = WriteObject(SpawnerObject());
    const fs::path outside = fs::path(assets.Dir()) / "outside";
    fs::create_directories(outside);
    fs::create_directory_symlink(outside, fs::path(assets.Dir()) / "templates" / "Linked");
    fs::create_symlink(outside / "x.json", fs::path(assets.Dir()) / "templates" / "Link.json");

    for (const char* path :
         {"../settings", "Saved/../../settings", "/tmp/x", ".hidden", "", "a//b", "Saved/",
          "Linked/Escape", "Linked/Deeper/Escape", "Link", "white space"}) {
        std::string error;
        EXPECT_FALSE(SaveTemplate(world.GetAssets(), path, object, error)) << path;
        EXPECT_FALSE(error.empty()) << path;
    }
    EXPECT_TRUE(fs::is_empty(outside));  // not even a folder made there
    EXPECT_TRUE(fs::exists(fs::path(assets.Dir()) / "settings.json"));
}

}  // namespace
}  // namespace nr::testing
