// Rendered clips kept on disk: a second load reads back the very samples the first one made,
// another sound file text is another entry, and a damaged entry is made again and replaced.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/synth.h"

namespace nr {
namespace {

namespace fs = std::filesystem;

// Loads sound files through ClipLibrary::Load with its disk cache pointed at a temporary folder,
// then compares samples and counts .pcm entries to see what the cache did. SetUp must choose the
// folder before any load, since it is a setting of the whole library, and TearDown gives the
// default back. WriteSound makes or overwrites a source file, and Entries counts what the loads
// left behind.
class ClipDiskCache : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test runs going on at the same time out of each other's folders.
        dir = fs::temp_directory_path() / ("ninerun-clipcache-" + std::to_string(getpid()));
        // Clears what an earlier run with the same id may have left, so that every entry count
        // starts from 0.
        fs::remove_all(dir);
        // Only the sounds folder is made here; the cache folder is left to the library.
        fs::create_directories(dir / "sounds");
        ClipLibrary::SetDiskCacheDir((dir / "cache").string());
    }
    void TearDown() override
    {
        // Done before the folder goes, so the library is not left pointing at a deleted one.
        ClipLibrary::UseDefaultDiskCacheDir();
        fs::remove_all(dir);
    }
    std::string WriteSound(const std::string& name, const std::string& json)
    {
        const fs::path p = dir / "sounds" / (name + ".json");
        // The unnamed stream closes at the end of this statement, so the text is fully written
        // before a load reads it. An existing file is cut to nothing first, which is how a test
        // edits a sound.
        std::ofstream(p) << json;
        return p.string();
    }
    static size_t Entries(const fs::path& folder)
    {
        // A directory_iterator throws on a missing folder, and before the first entry is written
        // there may be none.
        if (!fs::exists(folder)) return 0;
        size_t n = 0;
        for (const auto& e : fs::directory_iterator(folder))
            n += e.path().extension() == ".pcm" ? 1 : 0;
        return n;
    }
    fs::path dir;
};

constexpr const char* kBeep =
    R"({"kind": "sfx", "wave": "square", "frequency": 520, "sustain": 0.05, "decay": 0.1})";

TEST_F(ClipDiskCache, ASecondLoadReadsBackTheSamplesTheFirstMade)
{
    const std::string file = WriteSound("beep", kBeep);
    std::string error;
    AudioClip made, read;
    ASSERT_TRUE(ClipLibrary::Load(file, made, error)) << error;
    EXPECT_EQ(Entries(dir / "cache"), 1u);
    ASSERT_TRUE(ClipLibrary::Load(file, read, error)) << error;
    EXPECT_EQ(read.samples, made.samples);
    // The rate and the music flag must come back from the entry as well as the samples.
    EXPECT_EQ(read.sampleRate, kSynthSampleRate);
    EXPECT_FALSE(read.isMusic);

    // The same as synthesising it fresh.
    SoundDef def;
    ASSERT_TRUE(ParseSound(nlohmann::json::parse(kBeep), def, error)) << error;
    // Rendering without the library catches a fault that would spoil both loads in the same way.
    EXPECT_EQ(read.samples, RenderSound(def));
}

TEST_F(ClipDiskCache, AnEditedSoundFileIsMadeAgainUnderItsOwnEntry)
{
    const std::string file = WriteSound("beep", kBeep);
    std::string error;
    AudioClip first, edited;
    ASSERT_TRUE(ClipLibrary::Load(file, first, error)) << error;
    WriteSound(
        "beep",
        R"({"kind": "sfx", "wave": "sine", "frequency": 300, "sustain": 0.2, "decay": 0.1})");
    ASSERT_TRUE(ClipLibrary::Load(file, edited, error)) << error;
    EXPECT_NE(edited.samples, first.samples);
    // The path is the same and only the text differs, so the entry depends on the content. The
    // first entry stays beside the new one.
    EXPECT_EQ(Entries(dir / "cache"), 2u);
}

TEST_F(ClipDiskCache, ADamagedEntryIsMadeAgainAndReplaced)
{
    const std::string file = WriteSound("beep", kBeep);
    std::string error;
    AudioClip made;
    ASSERT_TRUE(ClipLibrary::Load(file, made, error)) << error;
    ASSERT_EQ(Entries(dir / "cache"), 1u);
    // Exactly one entry was asserted above, so the first one found is the right one.
    const fs::path entry = fs::directory_iterator(dir / "cache")->path();
    const auto size = fs::file_size(entry);
    fs::resize_file(entry, size / 2);  // cut short, as by a crash while writing

    AudioClip again;
    ASSERT_TRUE(ClipLibrary::Load(file, again, error)) << error;
    EXPECT_EQ(again.samples, made.samples);
    // Matching samples alone would not show that the file was repaired; the full size at the same
    // path does.
    EXPECT_EQ(fs::file_size(entry), size);
}

TEST_F(ClipDiskCache, WithoutAFolderNothingIsKept)
{
    ClipLibrary::SetDiskCacheDir("");
    const std::string file = WriteSound("beep", kBeep);
    std::string error;
    AudioClip made;
    ASSERT_TRUE(ClipLibrary::Load(file, made, error)) << error;
    EXPECT_FALSE(made.samples.empty());
    // Looks in the folder SetUp had chosen, where an entry would otherwise have gone.
    EXPECT_EQ(Entries(dir / "cache"), 0u);
}

}  // namespace
}  // namespace nr
