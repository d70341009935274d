#pragma once
// Every scene object and component is an Object with a generation-checked handle.
// A Ref<T> keeps only the handle, so a reference to a destroyed object reads as empty
// instead of dangling.

#include <cstddef>
#include <cstdint>

namespace nr {

struct Handle
{
    uint32_t index = 0;  // 0 is the empty handle
    uint32_t generation = 0;
    friend bool operator==(const Handle&, const Handle&) = default;
};

class Object
{
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Handle GetHandle() const { return handle_; }
    // Marked for destruction at the end of the frame; still reachable until then.
    bool IsDestroyed() const { return destroyed_; }

    // The live object behind a handle, or null once it was freed.
    static Object* Resolve(Handle handle);

private:
    friend class Scene;
    Handle handle_;
    bool destroyed_ = false;
};

template <class T>
class Ref
{
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object)
    {
        if (object) handle_ = object->GetHandle();
    }

    T* Get() const { return static_cast<T*>(Object::Resolve(handle_)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    Handle GetHandle() const { return handle_; }
    void Reset() { handle_ = {}; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    Handle handle_;
};

}  // namespace nr
