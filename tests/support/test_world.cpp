#include "tests/support/test_world.h"

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace nr::testing {

namespace {
std::string TempPrefsPath()
{
    static int counter = 0;
    const auto dir = std::filesystem::temp_directory_path();
    return (dir / ("ninerun-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".db"))
        .string();
}
}  // namespace

TestWorld::TestWorld(float dt, uint64_t seed) : frameTime(dt), prefsPath_(TempPrefsPath())
{
    RuntimeDef def;
    def.headless = true;
    def.seed = seed;
    def.prefsPath = prefsPath_;
    runtime_ = std::make_unique<Runtime>(def);
}

TestWorld::~TestWorld()
{
    runtime_.reset();
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((prefsPath_ + suffix).c_str());
}

std::string TestWorld::TryLoadJson(std::string_view json, std::string name)
{
    GetAssets().AddInlineScene(name, std::string(json));
    std::string error;
    GetEngine().LoadSceneNow(name, error);
    return error;
}

void TestWorld::LoadJson(std::string_view json, std::string name)
{
    const std::string error = TryLoadJson(json, std::move(name));
    ASSERT_EQ(error, "");
}

void TestWorld::LoadFile(std::string_view sceneName)
{
    std::string error;
    ASSERT_TRUE(GetEngine().LoadSceneNow(sceneName, error)) << error;
}

void TestWorld::AddTemplate(std::string path, std::string_view json)
{
    GetAssets().AddInlineTemplate(std::move(path), std::string(json));
}

void TestWorld::Step(int frames)
{
    for (int i = 0; i < frames; ++i) runtime_->Step(frameTime);
}

void TestWorld::StepSeconds(double seconds)
{
    const double end = GetEngine().Time().unscaledTime + seconds - 1e-9;
    while (GetEngine().Time().unscaledTime < end) runtime_->Step(frameTime);
}

}  // namespace nr::testing
