#pragma once
// Whether two pictures are of one size with every pixel alike.
#include "rbframework/Graphics.h"
#include "rbframework/Picture.h"

namespace testsupport {

inline bool SamePixels(const rb::Ref<rb::Picture>& a, const rb::Ref<rb::Picture>& b) {
    if (a->Width() != b->Width() || a->Height() != b->Height())
        return false;
    for (int y = 0; y < a->Height(); ++y)
        for (int x = 0; x < a->Width(); ++x)
            if (a->Graphics()->Pixel(x, y) != b->Graphics()->Pixel(x, y))
                return false;
    return true;
}

} // namespace testsupport
