/*
 * Turns an edit into two texts of the object's file, the one before and the one after, and keeps
 * both as a step. The public edits find the object's origin, read the file, change the text in
 * place and hand the step to Save, which runs it through Apply and pushes it on done_. Undo and
 * Redo send the same steps through Apply in either direction and move them between done_ and
 * undone_. Field and transform edits touch the live object before the file is written; edits of
 * components or objects write the file and load the active scene again.
 */
#include "inspector/scene_editor.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/io/load_context.h"
#include "engine/io/object_file.h"
#include "engine/io/registry.h"

namespace nr {

namespace fs = std::filesystem;

namespace {

// The path is taken by value, so the caller's own stays as it was: objects/2 with components and 0
// added gives objects/2/components/0.
JsonPath Below(JsonPath path, std::initializer_list<std::string> more)
{
    path.insert(path.end(), more.begin(), more.end());
    return path;
}

// Index of the nth entry of this type in the entry's components, or -1.
int ComponentIndex(const Json& entry, std::string_view type, int nth)
{
    auto list = entry.find("components");
    if (list == entry.end() || !list->is_array()) return -1;
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& c = (*list)[i];
        if (!c.is_object() || c.value("type", "") != type) continue;
        // nth counts down only on entries of the type asked for. With types A, B, A and nth 1, the
        // first A brings nth to 0 and the second returns index 2.
        if (nth-- == 0) return static_cast<int>(i);
    }
    return -1;
}

// Walks the path token by token, by name in an object and by index in an array; null as soon as a
// step leads nowhere. An empty path gives top itself. The result points into top, so it lives no
// longer than that does.
const Json* At(const Json& top, const JsonPath& path)
{
    const Json* at = &top;
    for (const std::string& token : path) {
        if (at->is_object() && at->contains(token)) {
            // Tested with contains first, because [] on a const Json must not be asked for a
            // missing key. The digit test below likewise stands before stoul, which throws on text
            // that is no number.
            at = &(*at)[token];
        } else if (at->is_array() && !token.empty() &&
                   token.find_first_not_of("0123456789") == std::string::npos &&
                   std::stoul(token) < at->size()) {
            at = &(*at)[std::stoul(token)];
        } else {
            return nullptr;
        }
    }
    return at;
}

// Adds item to the list key of the entry at path, making the list when there is none.
bool AddToList(std::string& text, const JsonPath& entry, const char* key, const Json& item)
{
    // Appending fails when the entry has no such list; the member is then written as a new list
    // with this one item.
    if (AppendItem(text, Below(entry, {key}), item)) return true;
    return SetMember(text, entry, key, Json::array({item}));
}

}  // namespace

// Binary mode keeps line endings as they are in the file. An empty file counts as read and gives
// an empty text.
bool ReadTextFile(const std::string& file, std::string& text)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::stringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

// Works out which entry in which file stands for the live component, and hands back that file's
// text so the caller edits what was searched. A last token of "" in entry is a marker: the rest is
// the path of a copy's entry that has no item for this component. Callers must test for it before
// using the last token as an index.
bool SceneEditor::FindEntry(const Component& component, std::string& file, JsonPath& entry,
                            std::string& text, std::string& error)
{
    const GameObject& object = component.gameObject();
    const ObjectOrigin* origin = assets_.OriginOf(object);
    if (!origin) {
        error =
            fmt::format("{} comes from no file (made by code or from inline text)", object.Path());
        return false;
    }
    // The component's rank among those of its own type on the object: the second of two gets 1.
    // ComponentIndex looks for the same rank in the file.
    int nth = 0;
    for (const auto& c : object.Components()) {
        if (c.get() == &component) break;
        if (c->TypeName() == component.TypeName()) ++nth;
    }
    // The copy's entry first: what it sets wins over the template's own.
    for (const bool copy : {true, false}) {
        const std::string& f = copy ? origin->copyFile : origin->file;
        const JsonPath& p = copy ? origin->copyPath : origin->path;
        if (f.empty()) continue;
        std::string t;
        if (!ReadTextFile(f, t)) {
            error = fmt::format("cannot read {}", f);
            return false;
        }
        // Parsing without exceptions gives a discarded value for text that is not JSON; it is
        // treated like a file without the entry, and the search goes on.
        const Json parsed = Json::parse(t, nullptr, false);
        const Json* e = parsed.is_discarded() ? nullptr : At(parsed, p);
        const int index = e ? ComponentIndex(*e, component.TypeName(), nth) : -1;
        if (index < 0) continue;
        file = f;
        entry = Below(p, {"components", std::to_string(index)});
        text = std::move(t);
        return true;
    }
    // A copy that does not set the component yet: its entry gets one (copies merge by type).
    if (!origin->copyFile.empty() && nth == 0) {
        file = origin->copyFile;
        if (!ReadTextFile(file, text)) {
            error = fmt::format("cannot read {}", file);
            return false;
        }
        entry = origin->copyPath;
        entry.push_back("");  // no entry of its own yet
        return true;
    }
    error = fmt::format("{} of {} is in none of its files (added by code?)", component.TypeName(),
                        object.Path());
    return false;
}

