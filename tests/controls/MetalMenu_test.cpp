// The skinned pop-up menu button: the pop-up under the button and the choice it
// reports, with or without the holder handling it, the entries' bookkeeping, and a
// disabled menu that never opens.
#include <vector>

#include <gtest/gtest.h>

#include "ControlWindowTest.h"
#include "controls/MetalMenu.h"
#include "rbframework/ContainerControl.h"
#include "rbframework/Exceptions.h"
#include "rbframework/MenuTestHooks.h"
#include "rbframework/TestInput.h"
#include "support/PopUpAnswer.h"

namespace {

using controlstest::Log;
using rb::Int32;
using rb::String;
namespace input = rb::testinput;
namespace MenuTest = rb::MenuTest;

// Records where its menu would pop up instead of showing it.
class PlacedMenu : public MetalMenu {
public:
    std::vector<std::pair<Int32, Int32>> shownAt;

protected:
    void ShowMenu(Int32 x, Int32 y) override { shownAt.emplace_back(x, y); }
};

class MetalMenuTest : public controlstest::ControlWindowTest {
protected:
    // Adds a 48 by 21 button at 40,50 (in parent if given) whose Open fills three entries, each
    // tagged with its first three letters, e.g. "Reveal" tagged "Rev"; M lets a test pass
    // PlacedMenu instead.
    template <class M = MetalMenu> rb::Ref<M> Menu(rb::RectControl* parent = nullptr) {
        auto menu = Add<M>(40, 50, 48, 21, parent);
        // Captures the raw pointer rather than the Ref, so the menu's own Open holds no Ref to
        // that menu.
        menu->Open = [menu = menu.get()] {
            for (const char* text : {"Reveal", "Rename", "Delete"})
                menu->AddItem(text, String(text).substr(0, 3));
        };
        return menu;
    }

    void AnswerWith(std::function<void()> answer) { answerer.With(std::move(answer)); }

    void TearDown() override {
        // Closes any pop-up still left open before the base teardown runs, so a test that stops
        // mid-menu does not leave it for the next.
        MenuTest::DismissOpenMenu();
        ControlWindowTest::TearDown();
    }

