/*
 * Delivers named events through one bus shared by the whole program, and lets a subscription
 * object hold one registration. Unsubscribe() marks an entry, and Compact() erases marked entries
 * once no delivery is running, so the indices used by a running Publish() stay valid. Ids start at
 * 1, which leaves 0 to mean "not listening".
 */
#include "platform/game_event.h"

#include <algorithm>

namespace nr {

GameEventBus& GameEventBus::Instance()
{
    static GameEventBus bus;
    return bus;
}

GameEventBus::ListenerId GameEventBus::Subscribe(Listener listener)
{
    listeners_.push_back({nextId_, std::move(listener), false});
    return nextId_++;
}

void GameEventBus::Unsubscribe(ListenerId id)
{
    for (Entry& e : listeners_)
        if (e.id == id) e.removed = true;
    if (deliveryDepth_ == 0) Compact();
}

void GameEventBus::Publish(const GameEvent& event)
{
    const size_t count = listeners_.size();  // the listeners registered at this moment
    ++deliveryDepth_;
    for (size_t i = 0; i < count; ++i) {
        if (listeners_[i].removed) continue;
        // Copy: the listener may subscribe others, which can move the vector's storage.
        Listener fn = listeners_[i].fn;
        fn(event);
    }
    // A listener may publish again. The inner call then brings the depth from 2 to 1 and leaves
    // the erasing to the outer one.
    if (--deliveryDepth_ == 0) Compact();
}

size_t GameEventBus::ListenerCount() const
{
    return static_cast<size_t>(std::count_if(listeners_.begin(), listeners_.end(),
                                             [](const Entry& e) { return !e.removed; }));
}

void GameEventBus::Compact()
{
    std::erase_if(listeners_, [](const Entry& e) { return e.removed; });
}

void GameEventSubscription::Listen(GameEventBus::Listener listener)
{
    // Drops an earlier registration first; otherwise its id would be overwritten and it could not
    // be removed.
    Stop();
    id_ = GameEventBus::Instance().Subscribe(std::move(listener));
}

void GameEventSubscription::Stop()
{
    if (id_ == 0) return;
    GameEventBus::Instance().Unsubscribe(id_);
    id_ = 0;
}

}  // namespace nr
