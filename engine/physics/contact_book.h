#pragma once
// Which collider pairs touch, and which of those the behaviours have heard about. The 2D layer
// feeds it from Box2D's begin/end callbacks, the 3D layer from the contact manifolds of each
// step; after the step Deliver() turns the differences into enter and exit notifications.
//
// Keeping the state, rather than replaying callbacks, means a pair that stops and starts again
// between two deliveries (a kinematic switch, a collider rebuilt after a scale change, a pooled
// object returned and reused on the spot) is not reported as an exit and a new enter.
//
// Exits reach the other side when a collider is disabled or its object deactivated (the pair
// stops touching). A collider that was destroyed has no live component left to hand to the
// other side, so pairs with a destroyed collider are dropped without an exit.
// Header only, so the 3D layer shares it without linking the 2D one.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/physics/contact.h"

namespace nr {

template <class ColliderT>
class ContactBook
{
public:
    struct Pair
    {
        Handle keyA, keyB;  // ordered so that keyA < keyB
        Ref<ColliderT> a, b;
        Collision info;    // seen from a: other = b's object, normal from b towards a
        int touching = 0;  // 2D: live Box2D contacts of the pair; 3D: 1 when touching this step
        bool trigger = false;
        bool reported = false;  // enter delivered, exit not yet
    };

    void Reserve(size_t n) { pairs_.reserve(n); }
    void Clear() { pairs_.clear(); }
    size_t Size() const { return pairs_.size(); }
    const std::vector<Pair>& Pairs() const { return pairs_; }

    // One more contact between a and b; info is seen from a.
    void Begin(ColliderT& a, ColliderT& b, bool trigger, const Collision& info)
    {
        Pair& p = FindOrAdd(a, b);
        if (p.touching == 0 && !p.reported) SetInfo(p, a, info);
        p.trigger = trigger;
        ++p.touching;
    }
    void End(ColliderT& a, ColliderT& b)
    {
        if (Pair* p = Find(a.GetHandle(), b.GetHandle()); p && p->touching > 0) --p->touching;
    }
    // Whole-step bookkeeping (3D): clear, then Touch each touching pair.
    void ClearTouching()
    {
        for (Pair& p : pairs_)
            p.touching = 0;
    }
    void Touch(ColliderT& a, ColliderT& b, bool trigger, const Collision& info)
    {
        Pair& p = FindOrAdd(a, b);
        if (!p.reported) SetInfo(p, a, info);
        p.trigger = trigger;
        p.touching = 1;
    }

    // Sends enters and exits; hooks may destroy, deactivate or disable anything. hooks has
    // Enter(ColliderT& self, ColliderT& other, const Pair&, bool selfIsA) and the same for Exit.
    template <class Hooks>
    void Deliver(Hooks& hooks)
    {
        // Hooks can end contacts (a deactivated object loses its fixtures at once), so go
        // round until nothing changes; each round settles at least one pair for good.
        for (int round = 0; round < 8; ++round) {
            bool changed = false;
            for (size_t i = 0; i < pairs_.size(); ++i) {
                Pair& p = pairs_[i];
                ColliderT* a = p.a.Get();
                ColliderT* b = p.b.Get();
                if (!a || !b) {
                    p.reported = false;  // destroyed: no exit (see above)
                    p.touching = 0;
                    continue;
                }
                const bool touching = p.touching > 0;
                if (touching == p.reported) continue;
                p.reported = touching;
                changed = true;
                const Pair copy = p;  // hooks may grow the list
                if (touching) {
                    hooks.Enter(*a, *b, copy, true);
                    hooks.Enter(*b, *a, copy, false);
                } else {
                    hooks.Exit(*a, *b, copy, true);
                    hooks.Exit(*b, *a, copy, false);
                }
            }
            if (!changed) break;
        }
        std::erase_if(pairs_, [](const Pair& p) { return p.touching == 0 && !p.reported; });
    }

