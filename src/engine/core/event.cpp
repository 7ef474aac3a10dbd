#include "engine/core/event.h"

#include <atomic>

#include "engine/core/error.h"

namespace Engine {

namespace {
std::atomic<int> liveSubscriptions = 0;
}

namespace Detail {

/// Listeners are held weakly, by their subscriptions, so that leaving frees a listener and what it captured at
/// once; the dead places are swept when nobody is raising. Detached listeners are held here.
struct Listeners::List {
    std::vector<std::weak_ptr<Listener>> entries;
    std::vector<std::shared_ptr<Listener>> kept;
    int raising = 0;
    std::uint64_t clearings = 0;  ///< A raise that sees this change stops: what is left was added after it.
    std::size_t sweepAt = 8;

    void Sweep() {
        std::erase_if(entries, [](const std::weak_ptr<Listener>& entry) {
            const auto listener = entry.lock();
            return !listener || !listener->listening;
        });
        std::erase_if(kept, [](const std::shared_ptr<Listener>& listener) { return !listener->listening; });
        sweepAt = std::max<std::size_t>(8, entries.size() * 2);
    }
};

void Listeners::Add(std::shared_ptr<Listener> listener) {
    if (!list) list = std::make_shared<List>();
    if (list->raising == 0 && list->entries.size() >= list->sweepAt) list->Sweep();
    listener->list = list;
    list->entries.emplace_back(listener);
}

void Listeners::Clear() {
    if (!list) return;
    for (const auto& entry : list->entries) {
        if (const auto listener = entry.lock()) listener->listening = false;
    }
    ++list->clearings;
    list->entries.clear();
    // Destroying a kept listener may run code that reaches this event again.
    auto kept = std::move(list->kept);
    list->kept.clear();
    for (const auto& listener : kept) listener->listening = false;
}

bool Listeners::Any() const {
    if (!list) return false;
    for (const auto& entry : list->entries) {
        const auto listener = entry.lock();
        if (listener && listener->listening) return true;
    }
    return false;
}

void Listeners::CallEach(void (*call)(Listener&, void* context), void* context) const {
    // The copy keeps the list alive if a listener destroys the event.
    const std::shared_ptr<List> held = list;
    const std::uint64_t clearings = held->clearings;
    const std::size_t count = held->entries.size();
    bool sawDead = false;
    ++held->raising;
    for (std::size_t i = 0; i < count && i < held->entries.size() && held->clearings == clearings; ++i) {
        const std::shared_ptr<Listener> listener = held->entries[i].lock();
        if (!listener || !listener->listening) {
            sawDead = true;
            continue;
        }
        try {
            call(*listener, context);
        } catch (...) {
            LogFailure("A listener failed");
        }
    }
    if (--held->raising == 0 && sawDead) held->Sweep();
}

}  // namespace Detail

Subscription::Subscription(std::shared_ptr<Detail::Listener> subscribed) : listener(std::move(subscribed)) {
    if (listener) ++liveSubscriptions;
}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        Reset();
        listener = std::move(other.listener);
    }
    return *this;
}

void Subscription::Reset() {
    if (!listener) return;
    listener->listening = false;
    listener.reset();
    --liveSubscriptions;
}

void Subscription::Detach() {
    if (!listener) return;
    if (auto list = std::static_pointer_cast<Detail::Listeners::List>(listener->list.lock())) {
        list->kept.push_back(listener);
    }
    listener.reset();
    --liveSubscriptions;
}

int Subscription::LiveCount() {
    return liveSubscriptions;
}

}  // namespace Engine
