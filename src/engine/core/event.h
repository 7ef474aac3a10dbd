#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace Engine {

namespace Detail {

struct Listener {
    virtual ~Listener() = default;
    bool listening = true;
    std::weak_ptr<void> list;  ///< The event's list, which keeps the listener once it is detached.
};

/// The part of an Event that does not depend on its arguments.
class Listeners {
public:
    Listeners() = default;
    Listeners(const Listeners&) {}
    Listeners& operator=(const Listeners&) { return *this; }
    ~Listeners() { Clear(); }

    void Add(std::shared_ptr<Listener> listener);
    void Clear();
    bool Any() const;
    void CallEach(void (*call)(Listener&, void* context), void* context) const;
    bool NeverUsed() const { return !list; }

    struct List;

private:
    std::shared_ptr<List> list;
};

}  // namespace Detail

/// Keeps a listener subscribed. The listener leaves when this ends, is reset or is assigned another.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::shared_ptr<Detail::Listener> subscribed);
    Subscription(Subscription&&) noexcept = default;
    Subscription& operator=(Subscription&& other) noexcept;
    ~Subscription() { Reset(); }

    void Reset();
    /// Lets the listener stay for as long as the event lives. For listeners that capture nothing shorter-lived.
    void Detach();
    explicit operator bool() const { return listener && listener->listening; }

    /// How many subscriptions are held in this process.
    static int LiveCount();

private:
    std::shared_ptr<Detail::Listener> listener;
};

/// An event for code to listen to, on the main thread.
///
/// Listeners run in the order they subscribed. They may raise the event again, subscribe (counting from the next
/// raise), unsubscribe, or destroy the event. One that throws is logged and the others still run. Raising
/// allocates nothing. A copy of an event has no listeners.
template <class... Args>
class Event {
public:
    /// `listener` takes either all of the event's arguments or none.
    template <class F>
    Subscription Subscribe(F listener) const {
        auto entry = std::make_shared<Entry>();
        if constexpr (std::is_invocable_v<F&, Args...>) {
            entry->call = std::move(listener);
        } else {
            entry->call = [listener = std::move(listener)](Args...) mutable { listener(); };
        }
        listeners.Add(entry);
        return Subscription(std::move(entry));
    }

    void Raise(Args... args) const {
        if (listeners.NeverUsed()) return;
        auto call = [&](Detail::Listener& entry) { static_cast<Entry&>(entry).call(args...); };
        listeners.CallEach([](Detail::Listener& entry, void* f) { (*static_cast<decltype(call)*>(f))(entry); }, &call);
    }

    bool HasListeners() const { return listeners.Any(); }
    void ClearListeners() { listeners.Clear(); }

private:
    struct Entry : Detail::Listener {
        std::function<void(Args...)> call;
    };

    mutable Detail::Listeners listeners;
};

/// Runs a function when the scope is left, however that happens; also when a routine is stopped.
template <class F>
class [[nodiscard]] ScopeGuard {
public:
    explicit ScopeGuard(F action) : atExit(std::move(action)) {}
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;
    ~ScopeGuard() { atExit(); }

private:
    F atExit;
};

}  // namespace Engine
