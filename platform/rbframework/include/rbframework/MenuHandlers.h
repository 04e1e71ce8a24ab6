#pragma once
// Menu commands bound by menu item name. The application object, every window and
// every control carry a table of handlers; the menu dispatch offers a chosen item to
// the focused control, then its window, then the application, while the handlers
// answer false (true: handled, the dispatch stops).
//
// Names are matched without regard to case. Bind a window's handlers in its
// constructor; a binding lives as long as its owner. Binding a name again replaces
// the earlier handler.
#include <functional>
#include <vector>

#include "rbframework/Types.h"

namespace rb {

class RB_EXPORT MenuHandlers {
public:
    using Handler = std::function<bool()>;

    void Add(const String& itemName, Handler handler);
    void Remove(const String& itemName);
    bool Has(const String& itemName) const;
    // Runs the handler bound to `itemName` and returns its answer; false when none is
    // bound. Exceptions pass to the caller.
    bool Invoke(const String& itemName) const;

private:
    std::vector<std::pair<String, Handler>> handlers_;
};

} // namespace rb
