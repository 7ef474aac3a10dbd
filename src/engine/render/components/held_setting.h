#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

/// A global render setting with one owner at a time, such as the shadow distance or the fog switch. The scene
/// provides its default (its SceneLighting); a component that changes it takes a hold, and wins while it holds:
/// the hold taken last decides, and letting go shows what stood below it again, which is the value the component
/// found unless that changed meanwhile. The value that decides is written into `target` at every change, so the
/// renderer reads a plain value.
template <class T>
class HeldSetting {
    struct State {
        T* target = nullptr;
        T base{};
        std::vector<std::pair<std::uint64_t, T>> holders;  ///< The latest last.
        std::uint64_t next = 1;
        void Write() const { *target = holders.empty() ? base : holders.back().second; }
    };

public:
    /// One component's hold. It ends with its owner; it outlives the setting harmlessly.
    class Hold {
    public:
        Hold() = default;
        Hold(Hold&& other) noexcept : state(std::move(other.state)), id(std::exchange(other.id, 0)) {}
        Hold& operator=(Hold&& other) noexcept {
            if (this != &other) {
                Release();
                state = std::move(other.state);
                id = std::exchange(other.id, 0);
            }
            return *this;
        }
        ~Hold() { Release(); }

        bool IsHolding() const { return id != 0 && !state.expired(); }
        /// Lets go; what stands below shows again.
        void Release() {
            if (const auto shared = state.lock(); shared && id != 0) {
                std::erase_if(shared->holders, [this](const auto& entry) { return entry.first == id; });
                shared->Write();
            }
            state.reset();
            id = 0;
        }

    private:
        friend class HeldSetting;
        std::weak_ptr<State> state;
        std::uint64_t id = 0;
    };

    explicit HeldSetting(T* target) : state(std::make_shared<State>()) {
        state->target = target;
        state->base = *target;
    }

    /// What the renderer draws with.
    T Value() const { return *state->target; }
    /// The scene's own value, which shows while nothing holds the setting.
    T Default() const { return state->base; }
    void SetDefault(T value) {
        state->base = value;
        state->Write();
    }
    /// Takes the setting with `value` through `hold`, on top of every other hold; a hold already taken keeps its
    /// place and changes its value.
    void Set(Hold& hold, T value) {
        if (!hold.IsHolding() || hold.state.lock() != state) {
            hold.Release();
            hold.state = state;
            hold.id = state->next++;
            state->holders.emplace_back(hold.id, value);
        } else {
            for (auto& entry : state->holders)
                if (entry.first == hold.id) entry.second = value;
        }
        state->Write();
    }
    bool IsHeld() const { return !state->holders.empty(); }

private:
    std::shared_ptr<State> state;
};

}  // namespace Engine
