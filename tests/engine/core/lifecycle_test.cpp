// Hook order, start before the first frame, activation cascades and deferred destruction.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/io/registry.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

// Checks the engine's calls by having test behaviours append a line to this list from each hook,
// then comparing it with an exact sequence, so a missing, extra or misplaced call fails. Scenes
// are mostly loaded from JSON, moved on with Step and changed through SetActive or Destroy. The
// list is shared by every behaviour and test: SetUp empties it, and tests clear it again to look
// at one phase alone.
std::vector<std::string> g_calls;

// Logs every hook it overrides as label.Hook, so that several recorders in one scene can be told
// apart.
class Recorder : public Behaviour
{
    NR_COMPONENT(Recorder, Behaviour)
public:
    std::string label = "r";
    // Lets the scene text set the label. It has to be read before Awake runs, or the first calls
    // would be logged under the default name.
    static void Describe(Fields<Recorder>& f) { f.Add("label", &Recorder::label); }

    void Awake() override { g_calls.push_back(label + ".Awake"); }
    void OnEnable() override { g_calls.push_back(label + ".OnEnable"); }
    void Start() override { g_calls.push_back(label + ".Start"); }
    void Update() override { g_calls.push_back(label + ".Update"); }
    void FixedUpdate() override { g_calls.push_back(label + ".FixedUpdate"); }
    void LateUpdate() override { g_calls.push_back(label + ".LateUpdate"); }
    void OnDisable() override { g_calls.push_back(label + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(label + ".OnDestroy"); }
};

// Hooks split over a base and a derived type: the frame calls each pass a type overrides,
// wherever in its chain, and only those.
class LateOnly : public Behaviour
{
    NR_COMPONENT(LateOnly, Behaviour)
public:
    void LateUpdate() override { g_calls.push_back("late"); }
    // Not one of the per-frame hooks, so it does not show in the mask that FrameHooksOf works out.
    void OnApplicationQuit() override { g_calls.push_back("quit"); }
};
// Overrides only FixedUpdate itself and inherits LateUpdate, so its mask is right only if the
// whole chain is looked at.
class LateAndFixed : public LateOnly
{
    NR_COMPONENT(LateAndFixed, LateOnly)
public:
    void FixedUpdate() override { g_calls.push_back("fixed"); }
};

class Lifecycle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Scenes name Recorder as a string, so it must be registered before a load. This runs
        // again for each test, adding the same type repeatedly.
        ComponentRegistry::Global().Add<Recorder>();
        g_calls.clear();
    }
    // Frame time 0.02 = fixed step length: exactly one fixed step per frame.
    testing::TestWorld world{0.02f};
};

TEST_F(Lifecycle, HooksRunInFrameOrderAndStartComesFirst)
{
    world.LoadJson(R"({"objects": [
        {"name": "A", "components": [{"type": "Recorder", "label": "a"}]},
        {"name": "B", "components": [{"type": "Recorder", "label": "b"}]}]})");
    // Loading finishes one object before the next, with Awake and then OnEnable for each. Start is
    // not called yet; it waits for the first frame.
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
    g_calls.clear();
    world.Step();
    // Each pass visits all objects before the next pass begins, so both recorders have started
    // before either gets an update.
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"a.Start", "b.Start", "a.FixedUpdate", "b.FixedUpdate",
                                        "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(Lifecycle, EachPassCallsTheHooksATypeOverridesAnywhereInItsChain)
{
    // Worked out at compile time from the type alone. Recorder also overrides Awake, Start and
    // others, but only the three per-frame passes have bits here.
    static_assert(detail::FrameHooksOf<Recorder>() ==
                  (kHookUpdate | kHookFixedUpdate | kHookLateUpdate));
    static_assert(detail::FrameHooksOf<LateAndFixed>() == (kHookFixedUpdate | kHookLateUpdate));
    static_assert(detail::FrameHooksOf<Transform>() == 0);
    GameObject& o = world.GetEngine().GetScene().CreateObject("O");
    o.AddComponent<LateAndFixed>();
    world.Step();
    // The inherited hook is called too, and the order is that of the passes, not of the class
    // chain.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"fixed", "late"}));
    // A pass that is not a frame hook reaches every behaviour.
    g_calls.clear();
    world.GetEngine().GetScene().ForEachRunningBehaviour(
        [](Behaviour& b) { b.OnApplicationQuit(); });
    EXPECT_EQ(g_calls, (std::vector<std::string>{"quit"}));
}

