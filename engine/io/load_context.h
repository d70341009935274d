#pragma once
// State of one scene or template build: where in which file we are (for error messages) and
// the references still to resolve once every object exists.

#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace nr {

class GameObject;

// Thrown inside a build only; the loader turns it into a returned message.
class LoadError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class LoadContext
{
public:
    using Resolver = std::function<bool(GameObject& target, LoadContext&)>;

    explicit LoadContext(std::string file) : file_(std::move(file)) {}

    const std::string& File() const { return file_; }
    // JSON pointer of the value being read, e.g. "/objects/2/components/0/Speed".
    std::string Location() const;
    // The pointer and, inside an object, that object by name and by its path in the scene:
    // "/objects/2/children/0/components/0/Speed (object 'Body' at Player/Body)".
    std::string Place() const;
    // The same place as keys and indexes.
    std::vector<std::string> Path() const;

    // Fails the build: "<file>: <location>: expected <what>, got <value>".
    [[noreturn]] void Fail(std::string_view expected, const nlohmann::json& got) const;
    [[noreturn]] void Fail(std::string_view message) const;

    class Scope
    {
    public:
        Scope(LoadContext& ctx, std::string_view key) : ctx_(ctx)
        {
            ctx_.path_.emplace_back(std::string(key));
        }
        Scope(LoadContext& ctx, size_t index) : ctx_(ctx) { ctx_.path_.emplace_back(index); }
        ~Scope() { ctx_.path_.pop_back(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        LoadContext& ctx_;
    };

    // The object whose keys are being read, named in messages until the scope ends.
    class ObjectScope
    {
    public:
        ObjectScope(LoadContext& ctx, const GameObject& object) : ctx_(ctx)
        {
            ctx_.objects_.push_back(&object);
        }
        ~ObjectScope() { ctx_.objects_.pop_back(); }
        ObjectScope(const ObjectScope&) = delete;
        ObjectScope& operator=(const ObjectScope&) = delete;

    private:
        LoadContext& ctx_;
    };

    // ---- References
    // The top objects of this build. In a template, paths may also start below its root.
    void SetBuildRoots(std::vector<GameObject*> roots, bool isTemplate)
    {
        roots_ = std::move(roots);
        isTemplate_ = isTemplate;
    }
    // value is {"ref": "Path/To/Object"} (optionally with "component") or a path string.
    void DeferReference(const nlohmann::json& value, Resolver resolver);
    bool ReferenceFailed(GameObject& target, std::string_view componentType);
    // Resolves every deferred reference; throws LoadError on the first that fails.
    void ResolveReferences();

private:
    struct Pending
    {
        std::string path;
        std::string location;
        const GameObject* object;  // whose keys held it; named only in a message
        Resolver resolver;
    };
    static std::string PlaceOf(const std::string& location, const GameObject* object);
    GameObject* FindTarget(std::string_view path) const;

    std::string file_;
    std::vector<std::variant<std::string, size_t>> path_;
    std::vector<const GameObject*> objects_;
    std::vector<GameObject*> roots_;
    bool isTemplate_ = false;
    std::vector<Pending> pending_;
    const Pending* resolving_ = nullptr;
};

}  // namespace nr
