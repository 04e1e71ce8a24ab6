#pragma once
// The receiver of a deferred call (NotifyTimer.h): the note editor, the main window
// and its notes list implement it. Nothing but NotifyTimer calls it.
#include "rbframework/Variant.h"

class NotificableInterface {
public:
    virtual ~NotificableInterface() = default;
    // The timer fired; `parameter` is the value the timer was made with, unchanged.
    virtual void Notified(const rb::Variant& parameter) = 0;
};
