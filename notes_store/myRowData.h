#pragma once
// A row payload with the tree item the row shows (see RowData). It holds the item
// strongly, so a row keeps its item alive after the scan that made it has been
// replaced; a row whose file has been deleted keeps its item until the list rebuilds.
#include "notes_store/RowData.h"
#include "notes_store/ScribletInterface.h"

class myRowData : public RowData {
public:
    // The folder node or note of the row; nullptr in a new payload.
    rb::Ref<ScribletInterface> iPodNote;
};
