// Printing: the print dialog answering a printer's Graphics (through the installed
// answer and through the desktop's dialog answered as a user does), and styled text
// laid out and drawn a block at a time, page after page. What was printed is read
// back from the PDF file: pages, their text and words, fonts, and the pixels of a
// page.
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rbframework/Exceptions.h"
#include "rbframework/Graphics.h"
#include "rbframework/Picture.h"
#include "rbframework/PrintDialog.h"
#include "rbframework/PrinterSetup.h"
#include "rbframework/StyledTextPrinter.h"
#include "support/DialogAnswer.h"
#include "support/HookGuard.h"
#include "support/HostWindow.h"
#include "support/PdfPages.h"
#include "support/RecordingDialogService.h"
#include "support/RunLoopPump.h"
#include "support/TempFolder.h"

namespace {

using rb::Ref;
using testsupport::PdfDocument;
using testsupport::PdfWord;
namespace dialog = rb::PrintDialogTest;

// Letter, upright, margins left/right 36 and top/bottom 18: a printable area of
// 540 × 756 points from (36, 18).
const rb::String kLetter =
    "PageLayout/1;paper=Letter;w=612;h=792;orientation=portrait;margins=36,18,36,18";
constexpr double kLeft = 36, kTop = 18;
// The page margin the note printout keeps inside the printable area.
constexpr int kMargin = 15;
// PDF positions against the layout's: fonts' side bearings and rounding.
constexpr double kSlack = 2;

rb::StyleRun Styled(const rb::String& text, const rb::String& font = "DejaVu Sans",
                    rb::Int32 size = 12) {
    rb::StyleRun run;
    run.Text = text;
    run.Font = font;
    run.Size = size;
    return run;
}

rb::StyledText Text(std::vector<rb::StyleRun> runs) {
    rb::StyledText text;
    text.Runs = std::move(runs);
    return text;
}

// Prints `text` as a note is printed: one block a page at (15, 15), the printable
// area less 15 on every side. Returns the number of blocks drawn.
int PrintPages(const rb::StyledText& text, const Ref<rb::Graphics>& g) {
    rb::StyledTextPrinter printer(text, g, g->Width() - 2 * kMargin);
    printer.DrawBlock(kMargin, kMargin, g->Height() - 2 * kMargin);
    int blocks = 1;
    while (!printer.EndOfFile() && blocks < 1000) {
        g->NextPage();
        printer.DrawBlock(kMargin, kMargin, g->Height() - 2 * kMargin);
        ++blocks;
    }
    return blocks;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

const PdfWord* FindWord(const testsupport::PdfPage& page, const std::string& text) {
    for (const PdfWord& word : page.words)
        if (word.text == text)
            return &word;
    return nullptr;
}

bool HasFont(const PdfDocument& doc, const std::string& name) {
    return std::any_of(doc.fonts.begin(), doc.fonts.end(), [&](const std::string& font) {
        const std::size_t plus = font.find('+');
        return font.substr(plus == std::string::npos ? 0 : plus + 1) == name;
    });
}

class Printing : public testsupport::TempFolderTest {
protected:
    void SetUp() override { testsupport::EnsureEventLoop(); }
    void TearDown() override { testsupport::CloseOpenWindows(); }

    // Every print dialog answered with `pdf` ("" cancels); the requests are recorded.
    void AnswerWith(const std::string& pdf) {
        answer_.emplace(dialog::InstallAnswer, [this, pdf](const dialog::Request& request) {
            requests.push_back(request);
            return pdf;
        });
    }

    std::vector<dialog::Request> requests;
    testsupport::RecordingDialogService dialogs;

private:
    std::optional<testsupport::HookGuard> answer_;
};

// --- The print dialog ---------------------------------------------------------------

TEST_F(Printing, TheInstalledAnswerPrintsEachPageToThePdfFile) {
    const std::string pdf = temp.PathOf("pages.pdf");
    AnswerWith(pdf);
    rb::PrinterSetup setup;
    setup.SetSetupString(kLetter);
    testsupport::EventLog log;
    auto parent = rb::New<testsupport::HostWindow>(log);

    Ref<rb::Graphics> g = rb::OpenPrinterDialog(setup, parent.get());
    ASSERT_TRUE(g);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].SetupString, kLetter);
    EXPECT_EQ(requests[0].Parent, parent.get());
    // The printable area, in points.
    EXPECT_EQ(g->Width(), 540);
    EXPECT_EQ(g->Height(), 756);

