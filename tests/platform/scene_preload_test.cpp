// What the templates of a scene read when they are copied is read when the scene loads: the
// pools of spawners that are switched on later are filled then, and the sprites of templates
// named by fields (and of the templates those name) are loaded, so the first copy made in the
// middle of play reads no file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/engine.h"
#include "engine/io/assets.h"
#include "engine/io/registry.h"
#include "engine/render/sprite.h"
#include "platform/object_pool.h"
#include "tests/support/assets_copy.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

// Names a template it copies later, the way an effect or spawner field does.
class CopiesLater : public Behaviour
{
    NR_COMPONENT(CopiesLater, Behaviour)
public:
    TemplateRef Template;
    static inline int awakes = 0;
    static void Describe(Fields<CopiesLater>& f) { f.Add("Template", &CopiesLater::Template); }
    void Awake() override { ++awakes; }
};

class ScenePreload : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ComponentRegistry::Global().Add<CopiesLater>();
        CopiesLater::awakes = 0;
    }

    std::filesystem::path SpriteFile(const std::string& name) const
    {
        return assets.Path() / "sprites" / (name + ".json");
    }
    void WriteSprite(const std::string& name) const
    {
        std::ofstream(SpriteFile(name))
            << R"({"shapes": [{"type": "circle", "center": [0, 0], "radius": 0.5, "color": "#ffcc00"}]})";
    }

    testing::AssetsCopy assets;
    testing::TestWorld world{0.02f, 1, 1280, 720, assets.Dir()};
};

TEST_F(ScenePreload, CopiesMadeInPlayFindTheirSpritesLoadedWithTheScene)
{
    const std::string wall = "preload_test_wall", spark = "preload_test_spark",
                      fading = "preload_test_fading";
    for (const std::string& name : {wall, spark, fading})
        WriteSprite(name);
    // The spark's second look comes from a state of its animator.
    world.AddTemplate("preload/Spark", R"({"name": "Spark", "components": [
        {"type": "SpriteRenderer", "Sprite": "preload_test_spark"},
        {"type": "Animator", "states": [{"name": "Fading", "pose": {"sprite": "preload_test_fading"}}]}]})");
    world.AddTemplate("preload/Wall", R"({"name": "Wall", "components": [
        {"type": "SpriteRenderer", "Sprite": "preload_test_wall"},
        {"type": "CopiesLater", "Template": "preload/Spark"}]})");
    // The spawner is switched on later in the level, as a scenario does.
    world.LoadJson(R"({"objects": [{"name": "Walls", "active": false, "components": [
        {"type": "SimpleObjectPool", "Template": "preload/Wall", "PoolSize": 3}]}]})");

    ObjectPool* pool = world.Get<ObjectPool>("Walls");
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->PooledCount(), 3u);
    // The copies made to read the templates went with the load: the spawner, the pool's
    // container and its staging object, and the three pooled copies, none of them woken.
    EXPECT_EQ(world.GetScene().ObjectCount(), 6u);
    EXPECT_EQ(CopiesLater::awakes, 0);

    // Gone from disk: only a sprite read with the scene is still there.
    for (const std::string& name : {wall, spark, fading}) {
        std::filesystem::remove(SpriteFile(name));
        std::string error;
        EXPECT_TRUE(SpriteLibrary::Get().Check(name, error)) << name << ": " << error;
    }
    EXPECT_NE(Instantiate(TemplateRef{"preload/Spark"}), nullptr);
    // Switched on, the spawner's pool keeps the copies it has.
    world.Find("Walls")->SetActive(true);
    world.Step();
    EXPECT_EQ(pool->PooledCount(), 3u);
}

}  // namespace
}  // namespace nr
