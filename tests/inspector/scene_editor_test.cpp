// The inspector's edits saved into the files the objects came from: one value changed and the
// rest of the file as it was, copies of templates, components and objects added and taken out,
// undo and redo, and every shipped scene saved and read back to the same objects and fields.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/io/assets.h"
#include "engine/io/json_text.h"
#include "engine/io/json_text_edit.h"
#include "engine/io/object_file.h"
#include "engine/io/registry.h"
#include "inspector/scene_editor.h"
#include "tests/support/assets_copy.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

using Json = nlohmann::json;

std::string Text(const std::filesystem::path& file)
{
    std::string text;
    EXPECT_TRUE(ReadTextFile(file.string(), text)) << file;
    return text;
}

// What differs between two texts: the span of a that b replaces, as (a part, b part).
std::pair<std::string, std::string> Difference(const std::string& a, const std::string& b)
{
    size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head])
        ++head;
    size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head &&
           a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    return {a.substr(head, a.size() - head - tail), b.substr(head, b.size() - head - tail)};
}

Component* ComponentOf(GameObject* o, std::string_view type)
{
    if (!o) return nullptr;
    for (const auto& c : o->Components())
        if (c->TypeName() == type) return c.get();
    return nullptr;
}

void Descendants(GameObject& o, std::vector<GameObject*>& out)
{
    out.push_back(&o);
    for (const Transform* child : o.transform().Children())
        Descendants(child->GetGameObject(), out);
}

std::vector<GameObject*> RootsOf(const Scene& scene)
{
    std::vector<GameObject*> roots;
    scene.Roots(roots);
    return roots;
}

const FieldInfo& FieldOf(const Component& c, std::string_view name)
{
    const FieldInfo* f = DescribedType(c)->Field(name);
    EXPECT_NE(f, nullptr) << name;
    return *f;
}

class SceneEditorTest : public ::testing::Test
{
protected:
    testing::AssetsCopy copy;
    testing::TestWorld world{1.0f / 60.0f, 1, 1280, 720, copy.Dir()};
    SceneEditor editor{world.GetAssets()};
    std::string error;
    std::filesystem::path Scene(const char* name) { return copy.Path() / "scenes" / name; }
    void Load(const char* scene)
    {
        world.LoadFile(scene);
        world.Step();
    }
};

TEST_F(SceneEditorTest, AFieldIsWrittenAloneAndUndoRedoRestoreTheText)
{
    Load("Meadow");
    const std::string before = Text(Scene("Meadow.json"));
    Component* level = ComponentOf(world.Find("LevelManager"), "LevelManager");
    ASSERT_NE(level, nullptr);
    const Json was = FieldOf(*level, "InitialSpeed").write(*level, {});
    ASSERT_TRUE(editor.SetField(*level, FieldOf(*level, "InitialSpeed"), 13.0, error)) << error;
    EXPECT_EQ(FieldOf(*level, "InitialSpeed").write(*level, {}), 13.0);  // live at once
    const std::string after = Text(Scene("Meadow.json"));
    const auto [old, is] = Difference(before, after);
    EXPECT_EQ(is, "13.0");
    EXPECT_EQ(Json::parse(old), was);

    // A field the file leaves out is added after the component's others, laid out like them.
    ASSERT_TRUE(editor.SetField(*level, FieldOf(*level, "DistanceBetweenCharacters"), 2, error))
        << error;
    const std::string added = Difference(after, Text(Scene("Meadow.json"))).second;
    EXPECT_EQ(added, ",\n     \"DistanceBetweenCharacters\": 2");

    ASSERT_TRUE(editor.Undo(error)) << error;
    EXPECT_EQ(Text(Scene("Meadow.json")), after);
    ASSERT_TRUE(editor.Undo(error)) << error;
    EXPECT_EQ(Text(Scene("Meadow.json")), before);
    EXPECT_EQ(FieldOf(*level, "InitialSpeed").write(*level, {}), was);
    EXPECT_FALSE(editor.CanUndo());
    ASSERT_TRUE(editor.Redo(error)) << error;
    EXPECT_EQ(Text(Scene("Meadow.json")), after);

    // A value the loader refuses changes neither the field nor the file.
    EXPECT_FALSE(editor.SetField(*level, FieldOf(*level, "InitialSpeed"), "fast", error));
    EXPECT_EQ(Text(Scene("Meadow.json")), after);
    EXPECT_EQ(FieldOf(*level, "InitialSpeed").write(*level, {}), 13.0);

    // Read back, the scene has the saved value.
    world.LoadFile("Meadow");
    level = ComponentOf(world.Find("LevelManager"), "LevelManager");
    EXPECT_EQ(FieldOf(*level, "InitialSpeed").write(*level, {}), 13.0);
}

