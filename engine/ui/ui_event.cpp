/*
 * Handles the calls a scene binds to widget events, from file to execution. UiActions maps method
 * names to a check of the target and a function to run. The codec reads and writes a bound call as
 * JSON, rejects unknown methods at load and defers the target until its object can be resolved.
 * The schema lists the same names from the table. InvokePersistentCall looks the name up again
 * when the event fires and converts arguments through UiArgument, so the table must be filled
 * before scenes are read.
 */
#include "engine/ui/ui_event.h"

#include <cmath>

#include "engine/core/log.h"

namespace nr {

bool UiArgument::AsBool() const
{
    switch (kind) {
        case Kind::Bool:
            return b;
        case Kind::Int:
            return i != 0;
        case Kind::Float:
            return f != 0;
        case Kind::String:
            // Just the exact text "true" counts; "True" and "1" give false.
            return s == "true";
        case Kind::None:
            return false;
    }
    return false;
}

int UiArgument::AsInt() const
{
    switch (kind) {
        case Kind::Bool:
            return b ? 1 : 0;
        case Kind::Int:
            return i;
        case Kind::Float:
            // Rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
            return static_cast<int>(std::lround(f));
        case Kind::String:
            // Text that does not start with a number gives 0, and trailing text is ignored: "12px"
            // gives 12.
            return std::atoi(s.c_str());
        case Kind::None:
            return 0;
    }
    return 0;
}

float UiArgument::AsFloat() const
{
    switch (kind) {
        case Kind::Bool:
            return b ? 1.0f : 0.0f;
        case Kind::Int:
            return static_cast<float>(i);
        case Kind::Float:
            return f;
        case Kind::String:
            return std::strtof(s.c_str(), nullptr);
        case Kind::None:
            return 0;
    }
    return 0;
}

// ============================================================================
// The table
// ============================================================================

UiActions& UiActions::Global()
{
    // Built on first use, so SetActive is present before any other action is added, whatever the
    // start-up order.
    static UiActions table;
    return table;
}

UiActions::UiActions()
{
    Action setActive;
    // Every object can be switched on or off, so no component is looked for.
    setActive.accepts = [](GameObject&) { return true; };
    setActive.takesArgument = true;
    setActive.call = [](GameObject& o, const UiArgument& a) { o.SetActive(a.AsBool()); };
    actions_["GameObject.SetActive"] = std::move(setActive);
}

// Null for an unknown name: Read makes that a load error, InvokePersistentCall a warning.
const UiActions::Action* UiActions::Find(std::string_view name) const
{
    auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : &it->second;
}

std::string UiActions::Names() const
{
    std::string names;
    for (const auto& [name, action] : actions_) {
        if (!names.empty()) names += ", ";
        names += name;
    }
    return names;
}

std::vector<std::string> UiActions::MethodNames() const
{
    std::vector<std::string> names;
    for (const auto& [name, action] : actions_)
        names.push_back(name);
    return names;
}

// ============================================================================
// Bound calls
// ============================================================================

Json FieldCodec<PersistentCall>::Write(const PersistentCall& v, const WriteContext& ctx)
{
    Json j = {{"target", WriteReference(v.target.Get(), ctx)}, {"method", v.method}};
    switch (v.argument.kind) {
        // Leaving the key out is what brings None back on reading, and None means that the event's
        // own value is passed.
        case UiArgument::Kind::None:
            break;
        case UiArgument::Kind::Bool:
            j["argument"] = v.argument.b;
            break;
        case UiArgument::Kind::Int:
            j["argument"] = v.argument.i;
            break;
        case UiArgument::Kind::Float:
            j["argument"] = FieldCodec<float>::Write(v.argument.f, ctx);
            break;
        case UiArgument::Kind::String:
            j["argument"] = v.argument.s;
            break;
    }
    return j;
}

void FieldCodec<PersistentCall>::Read(const Json& j, PersistentCall& v, LoadContext& ctx)
{
    if (!j.is_object())
        ctx.Fail("a bound call {\"target\": {\"ref\": ...}, \"method\": \"Type.Method\"}", j);
    // A misspelt key fails here instead of being ignored, as with additionalProperties in the
    // schema.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "target" && it.key() != "method" && it.key() != "argument") {
            LoadContext::Scope at(ctx, it.key());
            ctx.Fail("one of target, method, argument");
        }
    auto method = j.find("method");
    // The lines below dereference method and later action, so they rely on Fail not returning.
    if (method == j.end() || !method->is_string()) {
        LoadContext::Scope at(ctx, "method");
        ctx.Fail("a method name \"Type.Method\"", method == j.end() ? Json() : *method);
    }
    v.method = method->get<std::string>();
    const UiActions::Action* action = UiActions::Global().Find(v.method);
    if (!action) {
        LoadContext::Scope at(ctx, "method");
        ctx.Fail("a bindable method (one of " + UiActions::Global().Names() + ")", *method);
    }

