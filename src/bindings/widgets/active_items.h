#pragma once

#include <functional>
#include <vector>

#include "engine/core/event.h"

namespace Morvane::Bindings {

/// Listens to the variable behind each item's `active` flag, where the flag has one, so that its owner follows
/// items that come and go. Replaces what `held` listened to before.
template <class Item>
void SubscribeActive(const std::vector<Item>& items, std::vector<Engine::Subscription>& held,
                     const std::function<void()>& changed) {
    held.clear();
    for (const Item& item : items) {
        if (item.active.HasValidVariable()) held.push_back(item.active.Variable->onChanged.Subscribe(changed));
    }
}

}  // namespace Morvane::Bindings
