// Scene and template files: every field kind, references, template copies and strict errors.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/io/assets.h"
#include "engine/io/nearest_names.h"
#include "engine/io/registry.h"
#include "tests/support/level_kit.h"
#include "tests/support/test_world.h"

namespace nr {

// Feeds inline JSON scenes and templates to the loader, then checks either the live objects that
// come out or the text of the load error. Two small components registered by the fixture stand in
// for game components, and their described fields are the keys the JSON may use. A test adds any
// further templates it needs, loads through the fixture's world, and looks objects up by path.
// Input meant to fail goes through TryLoadJson, which returns the message, empty when the load
// worked. The suggestion of near names is also tested alone, without a world.
enum class Mood
{
    // The values leave a gap so that a number in a file is tested as a value and not as a
    // position: "moods": [5, "Calm"] must read as Angry, which is entry 1 of the table.
    Calm = 0,
    Angry = 5
};
// Declared in nr and not in the unnamed namespace below, because an explicit specialization must
// sit in a namespace that encloses its template.
template <>
struct EnumTraits<Mood>
{
    // These are the names a file may use, and the loader's error lists them in this order:
    // "Sleepy" is answered with "one of Calm, Angry".
    static constexpr EnumEntry entries[] = {{"Calm", 0}, {"Angry", 5}};
};

namespace {

// Holds one member for each kind of field under test. The simple ones start at values the tests
// never load, such as count 0 against 7, so a field the loader skipped shows up as a failure.
class Sample : public Behaviour
{
    NR_COMPONENT(Sample, Behaviour)
public:
    int count = 0;
    float speed = 0;
    bool on = false;
    std::string label;
    Vec2 size{0};
    Vec3 offset{0};
    Quat turn = kIdentityRotation;
    Color tint;
    Box area;
    LayerMask mask;
    Mood mood = Mood::Calm;
    std::vector<float> steps;
    std::vector<Mood> moods;
    // A path resolves to the object itself here, but to a component on that object for peer. A
    // peer path whose object has no Sample fails the load, while a LoudSample is accepted, being a
    // Sample.
    Ref<GameObject> target;
    Ref<Sample> peer;
    TemplateRef spawn;
    // Three states: -1 until Awake has run, 0 if it ran with peer still empty, 1 if peer was
    // already set. It is not described, so no file can set it.
    int awakeSawPeer = -1;

    // Records peer at the moment of the hook. Looking at peer after the load would not tell
    // whether it was set before or after Awake.
    void Awake() override { awakeSawPeer = peer ? 1 : 0; }