// The order matters: the old value is read before EditField changes the component, and a value
// EditField refuses returns before any file is written. Save then writes the text and sets the
// value once more through Apply, the same way a redo does.
bool SceneEditor::SetField(Component& component, const FieldInfo& field, const Json& value,
                           std::string& error, const Json* before)
{
    if (!field.write) {
        error = fmt::format("{} is an older spelling; set the field it stands for", field.name);
        return false;
    }
    Step step;
    JsonPath entry;
    if (!FindEntry(component, step.file, entry, step.before, error)) return false;
    step.oldValue = before ? *before : field.write(component, WriteContext{});
    if (!EditField(component, field.name, value, error)) return false;
    step.after = step.before;
    // The "" marker from FindEntry. It is dropped to get the copy's own entry, whose components
    // list then gains an item with just the type and this one field.
    const bool added = !entry.empty() && entry.back().empty();
    if (added) {
        entry.pop_back();
        AddToList(step.after, entry, "components",
                  Json{{"type", component.TypeName()}, {field.name, value}});
    } else if (!SetMember(step.after, entry, field.name, value)) {
        error = fmt::format("{}: the entry moved; reload the scene", step.file);
        return false;
    }
    step.component = &component;
    step.field = field.name;
    step.newValue = value;
    return Save(std::move(step), error);
}

namespace {

// The local transform part as a file gives it; false when the value does not read.
bool PlaceTransform(Transform& t, std::string_view key, const Json& value, std::string& error)
{
    // The value is read into a local first and set only when reading did not throw, so a bad value
    // leaves the transform as it was. Any key but rotation and position is taken as scale;
    // SetTransform checks the key before it comes here.
    LoadContext ctx("transform");
    LoadContext::Scope at(ctx, key);
    try {
        if (key == "rotation") {
            Quat q = kIdentityRotation;
            FieldCodec<Quat>::Read(value, q, ctx);
            t.SetLocalRotation(q);
        } else {
            Vec3 v{0};
            FieldCodec<Vec3>::Read(value, v, ctx);
            key == "position" ? t.SetLocalPosition(v) : t.SetLocalScale(v);
        }
    } catch (const LoadError& e) {
        error = e.what();
        return false;
    }
    return true;
}

// The inverse of PlaceTransform: the live local part in the form the files use, kept as the step's
// old value.
Json TransformValue(const Transform& t, std::string_view key)
{
    const WriteContext ctx;
    if (key == "rotation") return FieldCodec<Quat>::Write(t.LocalRotation(), ctx);
    return FieldCodec<Vec3>::Write(key == "position" ? t.LocalPosition() : t.LocalScale(), ctx);
}

}  // namespace

bool SceneEditor::SetTransform(GameObject& object, std::string_view key, const Json& value,
                               std::string& error, const Json* before)
{
    if (key != "position" && key != "rotation" && key != "scale") {
        error = fmt::format("no transform part '{}'", key);
        return false;
    }
    const ObjectOrigin* origin = assets_.OriginOf(object);
    if (!origin) {
        error = fmt::format("{} comes from no file", object.Path());
        return false;
    }
    // A copy is placed by its own entry.
    Step step;
    const bool copy = !origin->copyFile.empty();
    step.file = copy ? origin->copyFile : origin->file;
    const JsonPath entry = copy ? origin->copyPath : origin->path;
    if (!ReadTextFile(step.file, step.before)) {
        error = fmt::format("cannot read {}", step.file);
        return false;
    }
    step.oldValue = before ? *before : TransformValue(object.transform(), key);
    if (!PlaceTransform(object.transform(), key, value, error)) return false;
    step.after = step.before;
    JsonPath transform = entry;
    transform.push_back("transform");
    // The first try sets the part inside an existing transform. When that fails, the entry gets a
    // transform holding only this part, for example just a position.
    if (!SetMember(step.after, transform, key, value) &&
        !SetMember(step.after, entry, "transform", Json{{std::string(key), value}})) {
        error = fmt::format("{}: the entry moved; reload the scene", step.file);
        return false;
    }
    step.object = &object;
    step.field = std::string(key);
    step.newValue = value;
    return Save(std::move(step), error);
}

bool SceneEditor::AddComponent(GameObject& object, std::string_view type, std::string& error)
{
    // Looked up before anything is written, so an unknown type name does not end up in a file the
    // reload has to read.
    if (!ComponentRegistry::Global().Find(type)) {
        error = fmt::format("no component type '{}'", type);
        return false;
    }
    return AddToEntry(object, "components", Json{{"type", std::string(type)}}, error);
}

