// What a record says it was made with: the build and the assets' fingerprint go into the header
// and read back, a record from before them still reads, and the fingerprint tells a modded copy
// of the assets from a faithful one.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/record_build.h"
#include "app/replay.h"
#include "app/runtime.h"
#include "tests/support/assets_copy.h"

namespace nr {
namespace {

namespace fs = std::filesystem;

TEST(RecordBuild, TheHeaderCarriesTheBuildAndAssetsAndOldRecordsStillRead)
{
    const fs::path path = fs::temp_directory_path() / "ninerun-record-build.rec";
    RecordHeader header;
    header.scene = "Meadow";
    header.seed = 7;
    header.build = std::string(GameBuild());
    header.assets = "0123456789abcdef";
    RecordWriter writer;
    std::string error;
    ASSERT_TRUE(writer.Open(path.string(), header, error)) << error;
    RecordOutcome end;
    end.present = true;
    end.frames = 1;
    ASSERT_TRUE(writer.Finish(end, error)) << error;
    Recording read;
    ASSERT_TRUE(ReadRecording(path.string(), read, error)) << error;
    fs::remove(path);
    EXPECT_EQ(read.header.build, GameBuild());
    EXPECT_EQ(read.header.assets, "0123456789abcdef");

    Recording old;
    ASSERT_TRUE(ParseRecording(
        R"({"record":"ninerun","version":1,"scene":"Meadow","seed":1,"frameTime":0.016666666666666666}
{"end":true,"frames":3,"points":0,"status":"BeforeGameStart","lives":3}
)",
        old, error))
        << error;
    EXPECT_EQ(old.header.build, "");
    EXPECT_EQ(old.header.assets, "");
}

TEST(RecordBuild, TheAssetsFingerprintTellsAModdedCopyFromAFaithfulOne)
{
    const std::string original = AssetsFingerprint(DefaultAssetsDir());
    ASSERT_EQ(original.size(), 16u);
    testing::AssetsCopy copy;
    EXPECT_EQ(AssetsFingerprint(copy.Dir()), original);
    // One digit changed, the size kept: a tuned speed or gap, as a modder would edit it.
    const fs::path scene = copy.Path() / "scenes" / "Meadow.json";
    std::string text;
    {
        std::ifstream in(scene, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const size_t digit = text.find_first_of("0123456789");
    ASSERT_NE(digit, std::string::npos);
    text[digit] = text[digit] == '9' ? '8' : static_cast<char>(text[digit] + 1);
    std::ofstream(scene, std::ios::binary | std::ios::trunc) << text;
    EXPECT_NE(AssetsFingerprint(copy.Dir()), original);
    EXPECT_EQ(AssetsFingerprint((copy.Path() / "no-such-folder").string()), "");
}

}  // namespace
}  // namespace nr