    // The strings are the JSON keys, and their order is visible: the error for an unknown key with
    // no near match lists "fields: count, speed, ", which a test below expects.
    static void Describe(Fields<Sample>& f)
    {
        f.Add("count", &Sample::count)
            .Add("speed", &Sample::speed)
            .Add("on", &Sample::on)
            .Add("label", &Sample::label)
            .Add("size", &Sample::size)
            .Add("offset", &Sample::offset)
            .Add("turn", &Sample::turn)
            .Add("tint", &Sample::tint)
            .Add("area", &Sample::area)
            .Add("mask", &Sample::mask)
            .Add("mood", &Sample::mood)
            .Add("steps", &Sample::steps)
            .Add("moods", &Sample::moods)
            .Add("target", &Sample::target)
            .Add("peer", &Sample::peer)
            .Add("spawn", &Sample::spawn);
    }
};

// A variant of Sample that a copy of the crate may put in Sample's place.
class LoudSample : public Sample
{
    // Describes only the field it adds. The inherited ones still load, as the replacement test
    // shows when the template's count of 1 arrives in a LoudSample.
    NR_COMPONENT(LoudSample, Sample)
public:
    float volume = 0;
    static void Describe(Fields<LoudSample>& f) { f.Add("volume", &LoudSample::volume); }
};

class SceneFiles : public ::testing::Test
{
protected:
    // Runs before each test on a global registry, so the same two types are added repeatedly
    // within one process. A load that names an unregistered type fails, so this must come before
    // any load.
    void SetUp() override
    {
        ComponentRegistry::Global().Add<Sample>();
        ComponentRegistry::Global().Add<LoudSample>();
        // The two "." references use both spellings, a plain string and a "ref" object. Both mean
        // the root of the template: the one on Lid gives the Crate's Sample, not Lid's own.
        world.AddTemplate("test/Crate", R"({"name": "Crate", "tag": "Box",
            "components": [{"type": "Sample", "count": 1, "target": "."}],
            "children": [{"name": "Lid", "transform": {"position": [0, 1, 0]},
                          "components": [{"type": "Sample", "peer": {"ref": "."}}]}]})");
    }
    // Each test gets a new fixture and so a new world, which keeps the templates and objects of
    // one test out of the next.
    testing::TestWorld world;
};

TEST_F(SceneFiles, EveryFieldKindReads)
{
    // A refers to B/Child, which stands later in the file, so references can only be resolved once
    // all the objects exist. The entry also mixes short forms: two numbers for a Vec3, a hex
    // colour, and an enum given by number and by name.
    world.LoadJson(R"({"objects": [
        {"name": "A", "layer": "Ground", "tag": "Player",
         "transform": {"position": [1, 2, 3], "rotation": [0, 0, 90], "scale": [2, 2, 2]},
         "components": [{"type": "Sample", "count": 7, "speed": 2.5, "on": true, "label": "hi",
            "size": [1, 2], "offset": [4, 5], "turn": [0, 90, 0], "tint": "#ff000080",
            "area": {"center": [0, 1, 0], "extents": [2, 2, 2]}, "mask": ["Ground", "Player"],
            "mood": "Angry", "steps": [1, 2.5], "moods": [5, "Calm"],
            "target": {"ref": "B/Child"}, "peer": {"ref": "B/Child"}, "spawn": "test/Crate"}]},
        {"name": "B", "children": [{"name": "Child", "components": [{"type": "Sample"}]}]}]})");
    Sample* s = world.Get<Sample>("A");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->count, 7);
    EXPECT_FLOAT_EQ(s->speed, 2.5f);
    EXPECT_TRUE(s->on);
    EXPECT_EQ(s->label, "hi");
    EXPECT_EQ(s->size, Vec2(1, 2));
    // The third number was left out of the file and stays 0.
    EXPECT_EQ(s->offset, Vec3(4, 5, 0));
    // A turn of 90 degrees about y takes +x to -z. Checking the turned vector covers both the
    // unit, degrees, and the direction of rotation.
    EXPECT_NEAR((s->turn * Vec3(1, 0, 0)).z, -1, 1e-5);
    EXPECT_FLOAT_EQ(s->tint.r, 1);
    // The last pair of hex digits is alpha: 80 is 128 of 255, about 0.502.
    EXPECT_NEAR(s->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(s->area.extents, Vec3(2));
    const LayerTable& layers = world.GetEngine().Layers();
    EXPECT_TRUE(s->mask.Contains(layers.NameToLayer("Ground")));
    EXPECT_TRUE(s->mask.Contains(layers.NameToLayer("Player")));
    // Layer 0 was not listed, so a mask that had simply been filled with every layer would fail
    // here.
    EXPECT_FALSE(s->mask.Contains(0));
    EXPECT_EQ(s->mood, Mood::Angry);
    EXPECT_EQ(s->steps, (std::vector<float>{1, 2.5f}));
    EXPECT_EQ(s->moods, (std::vector<Mood>{Mood::Angry, Mood::Calm}));
    EXPECT_EQ(s->target.Get(), world.Find("B/Child"));
    EXPECT_EQ(s->peer.Get(), world.Get<Sample>("B/Child"));
    EXPECT_EQ(s->awakeSawPeer, 1);  // references are in place before creation hooks
    EXPECT_EQ(s->spawn.path, "test/Crate");
    GameObject* a = world.Find("A");
    EXPECT_EQ(a->layer, layers.NameToLayer("Ground"));
    EXPECT_EQ(a->tag, "Player");
    EXPECT_EQ(a->transform().LocalScale(), Vec3(2));
}

