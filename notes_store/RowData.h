#pragma once
// The payload a list hangs on each row that shows an item of the notes tree (the
// notes list of the main window, the notes list of the add-link sheet): how deep the
// row stands. myRowData adds the item itself. Lists write the fields directly and
// take a row's tag back with std::dynamic_pointer_cast<myRowData>.
#include "rbframework/Types.h"

class RowData {
public:
    virtual ~RowData() = default;

    // 0 for the items directly in the root folder; a folder row's children have that
    // row's Indent plus 1.
    rb::Int32 Indent = 0;
};
