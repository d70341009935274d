/*
 * Turns live objects into JSON and puts single values or whole templates back. Writing walks the
 * object tree and asks the component registry for each component's fields, so the registry decides
 * what reaches a file. Editing goes the other way through a field's own reader, trying the value
 * on a throwaway component first. Saving checks the path, then hands the text to the shared file
 * writer, which replaces the file by a rename and makes the loader forget its copy.
 */
#include "engine/io/object_file.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/core/engine.h"
#include "engine/io/assets.h"
#include "engine/io/file_schema.h"
#include "engine/io/load_context.h"
#include "engine/io/registry.h"

namespace nr {

namespace fs = std::filesystem;

constexpr const char* kSchemaKey = "$schema";

namespace {

Json WriteTransform(const Transform& t, const WriteContext& ctx)
{
    return {{"position", FieldCodec<Vec3>::Write(t.LocalPosition(), ctx)},
            {"rotation", FieldCodec<Quat>::Write(t.LocalRotation(), ctx)},
            {"scale", FieldCodec<Vec3>::Write(t.LocalScale(), ctx)}};
}

// A layer with a name is written by name; one without falls back to its number, so the value is
// never lost.
Json WriteLayer(int layer)
{
    const std::string_view name = Engine::Current().Layers().LayerToName(layer);
    return name.empty() ? Json(layer) : Json(std::string(name));
}

// ctx is passed unchanged down the recursion, so references at every depth are written relative to
// the object the walk began at, not to the child holding them.
Json WriteTree(const GameObject& o, const WriteContext& ctx)
{
    Json j = {{"name", o.name},
              {"tag", o.tag},
              {"layer", WriteLayer(o.layer)},
              {"active", o.ActiveSelf()},
              {"transform", WriteTransform(o.transform(), ctx)}};
    Json components = Json::array();
    for (const auto& c : o.Components()) {
        // Destroyed components can still be in the list and must not come back when the file is
        // read.
        if (c->IsDestroyed()) continue;
        // Components without a registered type are left out, since no file could name them.
        if (const ComponentType* type = DescribedType(*c))
            components.push_back(WriteComponent(*c, *type, ctx));
    }
    if (!components.empty()) j["components"] = std::move(components);
    Json children = Json::array();
    for (const Transform* child : o.transform().Children())
        children.push_back(WriteTree(child->GetGameObject(), ctx));
    if (!children.empty()) j["children"] = std::move(children);
    return j;
}

// True when inside lies in folder or below it (both made absolute, links followed).
bool IsInside(const fs::path& inside, const fs::path& folder)
{
    // Compared name by name, not as text: /g/templates/a is inside /g/templates, but /g/templates2
    // is not, though its text starts the same. Names still missing on disk are allowed.
    const fs::path a = fs::weakly_canonical(inside), b = fs::weakly_canonical(folder);
    auto ai = a.begin();
    for (auto bi = b.begin(); bi != b.end(); ++bi, ++ai)
        if (ai == a.end() || *ai != *bi) return false;
    return true;
}

}  // namespace

const ComponentType* DescribedType(const Component& component)
{
    return ComponentRegistry::Global().Find(component.TypeName());
}

Json WriteComponent(const Component& component, const ComponentType& type, const WriteContext& ctx)
{
    Json j = {{"type", type.name}, {"enabled", component.IsEnabled()}};
    // Fields without a writer are skipped.
    for (const FieldInfo& f : type.fields)
        if (f.write) j[f.name] = f.write(component, ctx);
    return j;
}

Json WriteObject(const GameObject& object)
{
    return WriteTree(object, WriteContext{&object});
}

bool EditField(Component& component, std::string_view field, const Json& value, std::string& error)
{
    const ComponentType* type = DescribedType(component);
    const FieldInfo* info = type ? type->Field(field) : nullptr;
    // An unregistered component type and an unknown field name both end here, before anything is
    // created or read.
    if (!info) {
        error = fmt::format("{} has no field '{}'", component.TypeName(), field);
        return false;
    }
    GameObject& owner = component.gameObject();
    LoadContext ctx(fmt::format("{} of {}", type->name, owner.Path()));
    LoadContext::Scope at(ctx, field);
    // Read into the live component only once the value has read cleanly into a scratch one,
    // so a wrong value leaves the field as it was.
    std::unique_ptr<Component> scratch = type->create();
    try {
        info->read(*scratch, value, ctx);
        // References are looked up from the owner, so the roots must be set before resolving. A
        // reference that throws here has touched only the scratch component.
        ctx.SetBuildRoots({&owner}, true);
        ctx.ResolveReferences();
        info->read(component, value, ctx);
        ctx.ResolveReferences();
    } catch (const LoadError& e) {
        error = e.what();
        return false;
    }
    return true;
}

bool SaveTemplate(Assets& assets, std::string_view path, const Json& object, std::string& error)
{
    if (!Assets::IsValidTemplatePath(path)) {
        error = fmt::format(
            "'{}' is not a template path (names of letters, digits, '_', '-' and '.' joined by "
            "'/', none starting with '.')",
            path);
        return false;
    }
    const fs::path folder = fs::path(assets.Dir()) / "templates";
    const fs::path file = assets.TemplatePath(path);
    // Checked before any folder is made: the folders that exist decide where the path leads
    // (a linked one may lead out), and the ones still missing are made inside.
    if (!IsInside(file.parent_path(), folder)) {
        error = fmt::format("{} leads out of {}", file.string(), folder.string());
        return false;
    }
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    // The error code is tested, not the return value, which is also false when the folder already
    // exists.
    if (ec) {
        error =
            fmt::format("cannot make the folder {}: {}", file.parent_path().string(), ec.message());
        return false;
    }
    Json named = object;
    // The file names the schema as every shipped one does, so an editor checks it.
    const int depth = static_cast<int>(std::count(path.begin(), path.end(), '/')) + 1;
    named[kSchemaKey] = SchemaPathFrom(depth);
    return WriteFileText(assets, file.string(), named.dump(2) + "\n", error);
}

bool WriteFileText(Assets& assets, const std::string& path, const std::string& text,
                   std::string& error)
{
    const fs::path file(path);
    std::error_code ec;
    // symlink_status looks at the link itself, so a link counts as not regular and is refused,
    // even one to a plain file. A file that doesn't exist yet passes.
    const fs::file_status status = fs::symlink_status(file, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        error = fmt::format("{} is not a plain file; not replacing it", file.string());
        return false;
    }
    // Kept in the target's folder so the rename stays on one file system; the process id keeps two
    // running programs from sharing it.
    const fs::path aside = file.string() + fmt::format(".saving-{}", getpid());
    {
        std::ofstream out(aside, std::ios::binary | std::ios::trunc);
        out << text;
        // Closed before the test because buffered text may fail only when flushed, as on a full
        // disk. The old file is still untouched then.
        out.close();
        if (!out) {
            fs::remove(aside, ec);
            error = fmt::format("cannot write {}", file.string());
            return false;
        }
    }
    fs::rename(aside, file, ec);
    if (ec) {
        fs::remove(aside, ec);
        error = fmt::format("cannot write {}: {}", file.string(), ec.message());
        return false;
    }
    const fs::path templates = fs::path(assets.Dir()) / "templates";
    const fs::path below = file.lexically_relative(templates);
    // templates/characters/Jumper.json is forgotten as "characters/Jumper", templates/Jumper.json
    // as "Jumper". A path outside the folder starts with ".." and is left alone.
    if (!below.empty() && *below.begin() != ".." && below.extension() == ".json")
        assets.ForgetTemplate(below.parent_path().empty()
                                  ? below.stem().string()
                                  : (below.parent_path() / below.stem()).string());
    return true;
}

}  // namespace nr