    g->SetTextFont("DejaVu Sans");
    g->SetTextSize(12);
    g->DrawString("alpha", 0, 20);
    g->NextPage();
    g->DrawString("second", 100, 200);
    g->NextPage();
    g->DrawString("gamma", 0, 20);
    g = nullptr; // the document ends with its Graphics

    const PdfDocument doc = testsupport::ReadPdf(pdf);
    ASSERT_EQ(doc.error, "");
    ASSERT_EQ(doc.pages.size(), 3u);
    const char* texts[] = {"alpha", "second", "gamma"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Lines(doc.pages[i].text), std::vector<std::string>{texts[i]}) << "page " << i + 1;
        EXPECT_DOUBLE_EQ(doc.pages[i].width, 612);
        EXPECT_DOUBLE_EQ(doc.pages[i].height, 792);
    }
    // Coordinates start at the printable area's corner.
    const PdfWord* second = FindWord(doc.pages[1], "second");
    ASSERT_TRUE(second);
    EXPECT_NEAR(second->xMin, kLeft + 100, kSlack);
    EXPECT_LT(second->yMin, kTop + 200);
    EXPECT_GT(second->yMax, kTop + 200);
    EXPECT_EQ(dialogs.Records().size(), 0u);
}

TEST_F(Printing, ACancelledDialogGivesNoPrinterAndNoFile) {
    AnswerWith("");
    rb::PrinterSetup setup;
    EXPECT_FALSE(rb::OpenPrinterDialog(setup));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Parent, nullptr);
    EXPECT_EQ(requests[0].SetupString, rb::PrinterSetup().SetupString());
    EXPECT_EQ(dialogs.Records().size(), 0u);
}

TEST_F(Printing, APrinterThatCannotBeOpenedIsReportedNotTakenForACancel) {
    const std::string pdf = temp.PathOf("no such folder/out.pdf");
    AnswerWith(pdf);
    rb::PrinterSetup setup;
    EXPECT_FALSE(rb::OpenPrinterDialog(setup));
    ASSERT_EQ(dialogs.Count(testsupport::RecordingDialogService::Kind::MsgBox), 1u);
    EXPECT_EQ(dialogs.Last(testsupport::RecordingDialogService::Kind::MsgBox).message,
              "The document could not be printed to the file “" + pdf + "”.");
    EXPECT_FALSE(testsupport::PathExists(pdf));
}

TEST_F(Printing, TheDesktopDialogIsAnsweredAsAUserDoes) {
    EXPECT_FALSE(dialog::DialogOpen());
    EXPECT_FALSE(dialog::PrintToFile(temp.PathOf("x.pdf")));
    EXPECT_FALSE(dialog::Cancel());
    testsupport::EventLog log;
    auto parent = rb::New<testsupport::HostWindow>(log);
    parent->SetTitle("Notes");
    parent->Show();
    rb::PrinterSetup setup;
    setup.SetSetupString(kLetter);

    std::string parentTitle = "(not asked)";
    {
        testsupport::DialogAnswer answer(dialog::DialogOpen, [&] {
            parentTitle = dialog::DialogParentTitle();
            EXPECT_TRUE(dialog::Cancel());
        });
        EXPECT_FALSE(rb::OpenPrinterDialog(setup, parent.get()));
    }
    EXPECT_EQ(parentTitle, "Notes");
    EXPECT_FALSE(dialog::DialogOpen());
    EXPECT_EQ(setup.SetupString(), kLetter);

    const std::string pdf = temp.PathOf("chosen.pdf");
    {
        testsupport::DialogAnswer answer(dialog::DialogOpen, [&] {
            parentTitle = dialog::DialogParentTitle();
            EXPECT_TRUE(dialog::PrintToFile(pdf));
        });
        Ref<rb::Graphics> g = rb::OpenPrinterDialog(setup);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->Width(), 540);
        EXPECT_EQ(g->Height(), 756);
        g->DrawString("chosen", 0, 20);
    }
    EXPECT_EQ(parentTitle, ""); // no parent: application-modal
    const PdfDocument doc = testsupport::ReadPdf(pdf);
    ASSERT_EQ(doc.error, "");
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_EQ(Lines(doc.pages[0].text), std::vector<std::string>{"chosen"});
    EXPECT_DOUBLE_EQ(doc.pages[0].width, 612);
    EXPECT_EQ(setup.SetupString(), kLetter);
}

