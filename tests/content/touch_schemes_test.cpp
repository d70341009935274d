// Every level played by touch alone, through the same path a recorded run takes: finger events
// at window positions go to the input module, the interface hit-tests them against the level's
// touch or swipe zones, and the zones drive the character. Each gesture is played in one world
// and not in a twin world of the same seed; the character must end up moved the way the gesture
// asks, so a zone that sends nothing the character acts on shows here.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/replay.h"
#include "core/game_manager.h"
#include "core/level_character.h"
#include "core/level_manager.h"
#include "core/run_state.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "tests/support/level_kit.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

// One finger event of a gesture: frames after the gesture begins, and where, as fractions of
// the window (origin top left).
struct Touch
{
    int frame;
    RecordedKind phase;
    float x, y;
};

using Gesture = std::vector<Touch>;

Gesture Tap(float x, float y)
{
    return {{0, RecordedKind::PointerDown, x, y}, {4, RecordedKind::PointerUp, x, y}};
}
Gesture Hold(float x, float y, int frames)
{
    return {{0, RecordedKind::PointerDown, x, y}, {frames, RecordedKind::PointerUp, x, y}};
}
Gesture Swipe(float x, float y, float dx)
{
    return {{0, RecordedKind::PointerDown, x, y},
            {2, RecordedKind::PointerMove, x + dx / 2, y},
            {4, RecordedKind::PointerUp, x + dx, y}};
}

struct Case
{
    const char* level;
    const char* gesture;
    Gesture touches;
    int axis;     // the world axis the character moves along
    float sign;   // which way along it, against the twin without the gesture
    float least;  // world units at least
};

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kAfterFrames = 8;  // looked at this many frames after the gesture's last event

// The level in play: past its countdown, and past the first press a level may wait for.
std::unique_ptr<testing::TestWorld> LevelInPlay(const std::string& level)
{
    RunState::Reset();
    auto world = std::make_unique<testing::TestWorld>(1.0f / 60.0f, 7, kWidth, kHeight);
    world->LoadFile(level);
    const auto playing = [] {
        return GameManager::Instance().Status == GameManager::GameStatus::GameInProgress;
    };
    // A level that waits for a first press does not start by itself.
    testing::StepUntil(*world, playing, 4);
    world->PressButton("MainAction");
    world->Step();
    world->ReleaseButton("MainAction");
    EXPECT_TRUE(testing::StepUntil(*world, playing, 2)) << level;
    world->StepSeconds(0.3);
    return world;
}

Vec3 CharacterPosition()
{
    const LevelManager* level = LevelManager::TryInstance();
    if (!level || level->CurrentPlayableCharacters.empty()) return Vec3(NAN);
    const LevelCharacter* c = level->CurrentPlayableCharacters.front().Get();
    return c ? c->transform().Position() : Vec3(NAN);
}

// Plays the gesture as recorded finger events (or nothing), then returns where the character is.
Vec3 Play(const Case& c, bool withGesture)
{
    std::unique_ptr<testing::TestWorld> world = LevelInPlay(c.level);
    Engine& engine = world->GetEngine();
    Recording recording;
    const uint64_t begin = engine.Time().frameCount + 1;
    int last = 0;
    for (const Touch& t : c.touches) {
        RecordedEvent e;
        e.frame = begin + static_cast<uint64_t>(t.frame);
        e.kind = t.phase;
        e.pointer = 1;  // a finger, not the mouse
        e.position = {t.x * kWidth, t.y * kHeight};
        if (withGesture) recording.events.push_back(e);
        last = std::max(last, t.frame);
    }
    InputFeed feed(engine);
    Replayer replayer(recording);
    for (int frame = 0; frame <= last + kAfterFrames; ++frame) {
        replayer.Feed(feed);
        world->Step();
    }
    EXPECT_EQ(GameManager::Instance().Status, GameManager::GameStatus::GameInProgress);
    return CharacterPosition();
}

TEST(TouchSchemes, EveryLevelsGesturesMoveItsCharacter)
{
    const Case cases[] = {
        {"Meadow", "tap", Tap(0.5f, 0.6f), 1, 1, 0.5f},
        {"Skyline", "tap", Tap(0.5f, 0.6f), 1, 1, 0.5f},
        {"RozazoVuDirAdivezozo", "swipe left", Swipe(0.5f, 0.6f, -0.2f), 2, 1, 0.5f},
        {"RozazoVuDirAdivezozo", "swipe right", Swipe(0.5f, 0.6f, 0.2f), 2, -1, 0.5f},
        {"Lagoon", "tap", Tap(0.5f, 0.6f), 1, 1, 0.3f},
        {"Cliffs", "hold left half", Hold(0.2f, 0.6f, 30), 0, -1, 0.5f},
        {"Cliffs", "hold right half", Hold(0.8f, 0.6f, 30), 0, 1, 0.5f},
        {"RevOvirud", "hold", Hold(0.5f, 0.6f, 20), 1, 1, 0.5f},
        {"Hills", "tap", Tap(0.5f, 0.6f), 1, 1, 0.5f},
        {"Tower", "tap", Tap(0.5f, 0.6f), 1, 1, 0.5f},
        {"Tower", "swipe right", Swipe(0.5f, 0.6f, 0.2f), 0, 1, 0.3f},
        {"Drift", "hold left half", Hold(0.2f, 0.6f, 40), 0, -1, 0.5f},
        {"Drift", "hold right half", Hold(0.8f, 0.6f, 40), 0, 1, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.level) + ", " + c.gesture);
        const Vec3 still = Play(c, false);
        const Vec3 moved = Play(c, true);
        const Vec3 d = moved - still;
        EXPECT_GE(d[c.axis] * c.sign, c.least)
            << "moved (" << d.x << ", " << d.y << ", " << d.z << ")";
    }
}

}  // namespace
}  // namespace nr
