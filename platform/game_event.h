#pragma once
// The game event bus: a GameEvent carries one name; publishing calls every listener that is
// registered at that moment, in registration order, before Publish returns.
// A listener added during a delivery hears the next event, not this one; a listener removed
// during a delivery is not called any more, and no other listener is skipped because of it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace nr {

struct GameEvent
{
    std::string EventName;
};

class GameEventBus
{
public:
    using Listener = std::function<void(const GameEvent&)>;
    using ListenerId = uint32_t;

    static GameEventBus& Instance();

    ListenerId Subscribe(Listener listener);
    void Unsubscribe(ListenerId id);
    void Publish(const GameEvent& event);
    void Publish(std::string eventName) { Publish(GameEvent{std::move(eventName)}); }
    size_t ListenerCount() const;

private:
    struct Entry
    {
        ListenerId id;
        Listener fn;
        bool removed;
    };
    void Compact();

    std::vector<Entry> listeners_;
    ListenerId nextId_ = 1;
    int deliveryDepth_ = 0;
};

// Registers on enable and unregisters on disable when held by a behaviour:
//   void OnEnable() override { _events.Listen([this](const GameEvent& e) { ... }); }
//   void OnDisable() override { _events.Stop(); }
class GameEventSubscription
{
public:
    GameEventSubscription() = default;
    ~GameEventSubscription() { Stop(); }
    GameEventSubscription(const GameEventSubscription&) = delete;
    GameEventSubscription& operator=(const GameEventSubscription&) = delete;

    void Listen(GameEventBus::Listener listener);
    void Stop();
    bool IsListening() const { return id_ != 0; }

private:
    GameEventBus::ListenerId id_ = 0;
};

}  // namespace nr
