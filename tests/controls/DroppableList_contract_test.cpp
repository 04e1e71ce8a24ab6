// The program's own list boxes keep the framework lists' contract (ListContract.h):
// the gradient list, the base list box with its filtered Change, the big icon list and
// the droppable list.
#include <gtest/gtest.h>

#include "controls/BigIconList.h"
#include "controls/DroppableList.h"
#include "platform/rbframework/ListContract.h"

namespace {

using listcontract::ListContract;
using listcontract::ListKind;
using listcontract::ListKindOf;

const ListKind kKinds[] = {
    ListKindOf<FSGradientListbox>("FSGradientListbox", listcontract::ChooseByClick),
    // BaseListBox and its subclasses clear their rows without a Change.
    ListKindOf<BaseListBox>("BaseListBox", listcontract::ChooseByClick, false),
    ListKindOf<BigIconList>("BigIconList", listcontract::ChooseByClick, false),
    ListKindOf<DroppableList>("DroppableList", listcontract::ChooseByClick, false),
};

INSTANTIATE_TEST_SUITE_P(Controls, ListContract, ::testing::ValuesIn(kKinds),
                         listcontract::KindName);

} // namespace
