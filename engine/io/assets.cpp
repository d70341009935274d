/*
 * Turns the JSON of scenes and templates into game objects, and keeps parsed templates and
 * settings for later use. A scene goes from BuildScene through BuildSceneText to a Builder, which
 * walks down the objects; where an entry names a template, the template is built first and the
 * entry's own keys are laid over it. References are resolved once a whole template or scene
 * stands, not while objects are still being added. Problems in the data travel as exceptions: a
 * scene build turns them into its error text, while a copy made in play logs them and gives null.
 * InstallAssets sets the layer names from settings.json before it hands the engine its scene
 * source, because objects may name their layer.
 */
#include "engine/io/assets.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/io/file_read.h"
#include "engine/io/json_text.h"
#include "engine/io/load_context.h"
#include "engine/io/nearest_names.h"
#include "engine/io/registry.h"
#include "engine/io/settings_reader.h"

namespace nr {

namespace fs = std::filesystem;

namespace {

// Counts templates inside templates; plain children do not raise it. From a scene the depths 0 to
// 15 pass, so a chain of 16 templates builds and the 17th fails.
constexpr int kMaxTemplateDepth = 16;
// Objects inside objects, through children and templates together.
constexpr int kMaxObjectNesting = 64;
// A few templates of a few children each can multiply into millions of objects; no level needs
// more than a few thousand from one load.
constexpr int kMaxObjectsPerBuild = 50000;

// Nothing when there is no file; a FIFO, a device or an oversized file fails with its name.
std::optional<std::string> ReadFile(const std::string& path)
{
    std::string text, error;
    switch (ReadRegularFile(path, kMaxAssetBytes, text, error)) {
        case FileRead::Ok:
            return text;
        case FileRead::Missing:
            return std::nullopt;
        // Leaves the switch for the throw below, with the reason that ReadRegularFile put in
        // error. Missing is kept apart from this, so a caller can tell "no file" from "a file that
        // must not be read".
        case FileRead::Refused:
            break;
    }
    throw LoadError(error);
}

nlohmann::json Parse(const std::string& text, const std::string& file)
{
    return ParseJsonText(text, file);
}

// Builds objects from the JSON of a scene or template into the scene's open build batch.
class Builder
{
public:
    Builder(Scene& scene, Assets& assets) : scene_(scene), assets_(assets) {}

    // name, when given, is the one a copy gives the template's root (it names it in messages
    // while the template is built).
    GameObject& BuildObject(const Json& j, Transform* parent, LoadContext& ctx, int depth,
                            const Json* name = nullptr)
    {
        // Fail throws, so the code after a failed check can rely on what was checked. The whole
        // builder counts on this.
        if (!j.is_object()) ctx.Fail("an object", j);
        // A template copy takes two levels of this count, one for the entry that names the
        // template and one for the template's root built inside it.
        NestingScope nested(*this, ctx);
        GameObject* object = nullptr;
        if (auto it = j.find("template"); it != j.end()) {
            LoadContext::Scope at(ctx, "template");
            if (!it->is_string()) ctx.Fail("a template path", *it);
            // The template's root comes back complete with its own keys applied, and ApplyKeys
            // below then lays this entry's keys over it. A template with scale 2 copied by an
            // entry that gives just a position keeps scale 2.
            object = &BuildTemplate(it->get<std::string>(), parent, ctx, depth, j);
        } else {
            object = &CreateObject(parent, ctx);
        }
        // Named before its keys are read (they come in any order), so messages can name it.
        if (auto own = j.find("name"); !name && own != j.end()) name = &*own;
        // A name that is no string is passed over here; ApplyKeys reports it when it reaches the
        // key.
        if (name && name->is_string()) object->name = name->get<std::string>();
        NoteOrigin(*object, ctx, j.contains("template"));
        LoadContext::ObjectScope in(ctx, *object);
        ApplyKeys(*object, j, ctx, depth);
        return *object;
    }