TEST_F(SceneFiles, TemplateCopiesAtAPositionWithInternalReferences)
{
    world.LoadJson(R"({"objects": []})");
    GameObject* copy = Instantiate({"test/Crate"}, {5, 0, 0}, EulerToQuat({0, 0, 90}));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "Crate");
    GameObject* lid = copy->Find("Lid");
    ASSERT_NE(lid, nullptr);
    // The lid's local (0, 1, 0) becomes (-1, 0, 0) after the turn about z, and 5 - 1 = 4.
    EXPECT_NEAR(lid->transform().Position().x, 4, 1e-5);  // (0, 1) turned by 90 degrees
    EXPECT_EQ(copy->GetComponent<Sample>()->target.Get(), copy);
    EXPECT_EQ(lid->GetComponent<Sample>()->peer.Get(), copy->GetComponent<Sample>());
    EXPECT_EQ(lid->GetComponent<Sample>()->awakeSawPeer, 1);  // hooks ran during the call

    GameObject* second = Instantiate({"test/Crate"}, {0, 0, 0}, kIdentityRotation);
    // References are resolved for each copy. If they were resolved once and kept with the
    // template, the second copy would point at the first.
    EXPECT_NE(second->GetComponent<Sample>()->target.Get(), copy);
}

TEST_F(SceneFiles, SceneEntriesOverrideTheirTemplate)
{
    // The entry names a Sample, which the template already has, so count 9 goes into that one.
    // Children are added beside the template's, and anything the entry leaves out, such as the
    // tag, stays as the template has it.
    world.LoadJson(R"({"objects": [{"template": "test/Crate", "name": "Big",
        "transform": {"position": [0, 3, 0]},
        "components": [{"type": "Sample", "count": 9}],
        "children": [{"name": "Extra"}]}]})");
    GameObject* big = world.Find("Big");
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->tag, "Box");
    EXPECT_EQ(big->GetComponent<Sample>()->count, 9);
    std::vector<Sample*> samples;
    big->GetComponents(samples);
    EXPECT_EQ(samples.size(), 1u);  // merged, not added
    EXPECT_NE(big->Find("Lid"), nullptr);
    EXPECT_NE(big->Find("Extra"), nullptr);
}

TEST_F(SceneFiles, ACopyReachesIntoItsTemplateThroughOverridesAndReplaces)
{
    // Two ways into a template: "replaces" swaps the type of one of its components, and
    // "overrides" is keyed by the child to change, here Lid.
    world.LoadJson(R"({"objects": [{"template": "test/Crate", "name": "Loud",
        "components": [{"type": "LoudSample", "replaces": "Sample", "volume": 3}],
        "overrides": {"Lid": {"active": false, "components": [{"type": "Sample", "count": 4}]}}}]})");
    GameObject* loud = world.Find("Loud");
    ASSERT_NE(loud, nullptr);
    std::vector<Sample*> samples;
    loud->GetComponents(samples);
    ASSERT_EQ(samples.size(), 1u);  // in place of the template's, not beside it
    // The list holds Sample pointers, so only the cast tells whether the component really is the
    // variant.
    auto* replaced = dynamic_cast<LoudSample*>(samples[0]);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->count, 1);  // the template's own fields still reach it
    EXPECT_EQ(replaced->volume, 3);
    GameObject* lid = loud->Find("Lid");
    ASSERT_NE(lid, nullptr);
    EXPECT_FALSE(lid->ActiveSelf());
    EXPECT_EQ(lid->GetComponent<Sample>()->count, 4);
    EXPECT_EQ(lid->GetComponent<Sample>()->peer.Get(), replaced);  // template refs follow

    // In order: an override for a child the template lacks, a replacement of a type it lacks, and
    // then each of the two keys on an entry that has no template at all.
    const std::pair<const char*, const char*> errors[] = {
        {R"({"objects": [{"template": "test/Crate", "overrides": {"Lyd": {}}}]})", "Lyd"},
        {R"({"objects": [{"template": "test/Crate",
            "components": [{"type": "LoudSample", "replaces": "Nope"}]}]})",
         "replaces"},
        {R"({"objects": [{"components": [{"type": "LoudSample", "replaces": "Sample"}]}]})",
         "replaces"},
        {R"({"objects": [{"overrides": {}}]})", "unknown key 'overrides'"},
    };
    // A load that wrongly succeeds fails here too, since the mention cannot be found in an empty
    // message.
    for (const auto& [json, mention] : errors) {
        const std::string error = world.TryLoadJson(json);
        EXPECT_NE(error.find(mention), std::string::npos) << error;
    }
}

