/*
 * Checks that a bare rethrow keeps the exception's object, its concrete class and its message.
 */
#include <gtest/gtest.h>

#include "rbframework/Exceptions.h"

namespace {

TEST(Exceptions, ReraiseKeepsTheSameObjectAndClass) {
    const rb::RuntimeException* first = nullptr;
    try {
        try {
            throw rb::RegExSearchPatternException("bad pattern");
        } catch (rb::RuntimeException& e) {
            first = &e;
            // A bare throw passes on the caught object itself, not a copy sliced to
            // RuntimeException.
            throw;
        }
    } catch (rb::RegExException& e) {
        EXPECT_EQ(&e, first);
        EXPECT_NE(dynamic_cast<rb::RegExSearchPatternException*>(&e), nullptr);
        EXPECT_EQ(e.Message(), "bad pattern");
    }
}

} // namespace
