#pragma once
// Events raised by widgets (a click, a new value) and their listeners. A listener is either a
// call bound in a scene file by name, or a callable added by code:
//
//   "onClick": [{"target": {"ref": "Menu/Strip"}, "method": "LevelSelection.OnClickNext"}]
//   "onClick": [{"target": {"ref": "Menu/Play"}, "method": "LevelSelector.GotoLevel",
//                "argument": "Meadow"}]
//   button->onClick.AddListener([this] { Resume(); });
//
// A bound call with an "argument" passes it; without one it passes the event's own value
// (a toggle's state, a slider's value) when the method takes one. Game folders make their
// operations bindable once at start-up: UiActions::Global().Add("OnClickNext",
// &LevelSelection::OnClickNext). "GameObject.SetActive" is always there.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/io/fields.h"

namespace nr {

// ---- Values passed to bound calls

struct UiArgument
{
    enum class Kind : uint8_t
    {
        None,
        Bool,
        Int,
        Float,
        String
    };
    Kind kind = Kind::None;
    bool b = false;
    int i = 0;
    float f = 0;
    std::string s;

    static UiArgument Of(bool v) { return {.kind = Kind::Bool, .b = v, .s = {}}; }
    static UiArgument Of(int v) { return {.kind = Kind::Int, .i = v, .s = {}}; }
    static UiArgument Of(float v) { return {.kind = Kind::Float, .f = v, .s = {}}; }

    bool AsBool() const;
    int AsInt() const;
    float AsFloat() const;
    const std::string& AsString() const { return s; }
};

// ---- The table of bindable operations, by "ComponentType.Method"

class UiActions
{
public:
    struct Action
    {
        // Can it run on this object (has the object the component)?
        bool (*accepts)(GameObject&) = nullptr;
        std::function<void(GameObject&, const UiArgument&)> call;
        bool takesArgument = false;
    };

    static UiActions& Global();

    template <class T, class R>
    void Add(std::string_view method, R (T::*fn)())
    {
        Put<T>(method, false,
               [fn](Component& c, const UiArgument&) { (static_cast<T&>(c).*fn)(); });
    }
    template <class T, class R, class A>
    void Add(std::string_view method, R (T::*fn)(A))
    {
        using V = std::remove_cvref_t<A>;
        Put<T>(method, true, [fn](T& t, const UiArgument& a) {
            if constexpr (std::is_same_v<V, bool>)
                (t.*fn)(a.AsBool());
            else if constexpr (std::is_same_v<V, int>)
                (t.*fn)(a.AsInt());
            else if constexpr (std::is_same_v<V, float>)
                (t.*fn)(a.AsFloat());
            else
                (t.*fn)(V(a.AsString()));
        });
    }
    // An operation that is not a member function (built-ins such as "GameObject.SetActive").
    void AddCustom(std::string name, Action action)
    {
        actions_[std::move(name)] = std::move(action);
    }

    const Action* Find(std::string_view name) const;
    std::string Names() const;  // for "expected one of" messages
    std::vector<std::string> MethodNames() const;

private:
    UiActions();
    template <class T, class Fn>
    void Put(std::string_view method, bool takesArgument, Fn fn)
    {
        Action a;
        a.accepts = [](GameObject& o) { return o.GetComponent<T>() != nullptr; };
        a.call = [fn](GameObject& o, const UiArgument& arg) {
            if (T* t = o.GetComponent<T>()) fn(*t, arg);
        };
        a.takesArgument = takesArgument;
        actions_[std::string(T::kTypeName) + "." + std::string(method)] = std::move(a);
    }
    std::map<std::string, Action, std::less<>> actions_;
};

// One call bound in a scene file.
struct PersistentCall
{
    Ref<GameObject> target;
    std::string method;   // "ComponentType.Method"
    UiArgument argument;  // Kind::None: pass the event's value
};

template <>
struct FieldCodec<PersistentCall>
{
    static void Read(const Json& j, PersistentCall& v, LoadContext& ctx);
    static Json Write(const PersistentCall& v, const WriteContext& ctx);
};

template <>
struct FieldSchema<PersistentCall>
{
    static Json Of();  // the bindable methods by name
};

// Runs one bound call; a target that is gone or lacks the component is logged and skipped.
void InvokePersistentCall(const PersistentCall& call, const UiArgument& eventValue);

// ---- Events

using ListenerId = uint32_t;

// An event with no argument or one (bool, int or float).
template <class... Args>
class UiEvent
{
    static_assert(sizeof...(Args) <= 1, "a UI event carries at most one value");

public:
    std::vector<PersistentCall> persistentCalls;

    ListenerId AddListener(std::function<void(Args...)> fn)
    {
        listeners_.push_back({nextId_, std::move(fn)});
        return nextId_++;
    }
    void RemoveListener(ListenerId id)
    {
        for (auto& l : listeners_)
            if (l.id == id) l.fn = nullptr;
        if (depth_ == 0) Compact();
    }
    // Listeners added by code only; calls bound in the scene stay, as designers expect.
    void RemoveAllListeners()
    {
        for (auto& l : listeners_)
            l.fn = nullptr;
        if (depth_ == 0) Compact();
    }
    size_t ListenerCount() const
    {
        size_t n = persistentCalls.size();
        for (const auto& l : listeners_)
            n += l.fn ? 1 : 0;
        return n;
    }

    // Bound calls first, then code listeners in the order they were added. A listener added
    // during the call waits for the next one; one removed during it is skipped.
    void Invoke(Args... args)
    {
        UiArgument value;
        if constexpr (sizeof...(Args) == 1) value = UiArgument::Of(args...);
        for (size_t i = 0; i < persistentCalls.size(); ++i)
            InvokePersistentCall(persistentCalls[i], value);
        ++depth_;
        const size_t count = listeners_.size();
        for (size_t i = 0; i < count; ++i)
            if (listeners_[i].fn) listeners_[i].fn(args...);
        --depth_;
        if (depth_ == 0) Compact();
    }

private:
    struct Listener
    {
        ListenerId id = 0;
        std::function<void(Args...)> fn;
    };
    void Compact()
    {
        std::erase_if(listeners_, [](const Listener& l) { return !l.fn; });
    }
    std::vector<Listener> listeners_;
    ListenerId nextId_ = 1;
    int depth_ = 0;
};

template <class... Args>
struct FieldCodec<UiEvent<Args...>>
{
    static void Read(const Json& j, UiEvent<Args...>& v, LoadContext& ctx)
    {
        FieldCodec<std::vector<PersistentCall>>::Read(j, v.persistentCalls, ctx);
    }
    static Json Write(const UiEvent<Args...>& v, const WriteContext& ctx)
    {
        return FieldCodec<std::vector<PersistentCall>>::Write(v.persistentCalls, ctx);
    }
};

template <class... Args>
struct FieldSchema<UiEvent<Args...>>
{
    static Json Of() { return FieldSchema<std::vector<PersistentCall>>::Of(); }
};

}  // namespace nr
