#include "content/scene_object_copy.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/io/assets.h"

namespace nr {

namespace {

using Json = nlohmann::json;

// The name an object description gives its object, following templates as the loader does.
std::string NameOf(const Json& j, Assets& assets, int depth = 0)
{
    if (auto it = j.find("name"); it != j.end() && it->is_string()) return it->get<std::string>();
    if (auto it = j.find("template"); it != j.end() && it->is_string() && depth < 16)
        if (assets.TemplateExists(it->get<std::string>()))
            return NameOf(assets.Template(it->get<std::string>()), assets, depth + 1);
    return "GameObject";
}

// Descriptions of the children of j, its own first, then those of the templates it copies.
void ChildrenOf(const Json& j, Assets& assets, std::vector<const Json*>& out, int depth = 0)
{
    if (auto it = j.find("template"); it != j.end() && it->is_string() && depth < 16)
        if (assets.TemplateExists(it->get<std::string>()))
            ChildrenOf(assets.Template(it->get<std::string>()), assets, out, depth + 1);
    if (auto it = j.find("children"); it != j.end() && it->is_array())
        for (const Json& child : *it)
            out.push_back(&child);
}

// The n-th description named like the object, n counted among its live siblings of that name.
const Json* Match(const std::vector<const Json*>& candidates, const GameObject& object,
                  const std::vector<Transform*>& siblings, Assets& assets)
{
    size_t n = 0;
    for (const Transform* s : siblings) {
        if (&s->GetGameObject() == &object) break;
        if (s->GetGameObject().name == object.name) ++n;
    }
    for (const Json* c : candidates)
        if (NameOf(*c, assets) == object.name && n-- == 0) return c;
    return nullptr;
}

const Json* Describe(const GameObject& object, const Json& scene, Assets& assets)
{
    const Transform* parent = object.transform().Parent();
    std::vector<const Json*> candidates;
    std::vector<Transform*> siblings;
    if (!parent) {
        auto it = scene.find("objects");
        if (it == scene.end() || !it->is_array()) return nullptr;
        for (const Json& o : *it)
            candidates.push_back(&o);
        std::vector<GameObject*> roots;
        object.GetScene().Roots(roots);
        for (GameObject* r : roots)
            siblings.push_back(&r->transform());
    } else {
        const Json* parentJson = Describe(parent->GetGameObject(), scene, assets);
        if (!parentJson) return nullptr;
        ChildrenOf(*parentJson, assets, candidates);
        siblings = parent->Children();
    }
    return Match(candidates, object, siblings, assets);
}

}  // namespace

GameObject* CopySceneObject(const GameObject& original, const Vec3& position, const Quat& rotation)
{
    Engine& engine = Engine::Current();
    Assets* assets = engine.GetModule<Assets>();
    const std::string& sceneName = engine.ActiveSceneName();
    // The scene as its build parsed it: the copies a scene makes as it starts (parallax layers
    // and the like) parse nothing.
    const Json* scene = assets ? assets->BuiltScene(sceneName) : nullptr;
    const Json* description = scene ? Describe(original, *scene, *assets) : nullptr;
    if (!description) {
        log::Error("cannot copy '{}': it is not described in the file of scene '{}'",
                   original.Path(), sceneName);
        return nullptr;
    }
    return InstantiateDescription(*description, original.Path(), position, rotation,
                                  original.transform().Parent());
}

}  // namespace nr
