// Which assets folder the game plays from: the one asked for, else the installed one beside the
// executable, else (for the build's own executable only) the source tree; a damaged folder is
// named with what it lacks.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/assets_lookup.h"
#include "app/runtime.h"

namespace {

namespace fs = std::filesystem;

// An installed tree under a fresh temporary folder: games/ and share/games/nineruns/assets/.
class InstalledTree : public ::testing::Test
{
protected:
    // Builds a complete tree with an empty settings object. The test's name is part of the
    // folder's, so the tests of this fixture do not share one, and whatever is left at that path
    // is removed first, which also lets a test call this again to start afresh.
    void SetUp() override
    {
        root_ = fs::temp_directory_path() /
                ("nr_assets_lookup_" +
                 std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "games");
        for (const char* folder : {"scenes", "templates", "sprites", "sounds"})
            fs::create_directories(Assets() / folder);
        std::ofstream(Assets() / "settings.json") << "{}";
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path Assets() const { return root_ / "share" / "games" / "nineruns" / "assets"; }
    // Ends in a slash, as does the folder the build-tree test below passes.
    std::string BinDir() const { return (root_ / "games").string() + "/"; }

    fs::path root_;
};

TEST_F(InstalledTree, InstalledAssetsComeBeforeTheSourceTree)
{
    // The empty first argument means that no folder was asked for.
    const nr::AssetsLookup found = nr::FindAssets("", BinDir());
    EXPECT_EQ(fs::path(found.dir), Assets());
    EXPECT_TRUE(found.error.empty());
}

TEST_F(InstalledTree, IncompleteInstalledAssetsAreNamedNotSwappedForTheSourceTree)
{
    fs::remove_all(Assets() / "sprites");
    const nr::AssetsLookup found = nr::FindAssets("", BinDir());
    EXPECT_TRUE(found.dir.empty()) << found.dir;
    EXPECT_NE(found.error.find("missing sprites/"), std::string::npos) << found.error;
    // The error must not mention the source tree, which would show that the lookup had moved on to
    // it.
    EXPECT_EQ(found.error.find(nr::DefaultAssetsDir()), std::string::npos) << found.error;
}

TEST_F(InstalledTree, RequestedFolderWinsAndIsNeverSwappedForAnother)
{
    // With no executable folder given, the answer can only come from the request.
    EXPECT_EQ(nr::FindAssets(Assets().string(), "").dir, Assets().string());

    // What is taken away and how the error names it: folders with a slash at the end, the settings
    // file without.
    struct Case
    {
        const char* removed;
        const char* named;
    } cases[] = {{"settings.json", "settings.json"},
                 {"scenes", "scenes/"},
                 {"templates", "templates/"},
                 {"sprites", "sprites/"},
                 {"sounds", "sounds/"}};
    for (const Case& c : cases) {
        // Restores what the previous case removed, so that each case lacks exactly one entry.
        SetUp();
        fs::remove_all(Assets() / c.removed);
        const nr::AssetsLookup found = nr::FindAssets(Assets().string(), BinDir());
        EXPECT_TRUE(found.dir.empty()) << c.removed;
        EXPECT_NE(found.error.find(std::string("missing ") + c.named), std::string::npos)
            << found.error;
    }
    // A folder that does not exist gives an error with its path, not another folder.
    const nr::AssetsLookup none = nr::FindAssets((root_ / "nowhere").string(), BinDir());
    EXPECT_TRUE(none.dir.empty());
    EXPECT_NE(none.error.find("nowhere"), std::string::npos) << none.error;
}

TEST(AssetsLookup, SourceTreeServesABuildRunInPlace)
{
    // The source tree must be complete, or the lookup below would fail for a reason of its own.
    EXPECT_TRUE(nr::MissingAssetsEntry(nr::DefaultAssetsDir()).empty());
    // The folder of the game executable from the build, which the lookup must recognise before it
    // may use the source tree.
    const std::string buildDir = fs::path(NR_NINERUN_PATH).parent_path().string() + "/";
    EXPECT_TRUE(nr::IsBuildTreeExecutable(buildDir));
    EXPECT_EQ(nr::FindAssets("", buildDir).dir, nr::DefaultAssetsDir());
}

}  // namespace