TEST_F(SceneFiles, StrictErrorsNameTheFileThePlaceAndWhatWasExpected)
{
    struct Case
    {
        const char* json;
        // Each must occur somewhere in the message, so the wording around them is free to change.
        std::vector<const char*> mentions;
    };
    const Case cases[] = {
        {R"({"objects": [{"name": "A", "components": [{"type": "Sample", "sped": 1}]}]})",
         {"Test.json", "/objects/0/components/0/sped", "unknown field 'sped' of Sample", "speed"}},
        {R"({"objects": [{"components": [{"type": "Nope"}]}]})",
         {"/objects/0/components/0/type", "unknown component type 'Nope'"}},
        {R"({"objects": [{"components": [{"type": "Sample", "count": 1.5}]}]})",
         {"/objects/0/components/0/count", "expected a whole number, got 1.5"}},
        {R"({"objects": [{"components": [{"type": "Sample", "mood": "Sleepy"}]}]})",
         {"/objects/0/components/0/mood", "one of Calm, Angry"}},
        {R"({"objects": [{"components": [{"type": "Sample", "offset": [1]}]}]})",
         {"/objects/0/components/0/offset", "2 to 3 numbers"}},
        {R"({"objects": [{"components": [{"type": "Sample", "steps": [1, "x"]}]}]})",
         {"/objects/0/components/0/steps/1", "a number"}},
        {R"({"objects": [{"components": [{"type": "Sample", "target": {"ref": "Ghost"}}]}]})",
         {"/objects/0/components/0/target", "no object at path 'Ghost'"}},
        {R"({"objects": [{"name": "B"}, {"components": [{"type": "Sample", "peer": {"ref": "B"}}]}]})",
         {"/objects/1/components/0/peer", "'B' has no Sample"}},
        {R"({"objects": [{"components": [{"type": "Sample", "spawn": "../../etc/passwd"}]}]})",
         {"/objects/0/components/0/spawn", "template path"}},
        {R"({"objects": [{"components": [{"type": "Sample", "spawn": "test/Missing"}]}]})",
         {"/objects/0/components/0/spawn", "test/Missing.json"}},
        {R"({"objects": [{"layer": "Lava"}]})", {"/objects/0/layer", "layer named"}},
        {R"({"objects": [{"nmae": "A"}]})", {"/objects/0/nmae", "unknown key 'nmae'"}},
        {R"({"objects": [{"name": "A",}]})", {"Test.json", "malformed JSON"}},
        {R"({"things": []})", {"/things", "unknown key"}},
        {R"({"$schema": 5, "objects": []})", {"/$schema", "expected the path of the schema"}},
        {R"({"objects": [{"template": "test/Self"}]})", {"test/Self.json", "nested too deep"}},
        {R"({"objects": [{"template": "test/Ping"}]})", {"test/Pong.json", "nested too deep"}},
    };
    // Templates that hold a copy of themselves, directly or through another.
    world.AddTemplate("test/Self", R"({"name": "S", "children": [{"template": "test/Self"}]})");
    // A cycle through two files: Ping is a copy of Pong, whose child is a copy of Ping. The
    // message is expected to name Pong, the file where the limit was met.
    world.AddTemplate("test/Ping", R"({"template": "test/Pong"})");
    world.AddTemplate("test/Pong", R"({"name": "P", "children": [{"template": "test/Ping"}]})");
    for (const Case& c : cases) {
        const std::string error = world.TryLoadJson(c.json);
        // Makes an unexpected success readable by printing the JSON that should have been refused.
        EXPECT_NE(error, "") << c.json;
        for (const char* m : c.mentions)
            EXPECT_NE(error.find(m), std::string::npos) << error << "\n  lacks: " << m;
    }
}