    // Two contexts are at work: outer is the place that asks for the copy, so a bad path is
    // reported there, while ctx reports faults inside the template against the template's own
    // file.
    GameObject& BuildTemplate(const std::string& path, Transform* parent, LoadContext& outer,
                              int depth, const Json& copy)
    {
        if (depth >= kMaxTemplateDepth)
            outer.Fail("templates nested too deep (a template uses itself?)");
        if (!Assets::IsValidTemplatePath(path))
            outer.Fail("a template path like \"GUI/GUIHeartFull\"", Json(path));
        if (!assets_.TemplateExists(path))
            outer.Fail(fmt::format("no template file {}", assets_.TemplatePath(path)));
        // This reference is held while nested templates are added to the cache, so templates_ must
        // be a container that does not move its entries on insertion, and the entry must not be
        // forgotten during the build.
        const Json& tj = assets_.Template(path);
        LoadContext ctx(assets_.TemplatePath(path));
        // Null in the common case, and then the cached JSON is used directly without copying it.
        const Json replaced = WithReplacedComponents(tj, copy, outer);
        const auto copyName = copy.find("name");
        GameObject& root = BuildObject(replaced.is_null() ? tj : replaced, parent, ctx, depth + 1,
                                       copyName != copy.end() ? &*copyName : nullptr);
        ctx.SetBuildRoots({&root}, true);
        // Must come before the return: the template's references are settled among its own objects
        // first, and only then does the caller apply the keys and overrides of the copy.
        ctx.ResolveReferences();
        return root;
    }

private:
    // A copy's component that names "replaces": a template component of that type is built
    // as the copy's type instead (a derived one, which has its fields), so the template's own
    // references to it reach the replacement. Null when the copy replaces nothing.
    static Json WithReplacedComponents(const Json& tj, const Json& copy, LoadContext& ctx)
    {
        // Example: the template has {"type": "A", "speed": 3} and the copy lists {"type": "B",
        // "replaces": "A", "speed": 5}. The result holds {"type": "B", "speed": 3}, so a B is
        // created with speed 3. When the copy's own list is read afterwards, its entry finds that
        // B by type and sets speed to 5, rather than adding a second component.
        auto list = copy.find("components");
        if (list == copy.end() || !list->is_array()) return nullptr;
        Json replaced;
        for (const Json& cj : *list) {
            auto from = cj.is_object() ? cj.find("replaces") : cj.end();
            if (!cj.is_object() || from == cj.end()) continue;
            LoadContext::Scope at(ctx, "replaces");
            if (!from->is_string() || !cj.contains("type")) ctx.Fail("a component type", *from);
            // The template is copied at the first replacement, and later ones work on the same
            // copy. The cached JSON must stay untouched, since other copies are built from it.
            if (replaced.is_null()) replaced = tj;
            bool found = false;
            // Covers the list of the template's root, not those of its children. Each entry of the
            // type is changed, not just the first. When the template has no components, the lookup
            // adds a null, the loop runs zero times and the check below fails the load.
            for (Json& tc : replaced["components"])
                if (tc.is_object() && tc.value("type", "") == from->get<std::string>()) {
                    tc["type"] = cj["type"];
                    found = true;
                }
            if (!found) ctx.Fail("a component type of the template", *from);
        }
        return replaced;
    }

    // The object's own entry, or for a copy the entry that copies the template's (whose own
    // place the template's build noted first).
    void NoteOrigin(GameObject& o, const LoadContext& ctx, bool isCopy)
    {
        if (!isCopy) {
            assets_.NoteOrigin(o, {ctx.File(), ctx.Path(), {}, {}});
            return;
        }
        // Null when no origin was kept, as outside a scene build or for inline text. With a
        // template whose root copies another template, the entries come here from the inside out,
        // so the outermost one stays.
        if (ObjectOrigin* origin = assets_.MutableOriginOf(o)) {
            origin->copyFile = ctx.File();
            origin->copyPath = ctx.Path();
        }
    }

    // "overrides" of a template copy: {"path/below/the/copy": {keys as for an object}}. Their
    // components merge with the ones of the same type, like the copy's own.
    void ApplyOverrides(GameObject& o, const Json& overrides, LoadContext& ctx, int depth)
    {
        if (!overrides.is_object()) ctx.Fail("{\"path\": {object keys}}", overrides);
        for (const auto& [path, value] : overrides.items()) {
            LoadContext::Scope at(ctx, path);
            GameObject* target = o.Find(path);
            if (!target) ctx.Fail(fmt::format("a path below {}", o.name), Json(path));
            NoteOrigin(*target, ctx, true);
            if (!value.is_object()) ctx.Fail("object keys", value);
            // Passing true makes the components merge by type although the override's JSON has no
            // "template" key, and lets an override carry "overrides" of its own.
            ApplyKeys(*target, value, ctx, depth, true);
        }
    }

    class NestingScope
    {
    public:
        NestingScope(Builder& b, const LoadContext& ctx) : b_(b)
        {
            // When this throws, the destructor does not run and the count stays one too high. So a
            // Builder must not be used again after a failed build; the callers here drop it with
            // the failure.
            if (++b_.nesting_ > kMaxObjectNesting)
                ctx.Fail(fmt::format("objects nested more than {} deep", kMaxObjectNesting));
        }
        ~NestingScope() { --b_.nesting_; }
        NestingScope(const NestingScope&) = delete;
        NestingScope& operator=(const NestingScope&) = delete;

    private:
        Builder& b_;
    };

