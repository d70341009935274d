/*
 * Tracks where a build is in its file and turns failures into LoadErrors that name the place. The
 * scopes push and pop path_ and objects_ as values are read, and the messages are made from
 * whatever is on them at that moment. References are queued with their own location, since the
 * scopes have closed by the time ResolveReferences looks up the targets. SetBuildRoots has to come
 * before that, or the build's own objects are not searched.
 */
#include "engine/io/load_context.h"

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/io/json_text.h"

namespace nr {

std::string LoadContext::Location() const
{
    std::string out;
    for (const auto& part : path_) {
        out += '/';
        if (const auto* key = std::get_if<std::string>(&part))
            out += *key;
        else
            out += std::to_string(std::get<size_t>(part));
    }
    return out.empty() ? "/" : out;
}

// Indexes become decimal strings, as in {"objects", "2"}, the form in which JsonPath holds them.
std::vector<std::string> LoadContext::Path() const
{
    std::vector<std::string> out;
    for (const auto& part : path_) {
        if (const auto* key = std::get_if<std::string>(&part))
            out.push_back(*key);
        else
            out.push_back(std::to_string(std::get<size_t>(part)));
    }
    return out;
}

std::string LoadContext::Place() const
{
    return PlaceOf(Location(), objects_.empty() ? nullptr : objects_.back());
}

std::string LoadContext::PlaceOf(const std::string& location, const GameObject* object)
{
    if (!object) return location;
    const std::string path = object->Path();
    // When the path is no more than the name, it is not printed twice.
    if (path == object->name) return fmt::format("{} (object '{}')", location, object->name);
    return fmt::format("{} (object '{}' at {})", location, object->name, path);
}

void LoadContext::Fail(std::string_view expected, const nlohmann::json& got) const
{
    throw LoadError(
        fmt::format("{}: {}: expected {}, got {}", file_, Place(), expected, JsonSnippet(got)));
}

void LoadContext::Fail(std::string_view message) const
{
    throw LoadError(fmt::format("{}: {}: {}", file_, Place(), message));
}

void LoadContext::DeferReference(const nlohmann::json& value, Resolver resolver)
{
    std::string path;
    if (value.is_string()) {
        path = value.get<std::string>();
    } else if (value.is_object() && value.contains("ref") && value["ref"].is_string()) {
        // A misspelt key is reported now, while the current place is still that of the reference.
        // "component" is let through but not read here.
        for (const auto& [key, v] : value.items())
            if (key != "ref" && key != "component")
                Fail(fmt::format("no key '{}' in a reference", key));
        path = value["ref"].get<std::string>();
    } else {
        Fail("a reference {\"ref\": \"Path/To/Object\"}", value);
    }
    // Location and object are captured now, for messages given after the scopes have ended.
    pending_.push_back({std::move(path), Location(), objects_.empty() ? nullptr : objects_.back(),
                        std::move(resolver)});
}

// Never returns; the bool result lets a resolver use the call as its return value. During
// resolving it names the place where the reference was written, otherwise the current one.
bool LoadContext::ReferenceFailed(GameObject& target, std::string_view componentType)
{
    throw LoadError(
        fmt::format("{}: {}: object '{}' has no {} component", file_,
                    resolving_ ? PlaceOf(resolving_->location, resolving_->object) : Location(),
                    target.Path(), componentType));
}

GameObject* LoadContext::FindTarget(std::string_view path) const
{
    // "." is the build's own root (a template's top object); "./A/B" starts there too.
    if (!roots_.empty() && (path == "." || path.starts_with("./"))) {
        // The first root serves for scenes as well, and a miss here is final: the searches below
        // are not tried.
        GameObject* root = roots_.front();
        return path == "." ? root : root->Find(path.substr(2));
    }
    // "Player/Body" splits into "Player" and "Body"; without a slash the whole path is first and
    // rest is empty.
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Roots may share a name: if the rest is not found under one, the next is tried.
    for (GameObject* root : roots_) {
        if (root->name != first) continue;
        if (GameObject* found = rest.empty() ? root : root->Find(rest)) return found;
    }
    // Inside a template, child paths are relative to the template's root.
    if (isTemplate_ && !roots_.empty())
        if (GameObject* found = roots_.front()->Find(path)) return found;
    // Objects that already live in the scene (e.g. survivors of a previous load).
    return Engine::Current().GetScene().Find(path, true);
}

void LoadContext::ResolveReferences()
{
    // Taken out of the member first, so a resolver that defers another reference does not disturb
    // this loop; such a reference waits for the next call.
    std::vector<Pending> pending = std::move(pending_);
    pending_.clear();
    for (Pending& p : pending) {
        // Lets ReferenceFailed name this reference if the resolver calls it.
        resolving_ = &p;
        GameObject* target = FindTarget(p.path);
        if (!target)
            throw LoadError(fmt::format("{}: {}: no object at path '{}'", file_,
                                        PlaceOf(p.location, p.object), p.path));
        // The returned bool is not looked at, so a resolver has to throw to fail the build.
        p.resolver(*target, *this);
    }
    resolving_ = nullptr;
}

}  // namespace nr
