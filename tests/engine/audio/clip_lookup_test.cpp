// Clip look-ups in the middle of play: a clip asked for before, or a name already known to have
// no sound file, costs no allocation, and a source that wakes up late finds its clip made when
// its scene was read.

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/heap_counter.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

TEST(ClipLookup, KnownAndMissingClipsAreLookedUpWithoutAllocating)
{
    testing::TestWorld world;
    ClipLibrary& library = ClipLibrary::Global();
    // The first look-ups may read the disk and make the clip.
    ASSERT_NE(library.Get("coin"), nullptr);
    ASSERT_TRUE(ClipLibrary::Exists("coin"));
    ASSERT_EQ(library.Get("no_such_sound"), nullptr);
    ASSERT_FALSE(ClipLibrary::Exists("no_such_sound"));

    const uint64_t before = nr::heap::Allocations();
    for (int i = 0; i < 20; ++i) {
        EXPECT_NE(library.Get("coin"), nullptr);
        EXPECT_TRUE(ClipLibrary::Exists("coin"));
        EXPECT_EQ(library.Get("no_such_sound"), nullptr);
        EXPECT_FALSE(ClipLibrary::Exists("no_such_sound"));
    }
    EXPECT_EQ(nr::heap::Allocations() - before, 0u);
}

TEST(ClipLookup, ASourceSwitchedOnInPlayFindsItsClipMadeWhenTheSceneWasRead)
{
    testing::TestWorld world;
    world.LoadJson(R"({"objects": [{"name": "Burst", "active": false, "components": [
        {"type": "AudioSource", "clip": "powerup", "playOnEnable": true}]}]})");
    GameObject* burst = world.Find("Burst");
    ASSERT_NE(burst, nullptr);
    AudioSource* source = burst->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);

    // Shown and put away a few times, as a pooled effect is.
    uint64_t allocations = 0;
    for (int i = 0; i < 5; ++i) {
        const uint64_t before = nr::heap::Allocations();
        burst->SetActive(true);
        allocations += nr::heap::Allocations() - before;
        EXPECT_TRUE(source->IsPlaying());
        burst->SetActive(false);
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_GT(source->ClipLength(), 0.0f);
}

}  // namespace
}  // namespace nr
