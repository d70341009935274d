// Every level on every window shape a player may hold, from a tall phone (9:21) to a wide
// monitor (21:9): the character stays in view with room ahead of it for what comes, under a sky
// that fills the picture.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/bot.h"
#include "content/camera_behavior.h"
#include "content/fill_camera_view.h"
#include "content/shadow.h"
#include "content/spawner.h"
#include "core/instructions.h"
#include "core/level_character.h"
#include "core/level_manager.h"
#include "core/run_state.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "platform/follow_target.h"
#include "platform/object_bounds.h"
#include "tests/support/contrast.h"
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

// ============================================================================
// Framing: what a player sees of the character and of what comes
// ============================================================================

// The way the level comes at the character: towards where its spawners place what comes,
// along the level's own axis.
Vec3 WayAhead(Scene& scene, const Vec3& from)
{
    std::vector<Spawner*> spawners;
    scene.FindObjectsOfType(spawners);
    Vec3 sum(0);
    for (const Spawner* s : spawners)
        if (const Vec3 to = s->transform().Position() - from; glm::length(to) > 0)
            sum += glm::normalize(to);
    int axis = 0;
    for (int i = 1; i < 3; ++i)
        if (std::fabs(sum[i]) > std::fabs(sum[axis])) axis = i;
    Vec3 way(0);
    way[axis] = sum[axis] < 0 ? -1.0f : 1.0f;
    return way;
}

// What a player sees of the character: its sprites and models (a model may follow the body
// from elsewhere in the scene), not its shadow on the ground nor its particles.
Box LooksOf(const GameObject& character)
{
    std::vector<const GameObject*> roots{&character};
    std::vector<FollowTarget*> followers;
    character.GetScene().FindObjectsOfType(followers);
    for (const FollowTarget* f : followers)
        if (f->Target.Get() == &character) roots.push_back(&f->gameObject());
    const Shadow* shadow = character.GetComponent<Shadow>();
    const GameObject* cast = shadow ? shadow->ShadowObject() : nullptr;
    Vec3 low(1e9f), high(-1e9f);
    for (const GameObject* root : roots) {
        std::vector<Renderer*> parts;
        root->GetComponentsInChildren(parts);
        for (const Renderer* part : parts) {
            if (part->Is<ParticleSystem>() || !part->IsActiveAndEnabled()) continue;
            if (cast &&
                (&part->gameObject() == cast || part->transform().IsChildOf(cast->transform())))
                continue;
            const Box b = part->WorldBounds();
            low = glm::min(low, b.Min());
            high = glm::max(high, b.Max());
        }
    }
    if (low.x > high.x) return BoundsOf(character, BoundsKind::Renderer);
    return {(low + high) * 0.5f, (high - low) * 0.5f};
}

struct Framing
{
    float size = 0;           // of the screen's height (width where the way ahead is up)
    float secondsAhead = 0;   // of the way ahead in view, at the level's top speed
    float across = 0;         // how far across the view the character's back stands
    bool seesSpawns = false;  // the view reaches where the level places what comes
};

// `looks` is the character at rest, moved to where it is now: a jump's stretch or a roll would
// make the measure jitter.
Framing Measure(const Camera& camera, Box looks, Vec3 ahead, float topSpeed, Scene& scene)
{
    Framing f;
    Vec3 low(1e9f), high(-1e9f);
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 sign((corner & 1) ? 1 : -1, (corner & 2) ? 1 : -1, (corner & 4) ? 1 : -1);
        const Vec3 at = camera.WorldToViewportPoint(looks.center + looks.extents * sign);
        low = glm::min(low, at);
        high = glm::max(high, at);
    }
    const bool upward = std::fabs(ahead.y) > 0.9f;
    f.size = upward ? high.x - low.x : high.y - low.y;
    f.across = glm::dot(ahead, low) + (glm::dot(ahead, Vec3(1)) < 0 ? 1.0f : 0.0f);
    // From the character's front, along the way ahead, to where the view ends.
    const Vec3 front = looks.center + ahead * glm::dot(looks.extents, glm::abs(ahead));
    const auto inView = [&](const Vec3& point) {
        const Vec3 at = camera.WorldToViewportPoint(point);
        return at.x >= 0 && at.x <= 1 && at.y >= 0 && at.y <= 1 && at.z > 0 &&
               at.z <= camera.FarClipPlane;
    };
    float distance = 0;
    while (distance < 2000 && inView(front + ahead * distance))
        distance += 0.05f;
    f.secondsAhead = topSpeed > 0 ? distance / topSpeed : 0;
    // The nearest place ahead where spawners put content: a view that reaches it shows all
    // there is to see.
    std::vector<Spawner*> spawners;
    scene.FindObjectsOfType(spawners);
    float spawnAt = 1e9f;
    for (const Spawner* s : spawners) {
        const float along = glm::dot(s->transform().Position() - front, ahead);
        if (along > 0) spawnAt = std::min(spawnAt, along);
    }
    f.seesSpawns = spawnAt <= distance + 0.5f;
    return f;
}

constexpr Shape kPlayerShapes[] = {{1280, 720}, {720, 1280}, {390, 844}};