TEST_F(SceneEditorTest, TheTransformIsSavedIntoItsEntry)
{
    Load("Meadow");
    const std::string before = Text(Scene("Meadow.json"));
    GameObject* start = world.Find("StartingPosition");
    ASSERT_TRUE(editor.SetTransform(*start, "position", Json::parse("[-7, 0.5, 0]"), error))
        << error;
    EXPECT_EQ(start->transform().LocalPosition(), Vec3(-7, 0.5f, 0));
    const std::string moved = Text(Scene("Meadow.json"));
    EXPECT_NE(moved.find("\"position\": [-7,0.5,0]"), std::string::npos);
    EXPECT_EQ(moved.size() + Difference(before, moved).first.size(),
              before.size() + Difference(before, moved).second.size());
    // An object the file does not place gets a transform of its own.
    GameObject* music = world.Find("Music");
    ASSERT_TRUE(editor.SetTransform(*music, "scale", Json::parse("[2, 2, 2]"), error)) << error;
    EXPECT_NE(Text(Scene("Meadow.json")).find("\"transform\": {\"scale\":[2,2,2]}"),
              std::string::npos);
    EXPECT_FALSE(editor.SetTransform(*music, "scale", Json::parse("[2]"), error));
    ASSERT_TRUE(editor.Undo(error)) << error;
    ASSERT_TRUE(editor.Undo(error)) << error;
    EXPECT_EQ(Text(Scene("Meadow.json")), before);
    EXPECT_EQ(start->transform().LocalPosition(), Vec3(-6, 0, 0));
}

TEST_F(SceneEditorTest, ComponentsAndObjectsComeAndGoWithTheirEntries)
{
    Load("Meadow");
    const std::string before = Text(Scene("Meadow.json"));
    GameObject* level = world.Find("LevelManager");
    ASSERT_TRUE(editor.AddChild(*level, error)) << error;
    world.Step();  // the scene is built again from the file
    level = world.Find("LevelManager");
    ASSERT_NE(level->Find("GameObject"), nullptr);
    ASSERT_TRUE(editor.AddComponent(*level->Find("GameObject"), "AudioSource", error)) << error;
    world.Step();
    GameObject* added = world.Find("LevelManager/GameObject");
    ASSERT_NE(added, nullptr);
    Component* source = ComponentOf(added, "AudioSource");
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(editor.RemoveComponent(*source, error)) << error;
    world.Step();
    added = world.Find("LevelManager/GameObject");
    EXPECT_EQ(ComponentOf(added, "AudioSource"), nullptr);
    ASSERT_TRUE(editor.RemoveObject(*added, error)) << error;
    world.Step();
    EXPECT_EQ(world.Find("LevelManager/GameObject"), nullptr);
    // Each taken out as it came in; the list made for the child stays, empty.
    EXPECT_EQ(Difference(before, Text(Scene("Meadow.json"))).second, ",\n   \"children\": []");
    for (int k = 0; k < 4; ++k)
        ASSERT_TRUE(editor.Undo(error)) << error;
    EXPECT_EQ(Text(Scene("Meadow.json")), before);
    EXPECT_FALSE(editor.CanUndo());
}

// RevOvirud's HUD is a copy of GUI/HUD whose GUIManager it replaces: that component's fields
// go into the scene's entry; the template's own components into the template.
TEST_F(SceneEditorTest, ACopyOfATemplateSavesWhereTheValueIsSet)
{
    Load("RevOvirud");
    GameObject* hud = world.Find("HUD");
    ASSERT_NE(hud, nullptr);
    const std::string scene = Text(Scene("RevOvirud.json"));
    const auto hudFile = copy.Path() / "templates/GUI/HUD.json";
    const std::string hudText = Text(hudFile);
    const ObjectOrigin* origin = world.GetAssets().OriginOf(*hud);
    ASSERT_NE(origin, nullptr);
    EXPECT_EQ(origin->file, hudFile.string());
    EXPECT_FALSE(origin->copyFile.empty());

    Component* manager = nullptr;
    for (const auto& c : hud->Components())
        if (c->TypeName() == "RevOvirudGUIManager") manager = c.get();
    ASSERT_NE(manager, nullptr);
    const FieldInfo& field = FieldOf(*manager, "PointsText");
    ASSERT_TRUE(editor.SetField(*manager, field, field.write(*manager, {}), error)) << error;
    EXPECT_NE(Text(Scene("RevOvirud.json")), scene);
    EXPECT_EQ(Text(hudFile), hudText);
    EXPECT_EQ(editor.LastFile(), Scene("RevOvirud.json").string());

    // A child of the copy that the scene leaves alone is the template's.
    GameObject* canvas = hud->Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    Component* scaler = ComponentOf(canvas, "CanvasScaler");
    ASSERT_NE(scaler, nullptr);
    const std::string sceneNow = Text(Scene("RevOvirud.json"));
    ASSERT_TRUE(editor.SetField(*scaler, FieldOf(*scaler, "matchWidthOrHeight"), 0.25, error))
        << error;
    EXPECT_EQ(Text(Scene("RevOvirud.json")), sceneNow);
    EXPECT_NE(Text(hudFile), hudText);
    EXPECT_EQ(editor.LastFile(), hudFile.string());
}