// --- Styled text, page after page -----------------------------------------------------

TEST_F(Printing, ALongTextGoesOnPageAfterPageEachLineOnceWithinTheBlocks) {
    const std::string pdf = temp.PathOf("long.pdf");
    AnswerWith(pdf);
    std::string body;
    std::vector<std::string> expected;
    for (int i = 1; i <= 150; ++i) {
        expected.push_back("Line " + std::to_string(i));
        body += expected.back() + "\r";
    }
    body.pop_back();
    rb::PrinterSetup setup;
    setup.SetSetupString(kLetter);
    int blocks = 0;
    {
        Ref<rb::Graphics> g = rb::OpenPrinterDialog(setup);
        ASSERT_TRUE(g);
        blocks = PrintPages(Text({Styled(body)}), g);
    }

    const PdfDocument doc = testsupport::ReadPdf(pdf);
    ASSERT_EQ(doc.error, "");
    ASSERT_GE(doc.pages.size(), 3u);
    EXPECT_EQ(static_cast<int>(doc.pages.size()), blocks);
    std::vector<std::string> printed;
    std::size_t firstPageLines = 0;
    for (std::size_t p = 0; p < doc.pages.size(); ++p) {
        const auto& page = doc.pages[p];
        const std::vector<std::string> lines = Lines(page.text);
        printed.insert(printed.end(), lines.begin(), lines.end());
        if (p == 0) {
            firstPageLines = lines.size();
        } else if (p + 1 < doc.pages.size()) {
            EXPECT_EQ(lines.size(), firstPageLines)
                << "page " << p + 1 << " is as full as the first";
        }
        // Every word inside the block: 15 points in from the printable area.
        for (const PdfWord& word : page.words) {
            EXPECT_GE(word.xMin, kLeft + kMargin - kSlack) << word.text;
            EXPECT_GE(word.yMin, kTop + kMargin - kSlack) << word.text;
            EXPECT_LE(word.yMax, kTop + 756 - kMargin + kSlack) << word.text;
        }
        ASSERT_FALSE(page.words.empty());
        EXPECT_NEAR(page.words.front().xMin, kLeft + kMargin, kSlack) << "page " << p + 1;
        EXPECT_NEAR(page.words.front().yMin, kTop + kMargin, 3) << "page " << p + 1;
    }
    EXPECT_EQ(printed, expected);
    // A full page leaves less than a line free at its bottom.
    const auto& full = doc.pages[0].words;
    const double lineHeight = full[2].yMin - full[0].yMin; // "Line 1", "Line 2" are two words each
    EXPECT_GT(full.back().yMax + lineHeight, kTop + 756 - kMargin);
}