    // The collision as seen from one side of the pair.
    static Collision SeenFrom(const Pair& p, ColliderT& self, ColliderT& other, bool selfIsA)
    {
        Collision c = p.info;
        c.other = &other.gameObject();
        c.otherCollider = &other;
        if (!selfIsA) {
            c.normal = -c.normal;
            c.relativeVelocity = -c.relativeVelocity;
        }
        (void)self;
        return c;
    }

private:
    static bool Less(Handle x, Handle y)
    {
        return x.index != y.index ? x.index < y.index : x.generation < y.generation;
    }
    Pair* Find(Handle x, Handle y)
    {
        if (Less(y, x)) std::swap(x, y);
        for (Pair& p : pairs_)
            if (p.keyA == x && p.keyB == y) return &p;
        return nullptr;
    }
    Pair& FindOrAdd(ColliderT& a, ColliderT& b)
    {
        if (Pair* p = Find(a.GetHandle(), b.GetHandle())) return *p;
        Pair p;
        const bool swap = Less(b.GetHandle(), a.GetHandle());
        p.keyA = swap ? b.GetHandle() : a.GetHandle();
        p.keyB = swap ? a.GetHandle() : b.GetHandle();
        p.a = swap ? &b : &a;
        p.b = swap ? &a : &b;
        pairs_.push_back(p);
        return pairs_.back();
    }
    // info is seen from `from`; the pair keeps it seen from its a.
    static void SetInfo(Pair& p, ColliderT& from, const Collision& info)
    {
        p.info = info;
        if (p.keyA == from.GetHandle()) return;
        p.info.normal = -info.normal;
        p.info.relativeVelocity = -info.relativeVelocity;
    }

    std::vector<Pair> pairs_;
};

// Calls fn(behaviour) for every live behaviour on the collider's object and, when the collider
// belongs to a body on another object (a child collider), on that object too.
template <class Fn>
void ForEachContactListener(GameObject& object, GameObject* bodyObject, Fn&& fn)
{
    auto visit = [&fn](GameObject& o) {
        // By index: a hook may add components.
        for (size_t i = 0; i < o.Components().size(); ++i) {
            auto* b = o.Components()[i]->As<Behaviour>();
            if (b && b->IsActiveAndEnabled() && !b->IsDestroyed() && !o.IsDestroyed()) fn(*b);
        }
    };
    visit(object);
    if (bodyObject && bodyObject != &object) visit(*bodyObject);
}

// Turns a contact book's enters and exits into the behaviour hooks of one dimension: triggers
// hear the other collider, collisions a Collision seen from their own side. Both worlds use it
// with their own hooks and body type.
template <class ColliderT, class BodyT, void (Behaviour::*TriggerEnter)(Component&),
          void (Behaviour::*TriggerExit)(Component&),
          void (Behaviour::*CollisionEnter)(const Collision&),
          void (Behaviour::*CollisionExit)(const Collision&)>
struct BehaviourContactHooks
{
    using Pair = typename ContactBook<ColliderT>::Pair;

    void Enter(ColliderT& self, ColliderT& other, const Pair& p, bool selfIsA)
    {
        Send(self, other, p, selfIsA, TriggerEnter, CollisionEnter);
    }
    void Exit(ColliderT& self, ColliderT& other, const Pair& p, bool selfIsA)
    {
        Send(self, other, p, selfIsA, TriggerExit, CollisionExit);
    }

private:
    static GameObject* BodyObject(ColliderT& c)
    {
        BodyT* body = c.attachedRigidbody();
        return body ? &body->gameObject() : nullptr;
    }
    static void Send(ColliderT& self, ColliderT& other, const Pair& p, bool selfIsA,
                     void (Behaviour::*trigger)(Component&),
                     void (Behaviour::*collision)(const Collision&))
    {
        if (p.trigger) {
            ForEachContactListener(self.gameObject(), BodyObject(self),
                                   [&](Behaviour& b) { (b.*trigger)(other); });
            return;
        }
        const Collision c = ContactBook<ColliderT>::SeenFrom(p, self, other, selfIsA);
        ForEachContactListener(self.gameObject(), BodyObject(self),
                               [&](Behaviour& b) { (b.*collision)(c); });
    }
};

}  // namespace nr
