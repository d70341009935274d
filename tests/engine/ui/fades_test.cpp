// Colour fades run in scaled time (a pause freezes them), canvas-group fades in real time.

#include <gtest/gtest.h>

#include "engine/io/registry.h"
#include "engine/ui/fades.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace nr {
namespace {

// Owns the fade routines of a test.
class FadeOwner : public Behaviour
{
    NR_COMPONENT(FadeOwner, Behaviour)
};

// Puts the image, the canvas group and the routine owner on one object and the label on another,
// so the label can be destroyed while its fade's owner lives on.
class Fades : public testing::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The scene loaded next names this type, so it has to be registered first.
        ComponentRegistry::Global().Add<FadeOwner>();
        LoadCanvas(R"({"name": "Fader", "components": [{"type": "Image", "color": [0, 0, 0, 0]},
                           {"type": "CanvasGroup", "alpha": 1}, {"type": "FadeOwner"}]},
                       {"name": "Label", "components": [{"type": "Text", "text": "3", "color": [1, 1, 1, 1]}]})");
        owner = Get<FadeOwner>("Canvas/Fader");
        image = Get<UiImage>("Canvas/Fader");
        group = Get<CanvasGroup>("Canvas/Fader");
    }
    FadeOwner* owner = nullptr;
    UiImage* image = nullptr;
    CanvasGroup* group = nullptr;
};

TEST_F(Fades, ImageFadeFollowsASmoothStepInScaledTime)
{
    // Four frames of 0.25 s make up the fade of 1 s.
    world.frameTime = 0.25f;
    world.Step();  // fades started now see this frame's 0.25 s
    owner->StartRoutine(Fade(image, Color{1, 0, 0, 1}, 1.0f));
    // The colour jumps at once; the first step is taken in the frame the fade starts.
    EXPECT_EQ(image->color.r, 1);
    // With the usual curve 3t² - 2t³, t = 0.25 gives 0.15625, well below the 0.25 of a linear
    // fade.
    EXPECT_FLOAT_EQ(image->color.a, SmoothStep(0, 1, 0.25f));
    world.Step();
    EXPECT_FLOAT_EQ(image->color.a, 0.5f);
    world.Step();
    EXPECT_FLOAT_EQ(image->color.a, SmoothStep(0, 1, 0.75f));
    world.Step();
    EXPECT_EQ(image->color, (Color{1, 0, 0, 1}));
}

TEST_F(Fades, ColourFadesFreezeWhileTimeIsStopped)
{
    world.GetEngine().Time().timeScale = 0;
    // A fade takes its first step as it starts, using the current frame's time. This step makes
    // that time zero, so the start itself does not move the colours.
    world.Step();
    owner->StartRoutine(Fade(image, Color::Black(), 1.0f));
    owner->StartRoutine(Fade(Get<Text>("Canvas/Label"), Color::Clear(), 0.5f));
    world.StepSeconds(2);
    EXPECT_FLOAT_EQ(image->color.a, 0);
    EXPECT_FLOAT_EQ(Get<Text>("Canvas/Label")->color.a, 1);

    world.GetEngine().Time().timeScale = 1;
    // Long enough for both fades, which last 1 s and 0.5 s.
    world.StepSeconds(1.1);
    EXPECT_EQ(image->color, Color::Black());
    EXPECT_EQ(Get<Text>("Canvas/Label")->color, Color::Clear());
}

TEST_F(Fades, CanvasGroupFadesRunInRealTimeWhilePaused)
{
    world.GetEngine().Time().timeScale = 0;
    world.frameTime = 0.1f;
    world.Step();
    // Starting counts the current 0.1 s and the next two frames add 0.2 s: 0.3 of 0.5 s is t =
    // 0.6. Two more frames reach the end exactly.
    owner->StartRoutine(FadeAlpha(group, 0.0f, 0.5f));
    world.Step(2);  // t = 0.6 of the way
    EXPECT_FLOAT_EQ(group->alpha, SmoothStep(1, 0, 0.6f));
    world.Step(2);
    EXPECT_EQ(group->alpha, 0);
}

TEST_F(Fades, ZeroDurationSetsTheTargetAtOnceAndADestroyedTargetEndsTheFade)
{
    // No frame is stepped before the check, so the target colour has to be set within
    // StartRoutine.
    owner->StartRoutine(Fade(image, Color{0, 1, 0, 1}, 0));
    EXPECT_EQ(image->color, (Color{0, 1, 0, 1}));

    auto* text = Get<Text>("Canvas/Label");
    const RoutineHandle h = owner->StartRoutine(Fade(text, Color::Clear(), 1));
    // The routine belongs to the Fader object, which stays alive, so the fade has to end because
    // its target is gone.
    world.GetScene().Destroy(*world.Find("Canvas/Label"));
    world.Step(3);
    EXPECT_FALSE(owner->IsRoutineRunning(h));
}

}  // namespace
}  // namespace nr