// What a designer reads: the nearest names, the object by name and scene path beside the
// pointer, the parser's complaint without its own prefix, and each message once.
TEST_F(SceneFiles, ErrorsSuggestNearestNamesAndNameTheObject)
{
    // The misspelt key lies inside the template, so the pointer must count from the template file
    // while the object's path runs through the scene. The copy's name takes the place of Body
    // there: Flock/Gull/Wing.
    world.AddTemplate("test/Body", R"({"name": "Body", "children": [
        {"name": "Wing", "components": [{"type": "Sample", "coutn": 1}]}]})");
    struct Case
    {
        const char* json;
        std::vector<const char*> mentions;
        // Text the message must not contain, or null for no such check. The first case uses it to
        // show that the list of fields is dropped once a near name is suggested.
        const char* absent = nullptr;
    };
    const Case cases[] = {
        {R"({"objects": [{"name": "Bird", "components": [{"type": "Sample", "sped": 1}]}]})",
         {"/objects/0/components/0/sped (object 'Bird'): ", "(did you mean speed?)"},
         "fields:"},
        {R"({"objects": [{"name": "Bird", "components": [{"type": "Smaple"}]}]})",
         {"unknown component type 'Smaple' (did you mean Sample?)"}},
        {R"({"objects": [{"name": "Bird", "components": [{"type": "sample"}]}]})",
         {"(did you mean Sample or LoudSample?)"}},
        {R"({"objects": [{"name": "Bird", "components": [{"type": "Sample", "zzzz": 1}]}]})",
         {"(fields: count, speed, "}},
        {R"({"objects": [{"name": "Bird", "componets": []}]})",
         {"unknown key 'componets' (did you mean components?)"}},
        {R"({"objects": [{"name": "Sky", "children": [{"name": "Cloud", "children": [
            {"name": "Puff", "components": [{"type": "Sample", "count": "x"}]}]}]}]})",
         {"/objects/0/children/0/children/0/components/0/count (object 'Puff' at Sky/Cloud/Puff): "
          "expected a whole number"}},
        // Keys are read in any order: the name given after the fault still names the object.
        {R"({"objects": [{"components": [{"type": "Sample", "peer": "Nobody"}], "name": "Zed"}]})",
         {"/objects/0/components/0/peer (object 'Zed'): no object at path 'Nobody'"}},
        // Inside a template: its file, its pointer and the copy's place in the scene.
        {R"({"objects": [{"name": "Flock", "children": [{"template": "test/Body", "name": "Gull"}]}]})",
         {"test/Body.json: /children/0/components/0/coutn (object 'Wing' at Flock/Gull/Wing): ",
          "(did you mean count?)"}},
        {"{\"objects\": [\n  {\"name\": \"A\",}]}",
         {"Test.json: malformed JSON: line 2, column 16: syntax error"},
         "json.exception"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Made anew for each case, so the errors it holds belong to this load alone.
        testing::LogCapture capture;
        const std::string error = world.TryLoadJson(c.json);
        for (const char* m : c.mentions)
            EXPECT_NE(error.find(m), std::string::npos) << error << "\n  lacks: " << m;
        // Searching a string for a null pointer is undefined, so cases without an absent text must
        // skip this.
        if (c.absent) {
            EXPECT_EQ(error.find(c.absent), std::string::npos) << error;
        }
        EXPECT_TRUE(capture.errors.empty()) << "told to the caller, not logged as well";
    }

    // A load asked for in play has no caller: the log tells it, once.
    world.GetAssets().AddInlineScene("Broken", R"({"objects": [{"nmae": "A"}]})");
    // Starts after the captures of the loop have ended, so the count of one below covers only this
    // load.
    testing::LogCapture capture;
    world.GetEngine().LoadScene("Broken");
    world.Step();
    // An assertion that stops the test, because the next line indexes the first error.
    ASSERT_EQ(capture.errors.size(), 1u);
    EXPECT_NE(capture.errors[0].find("unknown key 'nmae' (did you mean name?)"), std::string::npos);
}

