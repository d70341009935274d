// The SDL_mixer backend through SDL's disk driver, which writes the mixed output to a file: the
// master volume really reaches the device.

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

class MixerDiskTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        file_ = std::filesystem::temp_directory_path() /
                ("nr_disk_audio_" + std::to_string(getpid()) + ".raw");
        setenv("NR_AUDIO", "mixer", 1);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("NR_AUDIO");
        unsetenv("SDL_DISKAUDIOFILE");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::filesystem::remove(file_);
    }

    // Plays a loop at the given master volume for a while of real time; returns the peak of the
    // 16-bit samples the device received (the peak does not depend on how long the device ran),
    // or -1 when the mixer could not be opened.
    int RecordPeak(float master)
    {
        std::filesystem::remove(file_);
        {
            testing::TestWorld world;
            AudioSystem* audio = AudioSystem::Current();
            if (!audio || std::string(audio->Backend().Name()) != "sdl_mixer") return -1;
            SetMasterVolume(master);
            world.LoadJson(R"({"objects": [{"name": "Click", "components": [{"type": "AudioSource",
                "clip": "click", "loop": true, "playOnEnable": true}]}]})");
            for (int i = 0; i < 25; ++i) {
                world.Step();
                SDL_Delay(16);
            }
        }  // closing the device flushes the file
        std::ifstream in(file_, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        const size_t count = bytes.size() / 2;
        EXPECT_GT(count, 4096u) << "the disk driver wrote almost nothing";
        int peak = 0;
        const auto* samples = reinterpret_cast<const int16_t*>(bytes.data());
        for (size_t i = 0; i < count; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        return peak;
    }

    std::filesystem::path file_;
};

TEST_F(MixerDiskTest, MasterVolumeZeroIsSilenceAndOneIsSound)
{
    const int silent = RecordPeak(0);
    if (silent < 0) GTEST_SKIP() << "SDL's disk audio driver is not available";
    const int full = RecordPeak(1);
    const int half = RecordPeak(0.5f);
    EXPECT_EQ(silent, 0);
    EXPECT_GT(full, 5000);
    EXPECT_NEAR(half, full / 2, full / 20);
}

}  // namespace
}  // namespace nr
