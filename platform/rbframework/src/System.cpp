/*
 * Answers Gestalt queries through an installed responder when one is set, else answers only "sysv"
 * with a fixed value; InstallGestaltResponder swaps responders, returning the previous one.
 */
#include "rbframework/System.h"

namespace rb::System {

namespace {

GestaltResponder& Responder() {
    static GestaltResponder responder;
    return responder;
}

} // namespace

bool Gestalt(std::string_view selector, Int32& result) {
    if (const auto& r = Responder())
        return r(selector, result);
    if (selector == "sysv") {
        result = kStandInSystemVersion;
        return true;
    }
    return false;
}

GestaltResponder InstallGestaltResponder(GestaltResponder responder) {
    std::swap(Responder(), responder);
    return responder;
}

} // namespace rb::System