    // Clears an argument left from an earlier read, since the key is optional.
    v.argument = {};
    if (auto arg = j.find("argument"); arg != j.end()) {
        LoadContext::Scope at(ctx, "argument");
        if (arg->is_boolean())
            v.argument = UiArgument::Of(arg->get<bool>());
        else if (arg->is_number_integer())
            v.argument = UiArgument::Of(arg->get<int>());
        else if (arg->is_number())
            v.argument = UiArgument::Of(arg->get<float>());
        else if (arg->is_string())
            v.argument = {.kind = UiArgument::Kind::String, .s = arg->get<std::string>()};
        else
            ctx.Fail("a bool, number or string", *arg);
    }

    auto target = j.find("target");
    if (target == j.end()) ctx.Fail("a target object {\"ref\": \"Path\"}", j);
    LoadContext::Scope at(ctx, "target");
    // The target stays empty until the deferred check accepts an object.
    v.target.Reset();
    // The lambda writes through this pointer later, so v must stay at its address until the
    // references are resolved.
    Ref<GameObject>* slot = &v.target;
    const std::string methodName = v.method;
    // The part before the dot, "GameObject" for "GameObject.SetActive", names the type in the
    // error when the object does not accept the action.
    const std::string type = methodName.substr(0, methodName.find('.'));
    ctx.DeferReference(*target, [slot, action, type](GameObject& o, LoadContext& c) -> bool {
        if (!action->accepts(o)) return c.ReferenceFailed(o, type);
        *slot = &o;
        return true;
    });
}

Json FieldSchema<PersistentCall>::Of()
{
    // Taken from the table at the time of the call, so actions added afterwards are not in the
    // schema.
    Json methods = Json::array();
    for (const std::string& name : UiActions::Global().MethodNames())
        methods.push_back(name);
    return {{"type", "object"},
            {"required", {"target", "method"}},
            {"additionalProperties", false},
            {"properties",
             {{"target", SchemaRef("reference")},
              {"method", {{"enum", std::move(methods)}}},
              {"argument", {{"type", {"boolean", "number", "string"}}}}}}};
}

void InvokePersistentCall(const PersistentCall& call, const UiArgument& eventValue)
{
    GameObject* target = call.target.Get();
    const UiActions::Action* action = UiActions::Global().Find(call.method);
    // The target can be destroyed between load and event, so a call without one is logged and
    // skipped.
    if (!target || target->IsDestroyed() || !action) {
        log::Warning("UI call '{}': its target is gone", call.method);
        return;
    }
    // Checked at load as well, but the object's components may have changed since.
    if (!action->accepts(*target)) {
        log::Warning("UI call '{}': '{}' has no such component", call.method, target->Path());
        return;
    }
    // A value bound in the scene wins over the event's. A toggle that sends true to SetActive with
    // a bound false hides the target; with no bound argument it shows it.
    action->call(*target,
                 call.argument.kind != UiArgument::Kind::None ? call.argument : eventValue);
}

}  // namespace nr
