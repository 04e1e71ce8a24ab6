// File > Print…: the note in the editor printed (here to PDF, as a user may choose in
// the print dialog) page after page with the saved page setup, each page's block 15
// points inside the printable area; an empty editor beeps; a cancelled dialog prints
// nothing.
#include <cmath>

#include <gtest/gtest.h>

#include "main_window/MainWindowFixture.h"
#include "main_window/WindowMenus.h"
#include "rbframework/PrintDialog.h"
#include "support/PdfPages.h"

namespace {

using mainwindowtest::MainWindowTest;
using Kind = testsupport::RecordingDialogService::Kind;
using testsupport::PathExists;

constexpr double kMargin = 18;     // the page setup's margins
constexpr double kBlockInset = 15; // the printout's own, inside them

class PrintTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        previous =
            rb::PrintDialogTest::InstallAnswer([this](const rb::PrintDialogTest::Request& r) {
                requests.push_back(r);
                return answer;
            });
    }
    void TearDown() override {
        rb::PrintDialogTest::InstallAnswer(previous);
        MainWindowTest::TearDown();
    }
    // A disk notes folder with Long.txt (`lines` numbered lines) and Empty.txt, the
    // note `selected` shown in the editor.
    void StartWith(int lines, const rb::String& selected) {
        std::string body;
        for (int i = 1; i <= lines; ++i)
            body += "Line" + std::to_string(i) + "\n";
        temp.WriteFile("My Notes/Long.txt", body);
        temp.WriteFile("My Notes/Empty.txt", "");
        RememberFolder("My Notes");
        Start();
        List().SetListIndex(RowOf(selected));
    }
    bool ChoosePrint() {
        return mainwindowtest::WindowMenus(*window).Choose("FileMenu", "MENUFilePrint");
    }

    rb::PrintDialogTest::Answer previous;
    std::vector<rb::PrintDialogTest::Request> requests;
    rb::String answer;
};

TEST_F(PrintTest, ALongNotePrintsPageAfterPageInsideTheMargins) {
    constexpr int kLines = 150;
    StartWith(kLines, "Long.txt");
    answer = temp.PathOf("note.pdf");
    ASSERT_TRUE(ChoosePrint());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Parent, nullptr) << "no parent window";

    const testsupport::PdfDocument pdf = testsupport::ReadPdf(answer);
    ASSERT_EQ(pdf.error, "");
    ASSERT_GE(pdf.pages.size(), 2u);
    int next = 1;
    for (std::size_t p = 0; p < pdf.pages.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        const testsupport::PdfPage& page = pdf.pages[p];
        ASSERT_FALSE(page.words.empty());
        // The lines continue from page to page, none left out or repeated.
        for (const testsupport::PdfWord& word : page.words)
            EXPECT_EQ(word.text, "Line" + std::to_string(next++));
        EXPECT_NEAR(page.words.front().xMin, kMargin + kBlockInset, 1.5);
        EXPECT_NEAR(page.words.front().yMin, kMargin + kBlockInset, 3.0);
        EXPECT_LE(page.words.back().yMax, page.height - kMargin - kBlockInset + 0.5);
    }
    EXPECT_EQ(next, kLines + 1);
}

TEST_F(PrintTest, TheSavedPageSetupIsUsedAndKept) {
    StartWith(3, "Long.txt");
    app.pageSetupSettings =
        "PageLayout/1;paper=A4;w=595.28;h=841.89;orientation=landscape;margins=18,18,18,18";
    const rb::String saved = app.pageSetupSettings;
    answer = temp.PathOf("wide.pdf");
    ASSERT_TRUE(ChoosePrint());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].SetupString.find("orientation=landscape"), rb::String::npos);
    const testsupport::PdfDocument pdf = testsupport::ReadPdf(answer);
    ASSERT_EQ(pdf.pages.size(), 1u);
    EXPECT_GT(pdf.pages[0].width, pdf.pages[0].height);
    EXPECT_EQ(pdf.pages[0].text.find("Line1\nLine2\nLine3"), 0u);
    EXPECT_EQ(app.pageSetupSettings, saved);
}

TEST_F(PrintTest, AnEmptyNoteBeepsAndACancelledDialogPrintsNothing) {
    StartWith(3, "Empty.txt");
    EXPECT_TRUE(mainwindowtest::WindowMenus(*window).Enabled("FileMenu", "MENUFilePrint"));
    window->PrintNote();
    EXPECT_EQ(dialogs.Count(Kind::Beep), 1u);
    EXPECT_TRUE(requests.empty()) << "no dialog";

    List().SetListIndex(RowOf("Long.txt"));
    answer = ""; // Cancel
    ASSERT_TRUE(ChoosePrint());
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_EQ(dialogs.Count(Kind::Beep), 1u);
    EXPECT_TRUE(dialogs.Messages().empty());
}

} // namespace
