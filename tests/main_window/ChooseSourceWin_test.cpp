// The source chooser: no question for none or one candidate; for several, a modal
// window listing them in order with their icons, the first row preselected, answered
// by OK, Return or a double click; no row selected gives nil.
#include <gtest/gtest.h>

#include "controls/BigIconList.h"
#include "main_window/ChooseSourceWin.h"
#include "rbframework/AccessibilityProbe.h"
#include "rbframework/Exceptions.h"
#include "rbframework/FolderItem.h"
#include "rbframework/PushButton.h"
#include "rbframework/StaticText.h"
#include "rbframework/TestInput.h"
#include "support/RunLoopPump.h"
#include "support/TempFolder.h"
#include "update_check/ModalSteps.h"

namespace {

using testsupport::ModalSteps;
using testsupport::ShownWindow;

// Each test gets three folder sources made in its temp folder, in the order Road, Field, My Notes;
// the tests pick expected results by index in that order, so sources[1] is always Field.
class ChooseSourceTest : public testsupport::TempFolderTest {
protected:
    void SetUp() override {
        // Done before any folder or window is made, so that the modal chooser each test opens has
        // an event loop to run in.
        testsupport::EnsureEventLoop();
        for (const char* name : {"Road", "Field", "My Notes"})
            sources.push_back(rb::New<rb::FolderItem>(temp.MakeFolder(name)));
    }
    // A point on `row` of the chooser's list, in window coordinates.
    static std::pair<rb::Int32, rb::Int32> RowPoint(const ChooseSourceWin& w, rb::Int32 row) {
        const BigIconList& list = *w.SourceList;
        // Row 1 with the 45-pixel rows checked below gives y = Top + 2 + 45 + 22 = Top + 69, the
        // middle of the Field row; x is 60 pixels in from the list's left edge.
        return {list.Left() + 60, list.Top() + 2 + row * list.RowHeight() + list.RowHeight() / 2};
    }
    std::vector<rb::Ref<rb::FolderItem>> sources;
};

TEST_F(ChooseSourceTest, NoneOrOneCandidateNeedsNoQuestion) {
    // An empty list gives nullptr, and a single candidate is handed back as is even when a prompt
    // is given; the next check shows that neither case opened a chooser.
    EXPECT_EQ(iPodModule::ChooseSource({}, ""), nullptr);
    EXPECT_EQ(iPodModule::ChooseSource({sources[1]}, "Which?"), sources[1]);
    EXPECT_EQ(ShownWindow<ChooseSourceWin>(), nullptr);
}

TEST_F(ChooseSourceTest, SeveralAreListedInOrderWithTheFirstPreselectedAndOkTakesIt) {
    rb::Ref<ChooseSourceWin> shown;
    // ChooseSource blocks in its modal loop, so the checks and answer are queued as a step that
    // runs once the chooser is found; Done afterwards confirms the step really ran.
    ModalSteps steps;
    steps.Then([&] { return (shown = ShownWindow<ChooseSourceWin>()) != nullptr; },
               [&] {
                   const BigIconList& list = *shown->SourceList;
                   ASSERT_EQ(list.ListCount(), 3);
                   EXPECT_EQ(list.Cell(0, 0), "Road");
                   EXPECT_EQ(list.Cell(2, 0), "My Notes");
                   EXPECT_EQ(list.ListIndex(), 0);
                   // RowPoint's arithmetic depends on this 45-pixel row height.
                   EXPECT_EQ(list.RowHeight(), 45);
                   for (rb::Int32 row = 0; row < 3; ++row) {
                       ASSERT_NE(list.BigIcon[static_cast<std::size_t>(row)], nullptr);
                       EXPECT_EQ(list.BigIcon[static_cast<std::size_t>(row)]->Width(), 32);
                   }
                   EXPECT_EQ(shown->PromptText->Text(), "Choose the source for the notes to edit:");
                   EXPECT_EQ(shown->Title(), "Scriblet");
                   EXPECT_EQ(shown->Width(), 437);
                   EXPECT_EQ(shown->Height(), 257);
                   EXPECT_FALSE(shown->Resizable());
                   EXPECT_TRUE(shown->OkButton->Default());
                   // Return presses the default OK button, answering with the preselected first
                   // row.
                   rb::testinput::KeyPress(*shown, "\r");
               });
    // The empty prompt here keeps the window's own prompt text checked inside the step.
    EXPECT_EQ(iPodModule::ChooseSource(sources, ""), sources[0]);
    EXPECT_TRUE(steps.Done());
    EXPECT_TRUE(shown->Closed());
}

TEST_F(ChooseSourceTest, ADoubleClickChoosesItsRowAndAPromptReplacesTheWindowsOwn) {
    ModalSteps steps;
    steps.Then([] { return ShownWindow<ChooseSourceWin>() != nullptr; },
               [&] {
                   const auto w = ShownWindow<ChooseSourceWin>();
                   EXPECT_EQ(w->PromptText->Text(), "Back up which player?");
                   EXPECT_EQ(rb::testhooks::AccessibleName(*w->SourceList), "Back up which player?")
                       << "the list is named by its prompt";
                   // This is the middle of row 1, so the double click lands on Field.
                   const auto [x, y] = RowPoint(*w, 1);
                   try {
                       rb::testinput::DoubleClick(*w, x, y);
                   } catch (const rb::RuntimeException&) {
                       // The double click closed the window: its last release finds none.
                   }
               });
    EXPECT_EQ(iPodModule::ChooseSource(sources, "Back up which player?"), sources[1]);
    EXPECT_TRUE(steps.Done());
}

TEST_F(ChooseSourceTest, OkWithNoRowSelectedGivesNone) {
    ModalSteps steps;
    steps.Then([] { return ShownWindow<ChooseSourceWin>() != nullptr; },
               [&] {
                   const auto w = ShownWindow<ChooseSourceWin>();
                   const BigIconList& list = *w->SourceList;
                   // The empty space below the rows clears the selection.
                   rb::testinput::Click(*w, list.Left() + 60, list.Top() + list.Height() - 10);
                   EXPECT_EQ(list.ListIndex(), -1);
                   testsupport::ClickOn(*w, *w->OkButton);
               });
    // OK with ListIndex -1 returns nullptr rather than falling back to any candidate.
    EXPECT_EQ(iPodModule::ChooseSource(sources, ""), nullptr);
    EXPECT_TRUE(steps.Done());
}

} // namespace