    GameObject& CreateObject(Transform* parent, const LoadContext& ctx)
    {
        // Counts real objects for the whole life of the Builder, across the roots and templates it
        // builds. An entry that copies a template adds nothing itself; the objects of the template
        // do.
        if (++objectsMade_ > kMaxObjectsPerBuild)
            ctx.Fail(fmt::format("more than {} objects from one load (templates multiplying?)",
                                 kMaxObjectsPerBuild));
        return scene_.CreateObject("GameObject", parent);
    }

    void ApplyKeys(GameObject& o, const Json& j, LoadContext& ctx, int depth)
    {
        ApplyKeys(o, j, ctx, depth, j.contains("template"));
    }

    // fromTemplate says whether o already holds what a template gave it. It decides if components
    // merge or are added, and if "overrides" is a known key; without it "overrides" ends in the
    // unknown key error.
    void ApplyKeys(GameObject& o, const Json& j, LoadContext& ctx, int depth, bool fromTemplate)
    {
        for (const auto& [key, value] : j.items()) {
            LoadContext::Scope at(ctx, key);
            if (key == "template") continue;
            if (key == "name") {
                if (!value.is_string()) ctx.Fail("a string", value);
                // Repeats the early naming in BuildObject, but is needed: targets of overrides
                // come here without passing through it, and a copy's name must win over the one
                // its template's keys have set.
                o.name = value.get<std::string>();
            } else if (key == "tag") {
                if (!value.is_string()) ctx.Fail("a string", value);
                o.tag = value.get<std::string>();
            } else if (key == "layer") {
                o.layer = ReadLayer(value, ctx);
            } else if (key == "active") {
                if (!value.is_boolean()) ctx.Fail("true or false", value);
                o.SetActive(value.get<bool>());
            } else if (key == "surviveLoads") {
                if (!value.is_boolean()) ctx.Fail("true or false", value);
                // False does nothing, so a copy cannot take back the true of its template.
                if (value.get<bool>()) scene_.DontDestroyOnLoad(o);
            } else if (key == "transform") {
                ReadTransform(o.transform(), value, ctx);
            } else if (key == "components") {
                ReadComponents(o, value, ctx, fromTemplate);
            } else if (key == "overrides" && fromTemplate) {
                ApplyOverrides(o, value, ctx, depth);
            } else if (key == "children") {
                if (!value.is_array()) ctx.Fail("a list of objects", value);
                for (size_t i = 0; i < value.size(); ++i) {
                    LoadContext::Scope item(ctx, i);
                    // Children are new objects, also for a copy: they join the template's children
                    // and do not merge with them by name. The depth is passed on unchanged because
                    // it counts templates alone.
                    BuildObject(value[i], &o.transform(), ctx, depth);
                }
            } else {
                ctx.Fail(fmt::format(
                    "unknown key '{}'{} (expected name, tag, layer, active, surviveLoads, "
                    "transform, components, children, overrides of a template copy or "
                    "template)",
                    key, DidYouMean(key, ObjectKeys())));
            }
        }
    }

    int ReadLayer(const Json& value, LoadContext& ctx)
    {
        if (value.is_number_integer()) {
            // Read in 64 bits before the range check. 4294967296 cut to 32 bits would become 0 and
            // pass as a layer; here it is refused.
            const auto n = value.get<int64_t>();
            if (n < 0 || n >= LayerTable::kCount) ctx.Fail("a layer from 0 to 31", value);
            return static_cast<int>(n);
        }
        if (!value.is_string()) ctx.Fail("a layer name", value);
        // The names are those InstallAssets has put in the engine's table, so a scene built before
        // that could use layer numbers but not the names from settings.json.
        const int layer = Engine::Current().Layers().NameToLayer(value.get<std::string>());
        if (layer < 0) ctx.Fail("a layer named in settings.json", value);
        return layer;
    }

    // Keys that are absent leave their part of the transform alone, which is how a copy can move a
    // template without losing its rotation or scale. A part that is given is read from the default
    // value, not from what the object had.
    void ReadTransform(Transform& t, const Json& j, LoadContext& ctx)
    {
        if (!j.is_object()) ctx.Fail("{\"position\", \"rotation\", \"scale\"}", j);
        for (const auto& [key, value] : j.items()) {
            LoadContext::Scope at(ctx, key);
            if (key == "position") {
                Vec3 p{0};
                FieldCodec<Vec3>::Read(value, p, ctx);
                t.SetLocalPosition(p);
            } else if (key == "rotation") {
                Quat q = kIdentityRotation;
                FieldCodec<Quat>::Read(value, q, ctx);
                t.SetLocalRotation(q);
            } else if (key == "scale") {
                Vec3 s{1};
                FieldCodec<Vec3>::Read(value, s, ctx);
                t.SetLocalScale(s);
            } else {
                ctx.Fail(
                    fmt::format("unknown key '{}' (expected position, rotation or scale)", key));
            }
        }
    }