// Goals for a phone held either way: the character at least 6% of the screen (of its height, or
// of its width where the level comes from above, as in Tower and Cliffs), and a second of the way
// ahead in view at the level's top speed. A screen too narrow for both keeps the size: then the
// view must be as wide as the size allows (the character no larger than it must be, and at the back
// of the view), unless it already reaches where the level's content appears.
TEST(WindowShapes, EveryLevelFramesItsCharacterAndTheWayAheadAtTopSpeed)
{
    for (const std::string& levelName : testing::ShippedLevels()) {
        for (const Shape shape : kPlayerShapes) {
            const std::string where = levelName + " at " + std::to_string(shape.width) + "x" +
                                      std::to_string(shape.height);
            SCOPED_TRACE(where);
            RunState::Reset();
            testing::TestWorld world(1.0f / 60.0f, 3, shape.width, shape.height);
            world.LoadFile(levelName);
            world.Step();
            LevelManager* level = LevelManager::TryInstance();
            ASSERT_NE(level, nullptr);
            ASSERT_FALSE(level->CurrentPlayableCharacters.empty());
            const GameObject* character = &level->CurrentPlayableCharacters.front()->gameObject();
            const Box rest = LooksOf(*character);
            const Vec3 restOffset = rest.center - character->transform().Position();

            AutoplayBot bot(BotDef{.seed = 3});
            testing::PlayWithBot(world, bot, 4);
            ASSERT_FALSE(level->CurrentPlayableCharacters.empty());
            character = &level->CurrentPlayableCharacters.front()->gameObject();
            // The camera settles at the level's top speed (held here: a rider on a slope
            // would set its own in the next frame).
            level->SetSpeed(level->MaximumSpeed);
            auto* follow = world.Find("Main Camera")->GetComponent<CameraBehavior>();
            ASSERT_NE(follow, nullptr);
            for (int settle = 0; settle < 600; ++settle)
                follow->LateUpdate();
            const Camera* camera = Camera::Main();
            ASSERT_NE(camera, nullptr);
            const Box looks{character->transform().Position() + restOffset, rest.extents};
            const Vec3 ahead = WayAhead(world.GetScene(), looks.center);
            const Framing f = Measure(*camera, looks, ahead, level->MaximumSpeed, world.GetScene());
            if (std::getenv("NINERUN_FRAMING_TABLE"))
                std::printf(
                    "framing %-22s %4dx%-4d character %5.1f%%  ahead %5.2f s  at %.2f  way %.0f "
                    "%.0f %.0f%s\n",
                    levelName.c_str(), shape.width, shape.height, f.size * 100, f.secondsAhead,
                    f.across, ahead.x, ahead.y, ahead.z, f.seesSpawns ? "  (sees its spawns)" : "");
            EXPECT_GE(f.size, 0.06f) << "the character is too small to read";
            if (f.secondsAhead >= 1 || f.seesSpawns) continue;
            EXPECT_LT(f.size, 0.075f)
                << "the view could be wider for " << f.secondsAhead << " s of the way ahead";
            EXPECT_LT(f.across, 0.13f) << "the character stands too far across the view";
        }
    }
}

// The level's instructions at its start, on every phone shape: an opaque panel (nothing of the
// level shows through behind the words), text that contrasts with it, is large enough to read
// and fits the panel whole.
TEST(WindowShapes, TheInstructionsAreOpaqueAndLegible)
{
    for (const std::string& levelName : testing::ShippedLevels()) {
        for (const Shape shape : kPlayerShapes) {
            SCOPED_TRACE(levelName + " at " + std::to_string(shape.width) + "x" +
                         std::to_string(shape.height));
            RunState::Reset();
            testing::TestWorld world(1.0f / 60.0f, 3, shape.width, shape.height);
            world.LoadFile(levelName);
            world.Step(2);
            const Instructions* instructions = nullptr;
            std::vector<Instructions*> found;
            world.GetScene().FindObjectsOfType(found);
            if (found.empty()) continue;  // a level that gives none
            instructions = found.front();
            const UiImage* panel = instructions->InstructionsPanel.Get();
            Text* text = instructions->InstructionsText.Get();
            ASSERT_NE(panel, nullptr);
            ASSERT_NE(text, nullptr);
            if (text->text.empty()) continue;
            EXPECT_EQ(panel->color.a, 1.0f) << "the level shows through the panel";
            EXPECT_GE(testing::ContrastRatio(text->color, panel->color), 4.5f);
            // Laid out with nothing cut off, the words must still fit the panel.
            text->verticalOverflow = VerticalWrapMode::Overflow;
            const int lines = text->LineCount();
            ASSERT_GT(lines, 0);
            const ScreenRect words = text->TextBounds();
            const ScreenRect box = panel->GetComponent<RectTransform>()->LaidOutScreenRect();
            EXPECT_GE(words.height / float(lines), 15.0f) << "letters too small to read";
            EXPECT_GE(words.x, box.x);
            EXPECT_GE(words.y, box.y) << lines << " lines";
            EXPECT_LE(words.x + words.width, box.x + box.width);
            EXPECT_LE(words.y + words.height, box.y + box.height) << lines << " lines";
            EXPECT_GE(box.x, 0.0f);
            EXPECT_LE(box.x + box.width, float(shape.width)) << "the panel leaves the screen";
        }
    }
}

}  // namespace
}  // namespace nr
