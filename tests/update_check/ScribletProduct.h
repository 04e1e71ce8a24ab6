#pragma once
// The product values the application's own checker sends (myVersionCheck), for the
// checkers that tests make without the application.
#include "update_check/VersionCheckClass.h"

namespace testsupport {

inline void SetScribletProduct(VersionCheckClass& check) {
    check.productName = "Scriblet";
    check.productVersion = "200";
    check.productLocalization = "English";
    check.productTag = "Scriblet";
}

} // namespace testsupport