    // With mergeByType an entry changes the component of exactly that type when there is one,
    // including one added by an earlier entry of the same list. Without it each entry adds a
    // component, so an object that is no copy may list the same type twice.
    void ReadComponents(GameObject& o, const Json& list, LoadContext& ctx, bool mergeByType)
    {
        if (!list.is_array()) ctx.Fail("a list of components", list);
        for (size_t i = 0; i < list.size(); ++i) {
            LoadContext::Scope at(ctx, i);
            const Json& cj = list[i];
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                ctx.Fail("a component {\"type\": \"Name\", ...fields}", cj);
            const std::string typeName = cj["type"].get<std::string>();
            const ComponentType* type = ComponentRegistry::Global().Find(typeName);
            if (!type) {
                LoadContext::Scope t(ctx, "type");
                ctx.Fail(fmt::format("unknown component type '{}'{}", typeName,
                                     DidYouMean(typeName, ComponentRegistry::Global().NameList())));
            }
            if (!mergeByType && cj.contains("replaces")) {
                LoadContext::Scope r(ctx, "replaces");
                ctx.Fail("no \"replaces\" outside the copy of a template");
            }
            Component* component = nullptr;
            if (mergeByType)  // overrides of a template's component of the same type
                for (const auto& c : o.Components())
                    if (c->TypeName() == typeName) component = c.get();
            if (!component) component = &o.AddComponent(type->create());
            // Fields the entry does not name keep their value: the template's for a merged
            // component, the one from create() for a new one.
            ReadFields(*component, *type, cj, ctx);
        }
    }

    void ReadFields(Component& c, const ComponentType& type, const Json& cj, LoadContext& ctx)
    {
        for (const auto& [key, value] : cj.items()) {
            // Both were used up before this point, "type" by ReadComponents and "replaces" by
            // WithReplacedComponents, and would otherwise be reported as unknown fields.
            if (key == "type" || key == "replaces") continue;
            LoadContext::Scope at(ctx, key);
            // Tested before the type's fields, so a component field called "enabled" could not be
            // reached from JSON.
            if (key == "enabled") {
                if (!value.is_boolean()) ctx.Fail("true or false", value);
                c.SetEnabled(value.get<bool>());
                continue;
            }
            const FieldInfo* field = type.Field(key);
            if (!field) ctx.Fail(UnknownField(key, type));
            field->read(c, value, ctx);
        }
    }

    // The nearest names when there are some, else every field the type has.
    static std::string UnknownField(const std::string& key, const ComponentType& type)
    {
        // Example: for a type with the fields speed and range, a key that DidYouMean finds nothing
        // close to gets the hint " (fields: speed, range)".
        const std::vector<std::string> names = type.FieldNames();
        std::string hint = DidYouMean(key, names);
        if (hint.empty()) {
            std::string all;
            for (const std::string& name : names)
                all += (all.empty() ? "" : ", ") + name;
            hint = fmt::format(" (fields: {})", all.empty() ? "none" : all);
        }
        return fmt::format("unknown field '{}' of {}{}", key, type.name, hint);
    }

    static const std::vector<std::string>& ObjectKeys()
    {
        // Serves the suggestions alone; what is accepted is decided by the branches of ApplyKeys.
        // A key added there belongs here and in its error message too, or a misspelling of it gets
        // no hint.
        static const std::vector<std::string> keys = {
            "name",      "tag",        "layer",    "active",    "surviveLoads",
            "transform", "components", "children", "overrides", "template"};
        return keys;
    }