TEST(NearestNames, CloseSpellingsFirstAndNothingFarFetched)
{
    // The order matters: names that match equally well are expected in list order, as the three
    // for "Speed" are.
    const std::vector<std::string> names = {"InitialSpeed", "MaximumSpeed", "SpeedAcceleration",
                                            "DeathBounds",  "Pool",         "PoolSize"};
    struct Case
    {
        const char* wrong;
        std::vector<std::string> near;
    };
    // Case is ignored, and a word contained in a name matches however long the name is, as "Speed"
    // does. Still, "Pol" must not bring in PoolSize, nor "Poolsize" bring in Pool, and an empty
    // word suggests nothing.
    const Case cases[] = {
        {"InitialSped", {"InitialSpeed"}},
        {"initialspeed", {"InitialSpeed"}},
        {"DeathBonuds", {"DeathBounds"}},  // two letters swapped: one edit
        {"Speed", {"InitialSpeed", "MaximumSpeed", "SpeedAcceleration"}},
        {"Pol", {"Pool"}},
        {"Poolsize", {"PoolSize"}},
        {"Colour", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NearestNames(c.wrong, names), c.near) << c.wrong;
    // The text starts with a space so that it can be appended straight to a message. With no near
    // name it is empty, and the message stays as it was.
    EXPECT_EQ(DidYouMean("Speed", names),
              " (did you mean InitialSpeed, MaximumSpeed or SpeedAcceleration?)");
    EXPECT_EQ(DidYouMean("Colour", names), "");
}

TEST_F(SceneFiles, SceneNamesCannotLeaveTheAssetsFolder)
{
    std::string error;
    EXPECT_FALSE(world.GetEngine().LoadSceneNow("../settings", error));
    // The name itself must be refused, which differs from a report that no such file was found.
    EXPECT_NE(error.find("not a scene name"), std::string::npos);
    // An empty folder name and a leading slash are refused, while a folder inside the templates is
    // allowed.
    EXPECT_FALSE(Assets::IsValidTemplatePath("a//b"));
    EXPECT_FALSE(Assets::IsValidTemplatePath("/abs"));
    EXPECT_TRUE(Assets::IsValidTemplatePath("GUI/GUIHeartFull"));
}

TEST_F(SceneFiles, ABrokenTemplateCopyReturnsNullAndLeavesNoObjects)
{
    world.LoadJson(R"({"objects": []})");
    world.AddTemplate("test/Broken",
                      R"({"name": "X", "components": [{"type": "Sample", "count": "many"}]})");
    // Counted after the empty scene has loaded, so that the comparison sees only what the failed
    // copy may have left, such as an X created before its count was read.
    const size_t before = world.GetScene().ObjectCount();
    // The failure reaches the caller as null and not as an exception.
    EXPECT_EQ(Instantiate({"test/Broken"}), nullptr);
    EXPECT_EQ(world.GetScene().ObjectCount(), before);
}

}  // namespace
}  // namespace nr
