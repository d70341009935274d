#include "engine/core/object.h"

#include <vector>

namespace nr {

namespace {
struct Slot
{
    Object* object = nullptr;
    uint32_t generation = 1;
};

// One table for the process: handles stay valid across scene loads and engine restarts.
struct Registry
{
    std::vector<Slot> slots{Slot{}};  // slot 0 stays empty
    std::vector<uint32_t> free;
};

Registry& Table()
{
    static Registry registry;
    return registry;
}
}  // namespace

Object::Object()
{
    Registry& r = Table();
    uint32_t index;
    if (!r.free.empty()) {
        index = r.free.back();
        r.free.pop_back();
    } else {
        index = static_cast<uint32_t>(r.slots.size());
        r.slots.push_back({});
        // Every slot may come free at once; room for that now keeps destruction from allocating.
        if (r.free.capacity() < r.slots.capacity()) r.free.reserve(r.slots.capacity());
    }
    r.slots[index].object = this;
    handle_ = {index, r.slots[index].generation};
}

Object::~Object()
{
    Registry& r = Table();
    Slot& slot = r.slots[handle_.index];
    slot.object = nullptr;
    ++slot.generation;
    r.free.push_back(handle_.index);
}

Object* Object::Resolve(Handle handle)
{
    if (handle.index == 0) return nullptr;
    Registry& r = Table();
    if (handle.index >= r.slots.size()) return nullptr;
    const Slot& slot = r.slots[handle.index];
    return slot.generation == handle.generation ? slot.object : nullptr;
}

}  // namespace nr
