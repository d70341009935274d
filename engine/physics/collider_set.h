#pragma once
// The colliders a physics world keeps an eye on: the enabled ones (checked each step for
// scale and layer changes) and the ones waiting for their shapes to be (re)built. Both the 2D
// and the 3D world use it. A collider type gives it a public-to-us `ColliderSetSlot setSlot_`.

#include <algorithm>
#include <vector>

namespace nr {

struct ColliderSetSlot
{
    int liveIndex = -1;
    bool dirty = false;
};

template <class C>
class ColliderSet
{
public:
    void Reserve(size_t live, size_t dirty)
    {
        live_.reserve(live);
        dirty_.reserve(dirty);
    }

    void MarkDirty(C& c)
    {
        if (c.setSlot_.dirty) return;
        c.setSlot_.dirty = true;
        dirty_.push_back(&c);
    }

    void AddLive(C& c)
    {
        if (c.setSlot_.liveIndex >= 0) return;
        c.setSlot_.liveIndex = static_cast<int>(live_.size());
        live_.push_back(&c);
    }

    // Swap-removes from the live list, so forgetting is O(1) whatever the level's size.
    void Forget(C& c)
    {
        if (c.setSlot_.dirty) {
            std::erase(dirty_, &c);
            c.setSlot_.dirty = false;
        }
        const int index = c.setSlot_.liveIndex;
        if (index < 0) return;
        C* last = live_.back();
        live_[index] = last;
        last->setSlot_.liveIndex = index;
        live_.pop_back();
        c.setSlot_.liveIndex = -1;
    }

    // Calls rebuild(c) for every dirty collider that is live. Rebuilding may mark others, so
    // the list is walked by index.
    template <class Fn>
    void RebuildDirty(Fn&& rebuild)
    {
        for (size_t i = 0; i < dirty_.size(); ++i) {
            C* c = dirty_[i];
            c->setSlot_.dirty = false;
            if (c->IsActiveAndEnabled()) rebuild(*c);
        }
        dirty_.clear();
    }

    void ClearDirty()
    {
        for (C* c : dirty_)
            c->setSlot_.dirty = false;
        dirty_.clear();
    }

    const std::vector<C*>& Live() const { return live_; }

private:
    std::vector<C*> dirty_;
    std::vector<C*> live_;
};

}  // namespace nr