TEST_F(Printing, FontsSizesAndUnderlinesArePrintedAsStyled) {
    const std::string pdf = temp.PathOf("styles.pdf");
    AnswerWith(pdf);
    rb::StyleRun bold = Styled(" Heavy");
    bold.Bold = true;
    rb::StyleRun under = Styled(" Under");
    under.Underline = true;
    rb::StyleRun italic = Styled(" Slanted", "DejaVu Serif");
    italic.Italic = true;
    const rb::StyledText text = Text({Styled("Plain"), Styled(" Big", "DejaVu Sans", 24),
                                      Styled(" Mono", "DejaVu Sans Mono"), bold, under, italic});
    rb::PrinterSetup setup;
    setup.SetSetupString(kLetter);
    {
        Ref<rb::Graphics> g = rb::OpenPrinterDialog(setup);
        ASSERT_TRUE(g);
        EXPECT_EQ(PrintPages(text, g), 1);
    }

    const PdfDocument doc = testsupport::ReadPdf(pdf);
    ASSERT_EQ(doc.error, "");
    ASSERT_EQ(doc.pages.size(), 1u);
    std::vector<std::string> words;
    for (const PdfWord& word : doc.pages[0].words)
        words.push_back(word.text);
    EXPECT_EQ(words,
              (std::vector<std::string>{"Plain", "Big", "Mono", "Heavy", "Under", "Slanted"}));
    for (const char* font :
         {"DejaVuSans", "DejaVuSansMono", "DejaVuSans-Bold", "DejaVuSerif-Italic"})
        EXPECT_TRUE(HasFont(doc, font))
            << font << " (scripts/deps.sh installs fonts-dejavu-core and fonts-dejavu-extra)";
    const PdfWord* plain = FindWord(doc.pages[0], "Plain");
    const PdfWord* big = FindWord(doc.pages[0], "Big");
    const PdfWord* underlined = FindWord(doc.pages[0], "Under");
    ASSERT_TRUE(plain && big && underlined);
    EXPECT_NEAR((big->yMax - big->yMin) / (plain->yMax - plain->yMin), 2.0, 0.1);
    // One line: the words share a baseline, so the small ones sit low beside the big.
    EXPECT_GT(plain->yMin, big->yMin);

    // Underline: a dark row under the underlined word, none under the plain one.
    constexpr int kDpi = 144;
    const testsupport::GrayImage page = testsupport::RenderPdfPage(pdf, 1, kDpi);
    ASSERT_GT(page.width, 0);
    auto darkRowBelow = [&](const PdfWord& word) {
        const double scale = kDpi / 72.0;
        const int left = static_cast<int>(std::ceil(word.xMin * scale)) + 2;
        const int right = static_cast<int>(word.xMax * scale) - 2;
        const int baselineArea =
            static_cast<int>((word.yMin + (word.yMax - word.yMin) * 0.7) * scale);
        for (int y = baselineArea; y <= static_cast<int>(word.yMax * scale) + 2; ++y) {
            int dark = 0;
            for (int x = left; x <= right; ++x)
                dark += page.At(x, y) < 160;
            if (dark == right - left + 1)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(darkRowBelow(*underlined));
    EXPECT_FALSE(darkRowBelow(*plain));
    EXPECT_FALSE(darkRowBelow(*big));
}

TEST_F(Printing, LinesWrapToTheWidthAndEveryLineEndStartsALine) {
    const std::string pdf = temp.PathOf("wrap.pdf");
    AnswerWith(pdf);
    std::string words;
    for (int i = 0; i < 60; ++i)
        words += "word" + std::to_string(i) + " ";
    // "\r", "\n", "\r\n" each end a line, also a "\r\n" split between two runs; an
    // empty line keeps its place.
    const rb::StyledText text =
        Text({Styled("mac\runix\nwindows\r\nsplit\r"), Styled("\nafter\r\rgap\r" + words)});
    rb::PrinterSetup setup;
    setup.SetSetupString(kLetter);
    constexpr int kWidth = 200;
    {
        Ref<rb::Graphics> g = rb::OpenPrinterDialog(setup);
        ASSERT_TRUE(g);
        rb::StyledTextPrinter printer(text, g, kWidth);
        EXPECT_EQ(printer.Width(), kWidth);
        printer.DrawBlock(0, 0, g->Height());
        EXPECT_TRUE(printer.EndOfFile());
    }

    const PdfDocument doc = testsupport::ReadPdf(pdf);
    ASSERT_EQ(doc.error, "");
    ASSERT_EQ(doc.pages.size(), 1u);
    const std::vector<std::string> lines = Lines(doc.pages[0].text);
    ASSERT_GT(lines.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6),
              (std::vector<std::string>{"mac", "unix", "windows", "split", "after", "gap"}));
    // The split "\r\n" is one line end; the empty line between "after" and "gap"
    // keeps its height.
    const PdfWord* mac = FindWord(doc.pages[0], "mac");
    const PdfWord* unix = FindWord(doc.pages[0], "unix");
    const PdfWord* split = FindWord(doc.pages[0], "split");
    const PdfWord* after = FindWord(doc.pages[0], "after");
    const PdfWord* gap = FindWord(doc.pages[0], "gap");
    ASSERT_TRUE(mac && unix && split && after && gap);
    const double pitch = unix->yMin - mac->yMin;
    EXPECT_NEAR(after->yMin - split->yMin, pitch, 0.5);
    EXPECT_NEAR(gap->yMin - after->yMin, 2 * pitch, 0.5);
    // The words wrapped within the width, none lost.
    std::string wrapped;
    for (const PdfWord& word : doc.pages[0].words) {
        EXPECT_LE(word.xMax, kLeft + kWidth + kSlack) << word.text;
        if (word.text.rfind("word", 0) == 0)
            wrapped += word.text + " ";
    }
    EXPECT_EQ(wrapped, words);
}

// --- Blocks on any Graphics -------------------------------------------------------------

// Rows of `g` from `top` to `bottom` (exclusive) that hold a pixel of `color`.
int RowsWith(rb::Graphics& g, rb::Color color, int top, int bottom) {
    int rows = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < g.Width(); ++x)
            if (g.Pixel(x, y) == color) {
                ++rows;
                break;
            }
    return rows;
}