    testsupport::PopUpAnswer answerer;
};

TEST_F(MetalMenuTest, APressPopsTheMenuUpAndTheChoiceBecomesTheCaption) {
    auto menu = Menu();
    Log events;
    // Runs before the choice is reported, as the logged order "enable" then "hit 1" shows.
    menu->EnableMenu = [&] {
        events.push_back("enable");
        menu->Menu->Item(2)->Disable();
    };
    // Returning false leaves the choice to the button: it becomes the caption and gets the check
    // mark; the next test returns true instead.
    menu->Hit = [&](const rb::Ref<IndexedMenu>& item) {
        events.push_back("hit " + std::to_string(item->idx));
        return false;
    };
    window->Show();
    EXPECT_TRUE(menu->DrawMenuArrow());
    // With the arrow drawn the right border is 16 pixels; with it switched off it is 6.
    EXPECT_EQ(menu->RightBorderWidth, 16);

    std::vector<String> shown;
    AnswerWith([&] {
        shown = MenuTest::OpenMenuEntries();
        MenuTest::ChooseInOpenMenu("Rename");
    });
    // 50,60 lies inside the button (40 to 88 across, 50 to 71 down); the answer runs while the
    // pop-up is open, so shown is filled before MouseDown returns.
    input::MouseDown(*window, 50, 60);
    EXPECT_EQ(shown, (std::vector<String>{"Reveal", "Rename", "Delete"}));
    EXPECT_EQ(events, (Log{"enable", "hit 1"}));
    EXPECT_EQ(menu->MenuIndex(), 1);
    EXPECT_EQ(menu->Caption(), "Rename");
    EXPECT_EQ(menu->Text(), "Rename");
    EXPECT_TRUE(menu->Menu->Item(1)->Checked());
    EXPECT_EQ(menu->state, 0) << "the menu took the release: the button looks normal again";

    // The release went to the menu; the next press still reaches the button.
    AnswerWith([] { MenuTest::ChooseInOpenMenu("Reveal"); });
    input::MouseDown(*window, 50, 60);
    EXPECT_EQ(menu->MenuIndex(), 0);
    EXPECT_FALSE(menu->Menu->Item(1)->Checked()) << "the previous choice loses its mark";
    EXPECT_TRUE(menu->Menu->Item(0)->Checked());
    input::MouseUp(*window, 50, 60);
    // The press and release both reached the menu, so the window's own log got nothing; compare
    // the disabled case, where the press lands there.
    EXPECT_TRUE(log.empty());
}

TEST_F(MetalMenuTest, AHolderThatHandlesTheChoiceKeepsItsLook) {
    // The main window's Action menu: no arrow, no caption, no marks.
    auto menu = Menu();
    // Keeps the three-entry fill and wraps it, so the arrow is switched off after the entries
    // exist.
    auto fill = menu->Open;
    menu->Open = [&, fill] {
        fill();
        menu->SetDrawMenuArrow(false);
    };
    // True means the holder dealt with the choice: MenuIndex still reports 2, but caption and
    // marks stay as they were.
    menu->Hit = [](const rb::Ref<IndexedMenu>&) { return true; };
    window->Show();
    EXPECT_EQ(menu->RightBorderWidth, 6) << "the holder's Open comes before the first build";
    AnswerWith([] { MenuTest::ChooseInOpenMenu("Delete"); });
    input::MouseDown(*window, 50, 60);
    input::MouseUp(*window, 50, 60);
    EXPECT_EQ(menu->MenuIndex(), 2);
    EXPECT_EQ(menu->Caption(), "");
    for (Int32 i = 0; i < 3; ++i)
        EXPECT_FALSE(menu->Menu->Item(i)->Checked());
}

TEST_F(MetalMenuTest, TheMenuHangsSixPixelsBelowTheButtonOnTheScreen) {
    auto direct = Menu<PlacedMenu>();
    auto box = Add<rb::ContainerControl>(200, 100, 150, 100);
    // The bounds are window coordinates even though box is the parent, as the expected sums below
    // show.
    auto inside = Add<PlacedMenu>(210, 130, 48, 21, box.get());
    window->Show();
    input::Click(*window, 50, 60);
    input::Click(*window, 220, 140);
    // The window sits at 100,100 on the screen: x is its left plus the button's left, y its top
    // plus the button's top, height 21 and 6, giving 140,177 here and 310,257 for the boxed one.
    EXPECT_EQ(direct->shownAt,
              (std::vector<std::pair<Int32, Int32>>{{100 + 40, 100 + 50 + 21 + 6}}));
    EXPECT_EQ(inside->shownAt,
              (std::vector<std::pair<Int32, Int32>>{{100 + 210, 100 + 130 + 21 + 6}}));
}

TEST_F(MetalMenuTest, ADisabledMenuNeverOpens) {
    auto menu = Menu<PlacedMenu>();
    int enables = 0;
    menu->EnableMenu = [&] { ++enables; };
    window->Show();
    menu->SetEnabled(false);
    input::Click(*window, 50, 60);
    EXPECT_TRUE(menu->shownAt.empty());
    EXPECT_EQ(enables, 0);
    EXPECT_EQ(log, (Log{"window down 50,60"})) << "the press falls through";
}

TEST_F(MetalMenuTest, EntriesKeepTheirIndexesThroughChanges) {
    auto menu = Menu<PlacedMenu>();
    EXPECT_THROW(menu->AddItem("Too early"), rb::NilObjectException) << "no menu before Open";
    window->Show();
    EXPECT_EQ(menu->MenuIndex(), 0);
    EXPECT_EQ(menu->Text(), "Reveal") << "entry 0 before any choice";

    menu->AddSeparator();
    menu->AddItem("Print");
    EXPECT_EQ(menu->ItemText(3), "-");
    menu->InsertItem(1, "Open", String("Ope"));
    // After the separator (3) and "Print" (4), inserting at 1 shifts them: Reveal 0, Open 1,
    // Rename 2, Delete 3, separator 4, Print 5; each idx follows its new place.
    ASSERT_EQ(menu->ItemsCount(), 6);
    for (Int32 i = 0; i < 6; ++i)
        EXPECT_EQ(std::static_pointer_cast<IndexedMenu>(menu->Menu->Item(i))->idx, i);
    EXPECT_EQ(menu->ItemText(5), "Print");

    EXPECT_EQ(menu->TagScan(String("Del")), 3);
    // Entry 4 is the separator; tagging it "Ope" makes two entries share that tag, and the scan
    // returns the lower index.
    menu->SetItemTag(4, String("Ope"));
    EXPECT_EQ(menu->TagScan(String("Ope")), 1) << "the first of two";
    EXPECT_EQ(menu->TagScan(String("none")), -1);

    // -1 and 6 lie just outside the six entries: reads give empty text or a nil tag, and writes
    // and removals leave the count at 6.
    for (Int32 outside : {-1, 6}) {
        EXPECT_EQ(menu->ItemText(outside), "");
        EXPECT_TRUE(menu->ItemTag(outside).IsNil());
        menu->SetItemText(outside, "x");
        menu->RemoveItem(outside);
    }
    EXPECT_EQ(menu->ItemsCount(), 6);

    menu->SetMenuIndex(2);
    // Entry 2 is Rename after the insert; removing it clears the choice and renumbers the rest, so
    // Print moves from 5 to 4.
    menu->RemoveItem(2);
    EXPECT_EQ(menu->MenuIndex(), -1) << "the chosen entry went";
    EXPECT_EQ(menu->Text(), "");
    EXPECT_EQ(std::static_pointer_cast<IndexedMenu>(menu->Menu->Item(4))->idx, 4);
    menu->SetMenuIndex(0); // a choice after that works
    EXPECT_EQ(menu->Caption(), "Reveal");

    menu->DeleteAllItems();
    EXPECT_EQ(menu->ItemsCount(), 0);
}

TEST_F(MetalMenuTest, AssigningMenuIndexChoosesAsTheUserWould) {
    auto menu = Menu<PlacedMenu>();
    Log hits;
    menu->Hit = [&](const rb::Ref<IndexedMenu>& item) {
        // init is true only while SetMenuIndex reports its choice, letting a holder tell an
        // assigned choice from a user's.
        hits.push_back(item->Text() + (menu->init ? " (init)" : ""));
        return false;
    };
    window->Show();
    menu->SetMenuIndex(2);
    EXPECT_EQ(hits, (Log{"Delete (init)"}));
    EXPECT_FALSE(menu->init);
    EXPECT_EQ(menu->Caption(), "Delete");
    EXPECT_TRUE(menu->Menu->Item(2)->Checked());
    // 3 is past the three entries: the throw leaves init false and the earlier choice, 2, in
    // place.
    EXPECT_THROW(menu->SetMenuIndex(3), rb::OutOfBoundsException);
    EXPECT_FALSE(menu->init);
    EXPECT_EQ(menu->MenuIndex(), 2);
}

} // namespace