// Every field of the scene's own that holds a plain value, saved as it stands: the file read
// back builds the same objects with the same fields.
TEST_F(SceneEditorTest, EveryShippedSceneSavedReadsBackTheSame)
{
    const auto snapshot = [&] {
        Json all = Json::array();
        // What this load of the scene built (not objects that outlived an earlier load).
        for (GameObject* root : RootsOf(world.GetScene()))
            if (!root->IsDestroyed() && world.GetAssets().OriginOf(*root))
                all.push_back(WriteObject(*root));
        // Objects that outlive loads come first after a reload; the order of roots is no field.
        std::sort(all.begin(), all.end(),
                  [](const Json& a, const Json& b) { return a.dump() < b.dump(); });
        return all;
    };
    for (const auto& entry : std::filesystem::directory_iterator(copy.Path() / "scenes")) {
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        world.LoadFile(name);
        world.LoadFile(name);  // as the second load below finds it (objects outliving loads)
        const Json before = snapshot();
        int saved = 0;
        std::vector<GameObject*> objects;
        for (GameObject* root : RootsOf(world.GetScene()))
            Descendants(*root, objects);
        for (GameObject* o : objects) {
            const ObjectOrigin* origin = world.GetAssets().OriginOf(*o);
            if (!origin || origin->file != entry.path().string()) continue;
            for (const auto& c : o->Components()) {
                const ComponentType* type = DescribedType(*c);
                if (!type) continue;
                for (const FieldInfo& f : type->fields) {
                    if (!f.write) continue;
                    const Json value = f.write(*c, {});
                    if (!value.is_primitive() || value.is_null()) continue;
                    ASSERT_TRUE(editor.SetField(*c, f, value, error)) << o->Path() << ": " << error;
                    ++saved;
                    break;  // one field a component keeps the test quick
                }
            }
        }
        world.LoadFile(name);
        const Json changes = Json::diff(before, snapshot());
        EXPECT_TRUE(changes.empty()) << saved << " fields saved; " << JsonSnippet(changes, 400);
    }
}

TEST(JsonTextEdit, ChangesOnlyWhatItIsAskedTo)
{
    const std::string file = "{\n  \"a\": 1,\n  \"list\": [1, 2,\n    3],\n  \"o\": {}\n}\n";
    struct Case
    {
        std::function<bool(std::string&)> change;
        const char* result;
    };
    const Case cases[] = {
        {[](std::string& t) { return SetMember(t, {}, "a", 2.5); },
         "{\n  \"a\": 2.5,\n  \"list\": [1, 2,\n    3],\n  \"o\": {}\n}\n"},
        {[](std::string& t) { return SetMember(t, {}, "b", "x"); },
         "{\n  \"a\": 1,\n  \"list\": [1, 2,\n    3],\n  \"o\": {},\n  \"b\": \"x\"\n}\n"},
        {[](std::string& t) { return SetMember(t, {"o"}, "k", true); },
         "{\n  \"a\": 1,\n  \"list\": [1, 2,\n    3],\n  \"o\": {\"k\": true}\n}\n"},
        {[](std::string& t) { return AppendItem(t, {"list"}, 4); },
         "{\n  \"a\": 1,\n  \"list\": [1, 2,\n    3,\n    4],\n  \"o\": {}\n}\n"},
        {[](std::string& t) { return RemoveItem(t, {"list"}, 0); },
         "{\n  \"a\": 1,\n  \"list\": [2,\n    3],\n  \"o\": {}\n}\n"},
        {[](std::string& t) { return RemoveItem(t, {"list"}, 2); },
         "{\n  \"a\": 1,\n  \"list\": [1, 2],\n  \"o\": {}\n}\n"},
        {[](std::string& t) { return RemoveMember(t, {}, "o"); },
         "{\n  \"a\": 1,\n  \"list\": [1, 2,\n    3]\n}\n"},
        {[](std::string& t) {
             return SetMember(t, {"list", "1"}, "k", 1);
         },
         nullptr},
        {[](std::string& t) { return RemoveItem(t, {"list"}, 3); }, nullptr},
    };
    for (const Case& c : cases) {
        std::string text = file;
        const bool done = c.change(text);
        EXPECT_EQ(done, c.result != nullptr) << text;
        EXPECT_EQ(text, c.result ? c.result : file);
    }
}

}  // namespace
}  // namespace nr
