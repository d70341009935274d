#pragma once
// The glue between scenes: the splash of the launch scene, the start screen that moves on after
// a pause, and a button that jumps straight to the menu scene.

#include <string>

#include "engine/core/component.h"
#include "engine/io/fields.h"
#include "platform/singleton.h"

namespace nr {

// Fades in from black, stays AutoSkipDelay seconds, fades out and loads FirstLevel directly.
// A delay of 1 or less keeps the splash on screen until something calls LoadFirstLevel. A key,
// a pad button or a tap skips the wait: a short fade-out and on.
class SplashScreen : public Behaviour
{
    NR_COMPONENT(SplashScreen, Behaviour)
public:
    std::string FirstLevel;
    float AutoSkipDelay = 2;

    static void Describe(Fields<SplashScreen>& f)
    {
        f.Add("FirstLevel", &SplashScreen::FirstLevel);
        f.Add("AutoSkipDelay", &SplashScreen::AutoSkipDelay);
    }

    static constexpr float kSkipFade = 0.25f;

    void Start() override;
    void Update() override;
    // Starts the timed load (a second call starts it afresh rather than loading twice).
    virtual void LoadFirstLevel();

    float DelayAfterClick() const { return _delayAfterClick; }

protected:
    float _delayAfterClick = 1;

private:
    Routine LoadFirstLevelRoutine();
    Routine FadeOutAndLoad(float fade);
    RoutineHandle _load;
    bool _leaving = false;  // the fade-out has begun
};

// Loads NextLevelName through the loading screen three seconds after its scene starts, or at
// once on a key, a pad button or a tap. It fades in from black when its scene has a fader.
class StartScreen : public SceneSingleton<StartScreen>
{
    NR_COMPONENT(StartScreen, Behaviour)
public:
    std::string NextLevelName;

    static constexpr float kDelay = 3;
    static constexpr float kFadeIn = 0.5f;

    static void Describe(Fields<StartScreen>& f)
    {
        f.Add("NextLevelName", &StartScreen::NextLevelName);
    }

    void Start() override;
    void Update() override;
    void LoadMainMenu();

private:
    Routine LoadMainMenuRoutine();
    RoutineHandle _load;
    bool _leaving = false;  // the load is asked for
};

// A button's way straight back to the menu scene: no fade, no loading screen.
class ChangeScene : public Behaviour
{
    NR_COMPONENT(ChangeScene, Behaviour)
public:
    static constexpr const char* kMenuScene = "LevelSelection";
    virtual void GoToMainMenu();
};

}  // namespace nr
