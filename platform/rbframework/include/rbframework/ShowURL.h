#pragma once
// The framework's ShowURL: opens a web address in the user's web browser (any address
// the desktop knows how to open). Returns at once; a failure is not reported.
#include <functional>

#include "rbframework/Types.h"

namespace rb {

RB_EXPORT void ShowURL(const String& url);

// Test seam: receives the addresses ShowURL opens in place of the desktop (an empty
// function puts the desktop back). Returns the opener it replaces.
using URLOpener = std::function<void(const String& url)>;
RB_EXPORT URLOpener InstallURLOpener(URLOpener opener);

} // namespace rb
