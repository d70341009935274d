// Every level on every window shape a player may hold, from a tall phone (9:21) to a wide
// monitor (21:9): the character stays in view with room ahead of it for what comes, under a sky
// that fills the picture.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/fill_camera_view.h"
#include "core/level_character.h"
#include "core/level_manager.h"
#include "core/run_state.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "platform/object_bounds.h"
#include "tests/support/level_kit.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

struct Shape
{
    int width, height;
};

constexpr Shape kShapes[] = {{540, 1260}, {720, 1280}, {500, 700},
                             {800, 600},  {1280, 720}, {1680, 720}};

TEST(WindowShapes, EveryLevelKeepsItsCharacterInViewWithRoomAhead)
{
    for (const std::string& levelName : testing::ShippedLevels()) {
        for (const Shape shape : kShapes) {
            SCOPED_TRACE(std::string(levelName) + " at " + std::to_string(shape.width) + "x" +
                         std::to_string(shape.height));
            RunState::Reset();
            testing::TestWorld world(1.0f / 60.0f, 3, shape.width, shape.height);
            world.LoadFile(levelName);
            world.StepSeconds(1.0);  // the camera has settled on the start
            const LevelManager* level = LevelManager::TryInstance();
            ASSERT_NE(level, nullptr);
            ASSERT_FALSE(level->CurrentPlayableCharacters.empty());
            const LevelCharacter* character = level->CurrentPlayableCharacters.front().Get();
            ASSERT_NE(character, nullptr);
            const Camera* camera = Camera::Main();
            ASSERT_NE(camera, nullptr);
            ASSERT_NEAR(camera->Aspect(), float(shape.width) / float(shape.height), 1e-3f);
            const Vec3 at = camera->WorldToViewportPoint(character->transform().Position());
            // Inside the picture, not hugging its left edge, and below the top bar of the HUD.
            EXPECT_GT(at.x, 0.08f);
            EXPECT_LT(at.x, 0.6f);  // most of the width is what comes
            EXPECT_GT(at.y, 0.05f);
            EXPECT_LT(at.y, 0.9f);

            // The sky reaches every edge of the picture: no flat band of clear colour.
            std::vector<FillCameraView*> skies;
            world.GetScene().FindObjectsOfType(skies);
            for (const FillCameraView* sky : skies) {
                const Box box = BoundsOf(sky->gameObject(), BoundsKind::Renderer);
                const float depth = box.center.z - camera->transform().Position().z;
                const Vec3 low = camera->ViewportToWorldPoint({0, 0, depth});
                const Vec3 high = camera->ViewportToWorldPoint({1, 1, depth});
                EXPECT_LE(box.center.x - box.extents.x, low.x + 1e-3f);
                EXPECT_LE(box.center.y - box.extents.y, low.y + 1e-3f);
                EXPECT_GE(box.center.x + box.extents.x, high.x - 1e-3f);
                EXPECT_GE(box.center.y + box.extents.y, high.y - 1e-3f);
            }
        }
    }
}

}  // namespace
}  // namespace nr
