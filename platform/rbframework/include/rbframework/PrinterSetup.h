#pragma once
// The framework's PrinterSetup: the page layout a program prints with, kept between
// runs as its setup string.
//
// On this platform the setup string is the serialized page layout: paper, orientation
// and margins, as one line of text
//     "PageLayout/1;paper=A4;w=595.28;h=841.89;orientation=portrait;margins=18,18,18,18"
// (sizes in points of 1/72 inch; the paper's width and height as the paper stands,
// before the orientation turns it). A string this framework did not write, or cannot
// read, gives the default layout: Letter where the locale measures in inches, else A4,
// upright, with margins of 18 points; so a stored string never stops a program.
//
// PageSetupDialog shows the desktop's page-setup dialog (Qt's) with the layout and,
// when the user confirms it, takes the layout chosen; the wait is RunLoop::RunUntil's.
#include <memory>

#include "rbframework/Types.h"

namespace rb {

class Window;
namespace detail {
struct PrinterSetupAccess;
}

class RB_EXPORT PrinterSetup {
public:
    // The default layout (see above).
    PrinterSetup();
    ~PrinterSetup();
    PrinterSetup(const PrinterSetup&) = delete;
    PrinterSetup& operator=(const PrinterSetup&) = delete;

    // The layout in the form above; setting a string that cannot be read puts the
    // default layout back.
    String SetupString() const;
    void SetSetupString(const String& setup);

    // Shows the page-setup dialog (application-modal; window-modal on `parent` when it
    // is shown) and waits for the answer. True when the user confirmed: the layout is
    // then the one chosen. False, with the layout unchanged, when the user cancelled, no
    // dialog can be shown (no windowed application) or the application has been told
    // to quit in the meantime.
    bool PageSetupDialog(Window* parent = nullptr);

    bool Landscape() const;
    // The page as turned by the orientation, in points: PageWidth × PageHeight. The
    // printable area inside the margins: Left, Top (from the page's top-left corner),
    // Width × Height.
    Int32 PageWidth() const;
    Int32 PageHeight() const;
    Int32 Left() const;
    Int32 Top() const;
    Int32 Width() const;
    Int32 Height() const;

    struct Layout;

private:
    friend struct detail::PrinterSetupAccess;
    std::unique_ptr<Layout> layout_;
};

// Test seam: answers the page-setup dialog that is open now, as the user does. Each
// answers false when no page-setup dialog is open.
namespace PrinterSetupTest {
RB_EXPORT bool DialogOpen();
// Turns the page to landscape (true) or portrait in the open dialog.
RB_EXPORT bool ChooseOrientation(bool landscape);
RB_EXPORT bool Confirm();
RB_EXPORT bool Cancel();
} // namespace PrinterSetupTest

} // namespace rb