TEST_F(Printing, ABlockDrawsOnlyWholeLinesInTheForeColourAndMovesOn) {
    const rb::Color kRed(255, 0, 0);
    const rb::Color kWhite(255, 255, 255);
    auto picture = rb::NewPicture(200, 300);
    Ref<rb::Graphics> g = picture->Graphics();
    g->SetForeColor(kRed);
    g->NextPage(); // no pages on a picture: nothing happens
    rb::StyledTextPrinter printer(Text({Styled("one\rtwo\rthree\rfour\rfive\rsix")}), g, 200);
    EXPECT_FALSE(printer.EndOfFile());

    // 12 points are 16 pixels on a picture, a line some 19: a block of 40 takes two.
    printer.DrawBlock(10, 20, 40);
    EXPECT_GT(RowsWith(*g, kRed, 20, 60), 0);
    EXPECT_EQ(RowsWith(*g, kRed, 0, 20), 0) << "nothing above the block";
    EXPECT_EQ(RowsWith(*g, kRed, 60, 300), 0) << "nothing below the block";
    EXPECT_NE(g->Pixel(0, 0), kRed);
    EXPECT_EQ(g->Pixel(0, 0), kWhite);

    // The next blocks go on from there; each draws at least its first line, also in
    // a block too small for it.
    int blocks = 1;
    while (!printer.EndOfFile() && blocks < 20) {
        printer.DrawBlock(10, 100 + 20 * blocks, 1);
        ++blocks;
    }
    EXPECT_TRUE(printer.EndOfFile());
    EXPECT_EQ(blocks, 5);
    EXPECT_GT(RowsWith(*g, kRed, 120, 300), 0);
    printer.DrawBlock(10, 100, 100); // at the end: nothing more
    EXPECT_EQ(RowsWith(*g, kRed, 60, 120), 0);
}

TEST_F(Printing, NothingToPrintAndNoGraphics) {
    auto picture = rb::NewPicture(50, 50);
    EXPECT_TRUE(rb::StyledTextPrinter(rb::StyledText(), picture->Graphics(), 50).EndOfFile());
    EXPECT_TRUE(rb::StyledTextPrinter(Text({Styled("")}), picture->Graphics(), 50).EndOfFile());
    EXPECT_FALSE(rb::StyledTextPrinter(Text({Styled("\r")}), picture->Graphics(), 50).EndOfFile());
    EXPECT_EQ(rb::StyledTextPrinter(Text({Styled("x")}), picture->Graphics(), -5).Width(), 1);
    EXPECT_THROW(rb::StyledTextPrinter(Text({Styled("x")}), nullptr, 50), rb::NilObjectException);
}

} // namespace
