#pragma once
// Inside the framework only: the page layout a PrinterSetup holds, for the print
// dialog (PrintDialog.cpp), which prints with it and keeps what the user chose there.
#include <QPageLayout>

#include "rbframework/PrinterSetup.h"

namespace rb {

struct PrinterSetup::Layout {
    QPageLayout page;
};

namespace detail {

struct PrinterSetupAccess {
    static QPageLayout& Page(PrinterSetup& setup) { return setup.layout_->page; }
};

} // namespace detail

} // namespace rb
