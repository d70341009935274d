/*
 * Runs the game headless inside a test, on a Runtime that moves only when a test steps it. Every
 * constructor ends in the one taking a RuntimeDef, which forces the headless flag and a private
 * preferences path and keeps the definition for a later restart. Scenes given as text are
 * registered with the assets and then loaded by name, while scripted input goes to the engine's
 * Input module and waits there for a frame.
 */
#include "tests/support/test_world.h"

#include <unistd.h>
#include <cstdio>
#include <filesystem>

#include "core/run_state.h"
#include "engine/input/input.h"

namespace nr::testing {

namespace {
std::string TempPrefsPath()
{
    // The process id keeps test programs running side by side apart, and the counter keeps worlds
    // within one process apart: the second world of process 812 gets ninerun-test-812-2.db.
    static int counter = 0;
    const auto dir = std::filesystem::temp_directory_path();
    return (dir /
            ("ninerun-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".db"))
        .string();
}
}  // namespace

TestWorld::TestWorld(float dt, uint64_t seed) : TestWorld(dt, seed, 1280, 720) {}

namespace {
RuntimeDef WindowOf(uint64_t seed, int width, int height, std::string assetsDir)
{
    RuntimeDef def;
    def.seed = seed;
    def.windowWidth = width;
    def.windowHeight = height;
    def.assetsDir = std::move(assetsDir);
    return def;
}
}  // namespace

TestWorld::TestWorld(float dt, uint64_t seed, int windowWidth, int windowHeight,
                     std::string assetsDir)
    : TestWorld(dt, WindowOf(seed, windowWidth, windowHeight, std::move(assetsDir)))
{
}

TestWorld::TestWorld(float dt, RuntimeDef def) : frameTime(dt), prefsPath_(TempPrefsPath())
{
    // Every test world starts as a fresh launch would.
    RunState::Reset();
    // The headless flag and preferences path are set after the move, so they override whatever the
    // caller's definition held.
    def_ = std::move(def);
    def_.headless = true;
    def_.prefsPath = prefsPath_;
    runtime_ = std::make_unique<Runtime>(def_);
}

void TestWorld::Relaunch()
{
    // The old runtime has to be gone before the new one opens the same preferences file; assigning
    // straight away would build the second while the first still lived.
    runtime_.reset();
    RunState::Reset();
    runtime_ = std::make_unique<Runtime>(def_);
}

TestWorld::~TestWorld()
{
    // The runtime goes first so the files are no longer in use when removed. The suffixes are
    // those of SQLite's write-ahead log and shared-memory files.
    runtime_.reset();
    for (const char* suffix : {"", "-wal", "-shm"})
        std::remove((prefsPath_ + suffix).c_str());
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
    // A failed ASSERT returns from this function only, so the calling test runs on unless it
    // checks for fatal failures.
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

Input& TestWorld::GetInput()
{
    return *GetEngine().GetModule<Input>();
}
void TestWorld::PressButton(std::string_view button)
{
    GetInput().ScriptButton(button, true);
}
void TestWorld::ReleaseButton(std::string_view button)
{
    GetInput().ScriptButton(button, false);
}
void TestWorld::PressKey(SDL_Keycode key)
{
    GetInput().ScriptKey(key, true);
}
void TestWorld::ReleaseKey(SDL_Keycode key)
{
    GetInput().ScriptKey(key, false);
}
void TestWorld::PointerDown(Vec2 position, int64_t id)
{
    GetInput().ScriptPointerDown(id, position);
}
void TestWorld::PointerMove(Vec2 position, int64_t id)
{
    GetInput().ScriptPointerMove(id, position);
}
void TestWorld::PointerUp(Vec2 position, int64_t id)
{
    GetInput().ScriptPointerUp(id, position);
}

void TestWorld::Tap(Vec2 position, int64_t id)
{
    PointerDown(position, id);
    PointerUp(position, id);
}

void TestWorld::Step(int frames)
{
    for (int i = 0; i < frames; ++i)
        runtime_->Step(frameTime);
}

void TestWorld::StepSeconds(double seconds)
{
    // The small slack keeps rounding from costing an extra frame. If each frame adds 0.25, asking
    // for 0.9 runs four frames.
    const double end = GetEngine().Time().unscaledTime + seconds - 1e-9;
    while (GetEngine().Time().unscaledTime < end)
        runtime_->Step(frameTime);
}

}  // namespace nr::testing
