// The delegate slots both settings registries keep: weak links, filled
// first-empty-first, emptied in place so that a slot is reused.
#pragma once

#include <memory>
#include <vector>

#include "settings/ApplicationDefaultsProtocol.h"
#include "settings/WeakDefaultProtocolLink.h"

namespace Application::DelegateSlots {

inline void add(std::vector<WeakDefaultProtocolLink>& slots,
                const std::shared_ptr<ApplicationDefaultsProtocol>& delegate)
{
    if (slots.capacity() == 0) slots.reserve(20);
    for (WeakDefaultProtocolLink& slot : slots) {
        if (!slot.delegate()) {
            slot.setDelegate(delegate);
            return;
        }
    }
    slots.emplace_back(delegate);
}

inline void remove(std::vector<WeakDefaultProtocolLink>& slots, const ApplicationDefaultsProtocol* delegate)
{
    for (WeakDefaultProtocolLink& slot : slots) {
        if (slot.delegate().get() == delegate && delegate) {
            slot.setDelegate(nullptr);
            return;
        }
    }
}

inline void relay(const std::vector<WeakDefaultProtocolLink>& slots, const void* key, bool silent)
{
    // A snapshot: delegates added or removed by a delegate during the relay
    // do not change who hears this announcement.
    std::vector<std::shared_ptr<ApplicationDefaultsProtocol>> targets;
    targets.reserve(slots.size());
    for (const WeakDefaultProtocolLink& slot : slots) targets.push_back(slot.delegate());
    for (const auto& target : targets) {
        if (target) target->applicationDefaultChanged(key, silent);
    }
}

} // namespace Application::DelegateSlots