bool SceneEditor::RemoveComponent(Component& component, std::string& error)
{
    Step step;
    JsonPath entry;
    if (!FindEntry(component, step.file, entry, step.before, error)) return false;
    // The marker means the copy's entry has no item to remove. This must come before stoul below,
    // which throws on an empty string.
    if (entry.back().empty()) {
        error = fmt::format("{} comes with the template; take it out there", component.TypeName());
        return false;
    }
    const size_t index = std::stoul(entry.back());
    entry.pop_back();
    step.after = step.before;
    if (!RemoveItem(step.after, entry, index)) {
        error = fmt::format("{}: the entry moved; reload the scene", step.file);
        return false;
    }
    // Taking an item out shifts the ones after it, so that components/2 becomes components/1.
    // Loading the scene again builds the objects from the file as it now stands.
    step.reload = true;
    return Save(std::move(step), error);
}

bool SceneEditor::AddChild(GameObject& parent, std::string& error)
{
    return AddToEntry(parent, "children", Json{{"name", "GameObject"}}, error);
}

// Into the list of the object's entry: a copy's own entry (copies add components and children
// of their own), else the object's.
bool SceneEditor::AddToEntry(GameObject& object, const char* list, const Json& item,
                             std::string& error)
{
    const ObjectOrigin* origin = assets_.OriginOf(object);
    if (!origin) {
        error = fmt::format("{} comes from no file", object.Path());
        return false;
    }
    Step step;
    const bool copy = !origin->copyFile.empty();
    step.file = copy ? origin->copyFile : origin->file;
    if (!ReadTextFile(step.file, step.before)) {
        error = fmt::format("cannot read {}", step.file);
        return false;
    }
    step.after = step.before;
    if (!AddToList(step.after, copy ? origin->copyPath : origin->path, list, item)) {
        error = fmt::format("{}: the entry moved; reload the scene", step.file);
        return false;
    }
    step.reload = true;
    return Save(std::move(step), error);
}

bool SceneEditor::RemoveObject(GameObject& object, std::string& error)
{
    const ObjectOrigin* origin = assets_.OriginOf(object);
    if (!origin) {
        error = fmt::format("{} comes from no file", object.Path());
        return false;
    }
    // A copy goes with its entry; any other object with its own.
    const bool copy = !origin->copyFile.empty() && origin->path.empty();
    Step step;
    step.file = copy ? origin->copyFile : origin->file;
    JsonPath entry = copy ? origin->copyPath : origin->path;
    // Only an item of a list can be taken out. In objects/1/children/0 the token before the last
    // is children, so item 0 leaves that list; a shorter path is a file's root.
    const bool inList = entry.size() >= 2 && (entry[entry.size() - 2] == "children" ||
                                              entry[entry.size() - 2] == "objects");
    if (!inList) {
        error =
            fmt::format("{} is the root of {}; delete the file instead", object.Path(), step.file);
        return false;
    }
    if (!ReadTextFile(step.file, step.before)) {
        error = fmt::format("cannot read {}", step.file);
        return false;
    }
    const size_t index = std::stoul(entry.back());
    entry.pop_back();
    step.after = step.before;
    if (!RemoveItem(step.after, entry, index)) {
        error = fmt::format("{}: the entry moved; reload the scene", step.file);
        return false;
    }
    step.reload = true;
    return Save(std::move(step), error);
}

// A step enters the history only once Apply has succeeded. The redo steps are dropped then,
// because their texts were made without this change and would write over it.
bool SceneEditor::Save(Step step, std::string& error)
{
    if (!Apply(step, true, error)) return false;
    done_.push_back(std::move(step));
    undone_.clear();
    return true;
}

// Writes the text on one side of the step and brings the scene to it.
bool SceneEditor::Apply(const Step& step, bool forward, std::string& error)
{
    // The file comes first: when it cannot be written, the scene and lastFile_ stay as they were.
    // The whole text is written, including what earlier steps put there, so steps fit only in
    // stack order.
    if (!WriteFileText(assets_, step.file, forward ? step.after : step.before, error)) return false;
    lastFile_ = step.file;
    Component* component = step.component.Get();
    GameObject* object = step.object.Get();
    // A field step whose object no longer resolves cannot be set live. Set a field, add a child,
    // then undo both: after the reloads the old Ref may be empty, and the scene is loaded from the
    // restored file instead.
    if (step.reload || (!step.field.empty() && !component && !object)) {
        Engine& engine = Engine::Current();
        engine.LoadScene(engine.ActiveSceneName());
        return true;
    }
    const Json& value = forward ? step.newValue : step.oldValue;
    if (object) return PlaceTransform(object->transform(), step.field, value, error);
    if (!step.field.empty()) return EditField(*component, step.field, value, error);
    return true;
}

// False with error untouched when there is nothing to undo. When Apply fails the step stays on top
// of done_, so the same undo can be tried again.
bool SceneEditor::Undo(std::string& error)
{
    if (done_.empty()) return false;
    if (!Apply(done_.back(), false, error)) return false;
    undone_.push_back(std::move(done_.back()));
    done_.pop_back();
    return true;
}

bool SceneEditor::Redo(std::string& error)
{
    if (undone_.empty()) return false;
    if (!Apply(undone_.back(), true, error)) return false;
    done_.push_back(std::move(undone_.back()));
    undone_.pop_back();
    return true;
}

}  // namespace nr