TEST_F(Lifecycle, DeactivationCascadesAndSkipsDisabledComponents)
{
    world.LoadJson(R"({"objects": [{"name": "P", "components": [{"type": "Recorder", "label": "p"}],
        "children": [
            {"name": "C", "components": [{"type": "Recorder", "label": "c"}]},
            {"name": "Off", "components": [{"type": "Recorder", "label": "off", "enabled": false}]}]}]})");
    // Gets Start out of the way, so that only the effects of switching off and on are logged
    // below.
    world.Step();
    g_calls.clear();
    world.Find("P")->SetActive(false);
    // The parent comes before its child. The recorder under Off was never enabled, so it has no
    // OnDisable to receive.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
    EXPECT_FALSE(world.Find("P/C")->ActiveInHierarchy());
    // Switching off the parent leaves the child's own flag alone, which is how the child comes
    // back when the parent does.
    EXPECT_TRUE(world.Find("P/C")->ActiveSelf());
    g_calls.clear();
    world.Step();
    EXPECT_TRUE(g_calls.empty());
    world.Find("P")->SetActive(true);
    // Awake is not repeated on a second activation; only OnEnable is.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.OnEnable", "c.OnEnable"}));
}

TEST_F(Lifecycle, InactiveObjectWakesOnFirstActivation)
{
    world.LoadJson(R"({"objects": [{"name": "Later", "active": false,
        "components": [{"type": "Recorder", "label": "l"}]}]})");
    world.Step(3);
    EXPECT_TRUE(g_calls.empty());
    world.Find("Later")->SetActive(true);
    // Both hooks run inside SetActive, without waiting for a frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"l.Awake", "l.OnEnable"}));
    g_calls.clear();
    world.Step();
    // Start still waits for the next frame and comes before that frame's updates, so only the
    // first entry is checked.
    EXPECT_EQ(g_calls.front(), "l.Start");
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrame)
{
    world.LoadJson(R"({"objects": [{"name": "X", "components": [{"type": "Recorder", "label": "x"}],
        "children": [{"name": "Y", "components": [{"type": "Recorder", "label": "y"}]}]}]})");
    world.Step();
    GameObject* x = world.Find("X");
    // The plain pointer x must not be used once the object is freed; the Ref can still be asked,
    // and then reads empty.
    Ref<GameObject> ref = x;
    Ref<Recorder> child = world.Get<Recorder>("X/Y");
    g_calls.clear();
    world.GetScene().Destroy(*x);
    EXPECT_TRUE(ref);  // still there until the frame ends
    EXPECT_TRUE(g_calls.empty());
    // The child is taken down along with its parent. All OnDisable calls come before the first
    // OnDestroy, parent first in both rounds.
    world.Step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(child);
    EXPECT_EQ(world.Find("X"), nullptr);
    // Marked objects no longer update; their hooks run at the end of the frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"x.OnDisable", "y.OnDisable", "x.OnDestroy",
                                                 "y.OnDestroy"}));
}

TEST_F(Lifecycle, StaleReferenceToAReusedSlotReadsEmpty)
{
    Scene& scene = world.GetScene();
    GameObject& a = scene.CreateObject("A");
    Ref<GameObject> stale = &a;
    scene.Destroy(a);
    // Frees A at once without running a frame, so its slot is available when B is created.
    scene.FlushDestroyed();
    GameObject& b = scene.CreateObject("B");  // likely takes the freed slot
    // If B did take the slot, a reference that remembered only the slot would now point to B.
    EXPECT_FALSE(stale);
    EXPECT_EQ(Ref<GameObject>(&b).Get(), &b);
}

TEST_F(Lifecycle, SurvivorsOutliveSceneLoads)
{
    world.LoadJson(R"({"objects": [
        {"name": "Keep", "surviveLoads": true, "components": [{"type": "Recorder", "label": "k"}]},
        {"name": "Go", "components": [{"type": "Recorder", "label": "g"}]}]})",
                   "First");
    g_calls.clear();
    world.LoadJson(
        R"({"objects": [{"name": "New", "components": [{"type": "Recorder", "label": "n"}]}]})",
        "Second");
    // The old scene is fully torn down before the new one wakes. The survivor logs nothing at all:
    // it is neither disabled nor woken again.
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"g.OnDisable", "g.OnDestroy", "n.Awake", "n.OnEnable"}));
    EXPECT_NE(world.Find("Keep"), nullptr);
    EXPECT_EQ(world.Find("Go"), nullptr);
    EXPECT_EQ(world.GetEngine().ActiveSceneName(), "Second");
}

TEST_F(Lifecycle, FailedLoadKeepsTheCurrentScene)
{
    world.LoadJson(R"({"objects": [{"name": "Here", "components": [{"type": "Recorder"}]}]})");
    g_calls.clear();
    // The unknown type comes second, so a valid Recorder stands before it and would log its hooks
    // if a scene were woken while still being built.
    const std::string error = world.TryLoadJson(R"({"objects": [{"name": "Bad", "components": [
        {"type": "Recorder"}, {"type": "NoSuchThing"}]}]})",
                                                "Broken");
    EXPECT_NE(error.find("NoSuchThing"), std::string::npos);
    EXPECT_TRUE(g_calls.empty());  // neither the old nor the half-built scene ran a hook
    EXPECT_NE(world.Find("Here"), nullptr);
    EXPECT_EQ(world.Find("Bad"), nullptr);
    // The first load gave no name and is known as Test; the failed one must not leave Broken
    // behind.
    EXPECT_EQ(world.GetEngine().ActiveSceneName(), "Test");
}

}  // namespace
}  // namespace nr
