/*
 * Keeps menu item names paired with handlers in an ordered vector, comparing names with
 * TextEquals. Add never adds a second entry for a name already present; it replaces that entry's
 * handler in place and keeps its position. Has and Invoke look up the first matching entry, and
 * Invoke returns that handler's result.
 */
#include "rbframework/MenuHandlers.h"

#include <algorithm>

#include "rbframework/Text.h"

namespace rb {

void MenuHandlers::Add(const String& itemName, Handler handler) {
    for (auto& entry : handlers_) {
        if (TextEquals(entry.first, itemName)) {
            entry.second = std::move(handler);
            return;
        }
    }
    handlers_.emplace_back(itemName, std::move(handler));
}

void MenuHandlers::Remove(const String& itemName) {
    handlers_.erase(
        std::remove_if(handlers_.begin(), handlers_.end(),
                       [&](const auto& entry) { return TextEquals(entry.first, itemName); }),
        handlers_.end());
}

bool MenuHandlers::Has(const String& itemName) const {
    return std::any_of(handlers_.begin(), handlers_.end(),
                       [&](const auto& entry) { return TextEquals(entry.first, itemName); });
}

bool MenuHandlers::Invoke(const String& itemName) const {
    for (const auto& entry : handlers_) {
        if (TextEquals(entry.first, itemName)) {
            // A copy: the handler may rebind or remove itself.
            const Handler handler = entry.second;
            // An empty handler counts as unhandled, as does a name with no entry at all.
            return handler ? handler() : false;
        }
    }
    return false;
}

} // namespace rb
