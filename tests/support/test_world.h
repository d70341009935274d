#pragma once
// A headless game for tests: the same runtime as the executable, a fixed frame time stepped by
// hand, scenes from JSON text or files, and a throw-away preferences file.

#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "app/runtime.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/io/assets.h"

namespace nr {
class Input;
}

namespace nr::testing {

class TestWorld
{
public:
    explicit TestWorld(float frameTime = 1.0f / 60.0f, uint64_t seed = 1);
    // A world whose window has this size in pixels (the default one is 1280x720), playing from
    // this assets folder (empty: the source tree's).
    TestWorld(float frameTime, uint64_t seed, int windowWidth, int windowHeight,
              std::string assetsDir = {});
    // A world started from this definition (live reload, say); the preferences file is the
    // test's own and the run is headless.
    TestWorld(float frameTime, RuntimeDef def);
    ~TestWorld();

    Engine& GetEngine() { return runtime_->GetEngine(); }
    Scene& GetScene() { return GetEngine().GetScene(); }
    Assets& GetAssets() { return runtime_->GetAssets(); }
    Runtime& GetRuntime() { return *runtime_; }
    const std::string& PrefsPath() const { return prefsPath_; }
    // Quits the game and starts it again on the same stored preferences (a player coming back).
    void Relaunch();

    float frameTime;

    // Loads a scene given as JSON text under the given name; fails the test if it cannot.
    void LoadJson(std::string_view json, std::string name = "Test");
    // Same, but returns the loader's message ("" on success) instead of failing.
    std::string TryLoadJson(std::string_view json, std::string name = "Test");
    void LoadFile(std::string_view sceneName);
    void AddTemplate(std::string path, std::string_view json);

    void Step(int frames = 1);
    // Steps whole frames until at least this much unscaled time has passed.
    void StepSeconds(double seconds);

    // ---- Scripted input, applied at the start of the next Step as if from a device.
    Input& GetInput();
    void PressButton(std::string_view button);  // a virtual button: "MainAction", "Left" ...
    void ReleaseButton(std::string_view button);
    void PressKey(SDL_Keycode key);
    void ReleaseKey(SDL_Keycode key);
    // Pointers at window pixels (origin top left); id 0 is the mouse, others are touches.
    void PointerDown(Vec2 position, int64_t id = 1);
    void PointerMove(Vec2 position, int64_t id = 1);
    void PointerUp(Vec2 position, int64_t id = 1);
    // Down and up at one place: Began in the next frame, Ended in the one after.
    void Tap(Vec2 position, int64_t id = 1);

    GameObject* Find(std::string_view path) { return GetScene().Find(path, true); }
    template <class T>
    T* Get(std::string_view path)
    {
        GameObject* o = Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }

private:
    std::string prefsPath_;
    RuntimeDef def_;
    std::unique_ptr<Runtime> runtime_;
};

}  // namespace nr::testing