    Scene& scene_;
    Assets& assets_;
    int nesting_ = 0;
    // Unlike nesting_, this is not lowered again when a BuildObject returns.
    int objectsMade_ = 0;
};

// Allowed at the top of a scene or template file. ApplyKeys does not know it, so Template takes it
// out of the JSON, and a description given to InstantiateDescription must not have it.
constexpr const char* kSchemaKey = "$schema";

// Plain ASCII ranges, so the answer does not change with the locale. '/' is left out: a scene name
// is one part, and IsValidTemplatePath splits at the slashes itself.
bool IsNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

}  // namespace

// ============================================================================
// Names and paths
// ============================================================================

bool Assets::IsValidName(std::string_view name)
{
    // Names become parts of file paths. Refusing a leading dot shuts out "." and "..", so no part
    // can step up to a parent folder, while "level.1" stays allowed. A name of exactly 128
    // characters passes.
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    for (char c : name)
        if (!IsNameChar(c)) return false;
    return true;
}

bool Assets::IsValidTemplatePath(std::string_view path)
{
    if (path.empty()) return false;
    size_t start = 0;
    // The <= matters for a slash at the end. In "GUI/" the slash is at 3, so start becomes 4,
    // equal to the size; the loop runs once more, finds an empty part and refuses the path. With <
    // it would pass.
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string_view part = path.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (!IsValidName(part)) return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

// Just puts the path together: it neither checks the name nor looks for the file.
std::string Assets::ScenePath(std::string_view name) const
{
    return fmt::format("{}/scenes/{}.json", dir_, name);
}

std::string Assets::TemplatePath(std::string_view path) const
{
    return fmt::format("{}/templates/{}.json", dir_, path);
}

bool Assets::SceneExists(std::string_view name) const
{
    if (!IsValidName(name)) return false;
    return inlineScenes_.contains(name) || fs::exists(ScenePath(name));
}

bool Assets::TemplateExists(std::string_view path) const
{
    if (!IsValidTemplatePath(path)) return false;
    // Noted before it is known whether the file is there, so the list of a build that fails on a
    // missing template still names the file that was wanted. Inline templates have no file to
    // note.
    if (building_ && !inlineTemplates_.contains(path)) NoteBuildFile(TemplatePath(path));
    return inlineTemplates_.contains(path) || templates_.contains(path) ||
           fs::exists(TemplatePath(path));
}

static uint64_t HandleKey(const GameObject& object)
{
    const Handle h = object.GetHandle();
    // Index 3 with generation 2 gives 3 × 2^32 + 2 = 12884901890. Objects with the same index but
    // different generations get different keys, so one does not find the origin of the other.
    return (static_cast<uint64_t>(h.index) << 32) | h.generation;
}

const ObjectOrigin* Assets::OriginOf(const GameObject& object) const
{
    auto it = origins_.find(HandleKey(object));
    return it == origins_.end() ? nullptr : &it->second;
}

// The pointer is good only while the entry stays in origins_; a scene build replaces the whole
// map.
ObjectOrigin* Assets::MutableOriginOf(const GameObject& object)
{
    auto it = origins_.find(HandleKey(object));
    return it == origins_.end() ? nullptr : &it->second;
}

void Assets::NoteOrigin(const GameObject& object, ObjectOrigin origin)
{
    // Only a scene's own build: copies made later (a pool growing in play) cost nothing.
    if (!buildingScene_) return;
    // Text given inline has no file to save into.
    if (inlineScenes_.empty() && inlineTemplates_.empty()) {
        origins_[HandleKey(object)] = std::move(origin);
        return;
    }
    // An origin holds a file path and no mark of being inline, so the paths of the inline texts
    // are formed again and compared. The early return above spares the usual case this search for
    // each object.
    const bool inlineText =
        std::any_of(inlineScenes_.begin(), inlineScenes_.end(),
                    [&](const auto& s) { return ScenePath(s.first) == origin.file; }) ||
        std::any_of(inlineTemplates_.begin(), inlineTemplates_.end(),
                    [&](const auto& t) { return TemplatePath(t.first) == origin.file; });
    if (!inlineText) origins_[HandleKey(object)] = std::move(origin);
}

// The next use parses the template again, from the inline text if there is one, else from the
// file. References that Template gave out for this path are invalid from here on.
void Assets::ForgetTemplate(std::string_view path)
{
    if (auto it = templates_.find(path); it != templates_.end()) templates_.erase(it);
}

// Gives nothing both for an invalid name and for a missing file, and throws LoadError for a file
// that ReadFile refuses. Inline text wins over a file of the same name.
std::optional<std::string> Assets::SceneText(std::string_view name) const
{
    if (!IsValidName(name)) return std::nullopt;
    if (auto it = inlineScenes_.find(name); it != inlineScenes_.end()) return it->second;
    return ReadFile(ScenePath(name));
}

// Answers for the last scene that was built successfully. A failed build leaves the name and JSON
// of the one before it in place.
const nlohmann::json* Assets::BuiltScene(std::string_view name) const
{
    return name == builtSceneName_ && !builtScene_.is_null() ? &builtScene_ : nullptr;
}

void Assets::NoteBuildFile(std::string file) const
{
    if (!building_) return;
    // Keeps the list free of duplicates and in order of first use, however many copies a scene
    // makes of one template.
    if (std::find(buildFiles_.begin(), buildFiles_.end(), file) == buildFiles_.end())
        buildFiles_.push_back(std::move(file));
}

void Assets::AddInlineScene(std::string name, std::string jsonText)
{
    inlineScenes_[std::move(name)] = std::move(jsonText);
}

void Assets::AddInlineTemplate(std::string path, std::string jsonText)
{
    // Template looks in the cache first, so without this a template that was already parsed would
    // hide the new text. It must stand before the next line, which moves path away. Scenes need no
    // such step, as their text is looked up again for each build.
    templates_.erase(path);
    inlineTemplates_[std::move(path)] = std::move(jsonText);
}

// ============================================================================
// Loading
// ============================================================================

const nlohmann::json& Assets::Template(std::string_view path)
{
    // Only a template that parsed is stored, so one that failed is tried again at the next call.
    // The path is not checked here; the callers in this file do that first.
    if (auto it = templates_.find(path); it != templates_.end()) return it->second;
    const std::string file = TemplatePath(path);
    std::optional<std::string> text;
    if (auto it = inlineTemplates_.find(path); it != inlineTemplates_.end()) {
        text = it->second;
    } else {
        NoteBuildFile(file);
        text = ReadFile(file);
    }
    if (!text) throw LoadError(fmt::format("{}: no such template", file));
    Json parsed = Parse(*text, file);
    // The schema an editor checks the file with is no key of the object.
    if (auto it = parsed.find(kSchemaKey); parsed.is_object() && it != parsed.end()) {
        LoadContext ctx(file);
        LoadContext::Scope at(ctx, kSchemaKey);
        if (!it->is_string()) ctx.Fail("the path of the schema", *it);
        parsed.erase(it);
    }
    return templates_.emplace(std::string(path), std::move(parsed)).first->second;
}

std::string Assets::SettingsFile() const
{
    return dir_ + "/settings.json";
}

// Read once and then kept. With no file the settings are an empty object, while a damaged file
// throws.
const nlohmann::json& Assets::Settings()
{
    if (!settings_) {
        // A damaged file is an error, not an empty one: the game would run with no layers.
        const std::string file = SettingsFile();
        const auto text = ReadFile(file);
        nlohmann::json parsed = text ? Parse(*text, file) : nlohmann::json::object();
        SettingsReader check(&parsed, "", file);  // the top must be an object
        // Stored last, so settings that fail a check are not kept and the next call reports the
        // error again. The reader above points at parsed and must not be used after this move.
        settings_ = std::move(parsed);
    }
    return *settings_;
}

SettingsReader Assets::ReadSettings()
{
    return SettingsReader(&Settings(), "", SettingsFile());
}

bool Assets::BuildScene(Engine& engine, std::string_view name, std::string& error)
{
    const std::string file = ScenePath(name);
    if (!IsValidName(name)) {
        error =
            fmt::format("'{}' is not a scene name (letters, digits, '_', '-' and '.' only)", name);
        return false;
    }
    if (!liveReload_) return BuildSceneText(engine, name, file, error);
    buildFiles_.clear();
    building_ = true;
    if (!inlineScenes_.contains(name)) NoteBuildFile(file);
    decltype(templates_) kept;
    // Empties the cache for the build, so each template is read from its file again and edits show
    // up. On success the old entries are dropped; on failure they are swapped back, and those read
    // by the failed try go instead.
    kept.swap(templates_);
    const bool built = BuildSceneText(engine, name, file, error);
    // Reached after a failure too, because BuildSceneText turns exceptions into false. If it let
    // one through, building_ would stay set and the old templates would be lost.
    building_ = false;
    if (!built) templates_.swap(kept);
    return built;
}

// Neither opens nor ends a build batch, unlike BuildCopy and PreloadTemplate, so the objects go
// into the batch that the caller has open.
bool Assets::BuildSceneText(Engine& engine, std::string_view name, const std::string& file,
                            std::string& error)
{
    std::optional<std::string> text;
    try {
        text = SceneText(name);
    } catch (const LoadError& e) {
        error = e.what();
        return false;
    }
    if (!text) {
        error = fmt::format("{}: no such scene file", file);
        return false;
    }
    struct SceneBuildScope
    {
        Assets& a;
        explicit SceneBuildScope(Assets& assets) : a(assets)
        {
            a.buildingScene_ = true;
            // Forgets what earlier builds preloaded, so this scene copies its templates once
            // itself and reads what they need. The set is kept after the build, which makes a
            // later preload of the same template return at once.
            a.preloaded_.clear();
        }
        ~SceneBuildScope() { a.buildingScene_ = false; }
    } scope(*this);
    // The scene going on running if this build fails keeps its objects' origins.
    std::map<uint64_t, ObjectOrigin> running = std::move(origins_);
    // A map that was moved from is valid but need not be empty, so it is cleared before new
    // origins go in.
    origins_.clear();
    try {
        Json j = Parse(*text, file);
        LoadContext ctx(file);
        if (!j.is_object()) ctx.Fail("a scene {\"objects\": [...]}", j);
        // The top keys are checked before the first object is built, so a misspelt "objects" is
        // reported and does not pass as an empty scene.
        for (const auto& [key, value] : j.items()) {
            LoadContext::Scope at(ctx, key);
            if (key == kSchemaKey) {
                if (!value.is_string()) ctx.Fail("the path of the schema", value);
            } else if (key != "objects") {
                ctx.Fail(fmt::format("unknown key '{}'{} (expected objects)", key,
                                     DidYouMean(key, {"objects"})));
            }
        }
        // A scene without "objects" builds as an empty one and counts as a success.
        static const Json kNoObjects = Json::array();
        const auto found = j.find("objects");
        const Json& objects = found != j.end() ? *found : kNoObjects;
        LoadContext::Scope at(ctx, "objects");
        if (!objects.is_array()) ctx.Fail("a list of objects", objects);
        Builder builder(engine.GetScene(), *this);
        std::vector<GameObject*> roots;
        for (size_t i = 0; i < objects.size(); ++i) {
            LoadContext::Scope item(ctx, i);
            roots.push_back(&builder.BuildObject(objects[i], nullptr, ctx, 0));
        }
        ctx.SetBuildRoots(std::move(roots), false);
        // Done once after the last root, so an object can refer to one that stands later in the
        // list. The templates inside have settled their own references by now.
        ctx.ResolveReferences();
        builtSceneName_.assign(name);
        // objects refers into j, so the move has to wait until nothing reads the list any more.
        builtScene_ = std::move(j);
        return true;
    } catch (const LoadError& e) {
        error = e.what();
    } catch (const std::exception& e) {
        // Other exceptions, such as those of the JSON library, do not know the file they arose
        // from, so it is put in front.
        error = fmt::format("{}: {}", file, e.what());
    }
    origins_ = std::move(running);
    return false;
}

// Layer names come from settings.json: {"layers": {"8": "Ground", ...}}.
static void ApplyLayerNames(Engine& engine, const nlohmann::json& settings,
                            const SettingsReader& top)
{
    const auto it = settings.find("layers");
    if (it == settings.end()) return;
    const SettingsReader layers = top.Section("layers");  // fails unless an object
    for (const auto& [index, name] : it->items()) {
        // At most two digits, so stoi cannot overflow. "8" and "08" both give layer 8; "+8", "100"
        // and an empty key give -1, and "32" is a number but out of range, so they fail below.
        const bool digits = !index.empty() && index.size() <= 2 &&
                            index.find_first_not_of("0123456789") == std::string::npos;
        const int layer = digits ? std::stoi(index) : -1;
        if (layer < 0 || layer >= LayerTable::kCount)
            layers.Fail(index, "a layer number from 0 to 31 as the key");
        engine.Layers().SetName(layer, layers.TextValue(name, index));
    }
}

Assets& InstallAssets(Engine& engine, std::string assetsDir)
{
    // Must copy the folder before the next line moves it into the module.
    engine.assetsDir = assetsDir;
    Assets& assets = engine.AddModule(std::make_unique<Assets>(std::move(assetsDir)));
    ApplyLayerNames(engine, assets.Settings(), assets.ReadSettings());
    // The source keeps a reference to the module, so the module has to live as long as the engine
    // may still load scenes.
    engine.SetSceneSource([&assets](Engine& e, std::string_view name, std::string& error) {
        return assets.BuildScene(e, name, error);
    });
    return assets;
}

void Assets::PreloadTemplate(std::string_view path)
{
    if (preloaded_.contains(path)) return;
    // The mark stays even when the build below fails, and is cleared when the next scene build
    // begins.
    preloaded_.emplace(path);  // first: a template that names itself stops here
    Scene& scene = Engine::Current().GetScene();
    // During a scene build this runs while the scene's own batch is open, so batches must nest,
    // and ending this one must leave the outer one alone.
    scene.BeginBuild();
    try {
        LoadContext ctx(TemplatePath(path));
        Builder builder(scene, *this);
        // The empty object stands for a copy that changes nothing: no name, no replaced
        // components.
        builder.BuildTemplate(std::string(path), nullptr, ctx, 0, Json::object());
    } catch (...) {
        scene.EndBuild(false);
        throw;
    }
    scene.EndBuild(false);  // never live: no hooks ran, nothing stays but what it read
}

// ============================================================================
// Template copies
// ============================================================================

void FieldCodec<TemplateRef>::Read(const Json& j, TemplateRef& v, LoadContext& ctx)
{
    if (j.is_null()) {
        v.path.clear();
        return;
    }
    if (!j.is_string() || !Assets::IsValidTemplatePath(j.get<std::string>()))
        ctx.Fail("a template path like \"GUI/GUIHeartFull\"", j);
    const std::string path = j.get<std::string>();
    Assets* assets = Engine::Current().GetModule<Assets>();
    // Without an assets module only the form of the path is checked.
    if (assets && !assets->TemplateExists(path))
        ctx.Fail(fmt::format("no template file {}", assets->TemplatePath(path)));
    // Read now: a damaged template fails this load, naming both files, rather than a spawner
    // or pool that quietly makes nothing later.
    if (assets) {
        try {
            assets->Template(path);
        } catch (const LoadError& e) {
            ctx.Fail(e.what());
        }
    }
    // And within a scene build, copied once and dropped, so that what its copies read is read
    // with the scene rather than by the first copy in play. A template that parses but cannot
    // be copied fails the load too: a pool or spawner of it would make nothing all level.
    if (assets && assets->BuildingScene()) {
        try {
            assets->PreloadTemplate(path);
        } catch (const LoadError& e) {
            ctx.Fail(fmt::format("template '{}' cannot be copied: {}", path, e.what()));
        }
    }
    // Set after the last check, so a failed read leaves the old reference in place.
    v.path = path;
}

Json FieldCodec<TemplateRef>::Write(const TemplateRef& v, const WriteContext&)
{
    // An empty reference is written as null, which Read turns back into an empty one.
    return v.IsEmpty() ? Json(nullptr) : Json(v.path);
}

// One copy built into its own batch, placed, and committed (hooks run), or nothing at all.
template <class BuildRoot>
static GameObject* BuildCopy(const Vec3* position, const Quat* rotation, BuildRoot build)
{
    Engine& engine = Engine::Current();
    Scene& scene = engine.GetScene();
    scene.BeginBuild();
    try {
        // Takes the assets module for granted; both functions that call BuildCopy test for it
        // first.
        Builder builder(scene, *engine.GetModule<Assets>());
        GameObject& root = build(builder);
        // Comes after the build, so it wins over the position the template gives its root, and
        // before EndBuild, so the hooks already see the final place. A null pointer leaves the
        // template's own value.
        if (position) root.transform().SetPosition(*position);
        if (rotation) root.transform().SetRotation(*rotation);
        scene.EndBuild(true);
        return &root;
    } catch (const std::exception& e) {
        scene.EndBuild(false);
        // Nothing is thrown to game code: the reason goes to the log, and whoever asked for the
        // copy has to deal with null.
        log::Error("{}", e.what());
        return nullptr;
    }
}

static GameObject* InstantiateImpl(const TemplateRef& ref, const Vec3* position,
                                   const Quat* rotation, Transform* parent)
{
    const Assets* assets = Engine::Current().GetModule<Assets>();
    if (!assets || ref.IsEmpty()) {
        log::Error("cannot copy template '{}': {}", ref.path,
                   assets ? "empty reference" : "no assets");
        return nullptr;
    }
    return BuildCopy(position, rotation, [&](Builder& builder) -> GameObject& {
        // Stands in for a file name, so a fault in the reference itself is reported as "(copy of
        // ...)", while faults inside the template name its file.
        LoadContext ctx("(copy of " + ref.path + ")");
        return builder.BuildTemplate(ref.path, parent, ctx, 0, Json::object());
    });
}

GameObject* Instantiate(const TemplateRef& ref, const Vec3& position, const Quat& rotation,
                        Transform* parent)
{
    return InstantiateImpl(ref, &position, &rotation, parent);
}

GameObject* Instantiate(const TemplateRef& ref, Transform* parent)
{
    return InstantiateImpl(ref, nullptr, nullptr, parent);
}

static GameObject* InstantiateDescriptionImpl(const nlohmann::json& description,
                                              const std::string& origin, const Vec3* position,
                                              const Quat* rotation, Transform* parent)
{
    if (!Engine::Current().GetModule<Assets>()) {
        log::Error("cannot copy {}: no assets", origin);
        return nullptr;
    }
    return BuildCopy(position, rotation, [&](Builder& builder) -> GameObject& {
        LoadContext ctx("(copy of " + origin + ")");
        // Starts at depth 1, as the root of a template does, so the description counts as one
        // level and 15 nested templates fit below it. BuildObject does not resolve references,
        // which is why the two lines after it do what BuildTemplate does for a template.
        GameObject& root = builder.BuildObject(description, parent, ctx, 1);
        ctx.SetBuildRoots({&root}, true);
        ctx.ResolveReferences();
        return root;
    });
}

GameObject* InstantiateDescription(const nlohmann::json& description, const std::string& origin,
                                   const Vec3& position, const Quat& rotation, Transform* parent)
{
    return InstantiateDescriptionImpl(description, origin, &position, &rotation, parent);
}

GameObject* InstantiateDescription(const nlohmann::json& description, const std::string& origin,
                                   Transform* parent)
{
    return InstantiateDescriptionImpl(description, origin, nullptr, nullptr, parent);
}

void PreloadTemplate(const TemplateRef& ref)
{
    Assets* assets = Engine::Current().GetModule<Assets>();
    if (!assets || ref.IsEmpty()) return;
    // Unlike the method of the same name, which throws so that a scene load can fail, this logs
    // the error and returns.
    try {
        assets->PreloadTemplate(ref.path);
    } catch (const std::exception& e) {
        log::Error("{}", e.what());
    }
}

}  // namespace nr
