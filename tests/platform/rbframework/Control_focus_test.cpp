// A menu that takes the keyboard for a while (a menu of the window's menu bar, the bar
// itself, a pop-up menu) is no leaving of the focused control: it raises no LostFocus,
// and the keyboard coming back raises no GotFocus. Leaving by Tab, by a click or by a
// command that puts the keyboard elsewhere raises both, in order.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "rbframework/EditField.h"
#include "rbframework/MenuBar.h"
#include "rbframework/MenuItem.h"
#include "rbframework/MenuTestHooks.h"
#include "rbframework/TestInput.h"
#include "rbframework/Timer.h"
#include "rbframework/Window.h"
#include "support/RunLoopPump.h"

namespace {

using testsupport::PumpUntil;
using Log = std::vector<std::string>;
namespace MenuTest = rb::MenuTest;

class FocusTest : public testsupport::RunLoopTest {
protected:
    void SetUp() override {
        RunLoopTest::SetUp();
        auto bar = rb::New<rb::MenuBar>();
        auto file = rb::New<rb::MenuItem>("File");
        file->SetName("FileMenu");
        bar->Append(file);
        for (const char* name : {"Stay", "MoveOn"}) {
            auto item = rb::New<rb::MenuItem>(name);
            item->SetName(name);
            item->SetAutoEnable(true);
            file->Append(item);
        }
        rb::SetApplicationMenuBar(bar);
        popUp->Append(rb::New<rb::MenuItem>("Reveal"));

        window->SetBounds(100, 100, 300, 200);
        window->MenuCommands().Add("Stay", [] { return true; });
        window->MenuCommands().Add("MoveOn", [this] {
            second->SetFocus();
            return true;
        });
        for (auto [field, name, left] : {std::tuple{first, "first", 10}, {second, "second", 150}}) {
            field->SetBounds(left, 10, 120, 24);
            field->GotFocus = [this, name = std::string(name)] { log.push_back(name + " got"); };
            field->LostFocus = [this, name = std::string(name)] { log.push_back(name + " lost"); };
            window->AddControl(field);
        }
        window->Show();
        ASSERT_TRUE(PumpUntil([&] { return window->IsActive(); }));
        first->SetFocus();
        ASSERT_TRUE(PumpUntil([&] { return first->HasFocus(); }));
        log.clear();
    }
    void TearDown() override {
        MenuTest::DismissOpenMenu();
        window->Close();
        rb::SetApplicationMenuBar(nullptr);
    }

    // Shows the pop-up menu at the window's corner and answers it from the run loop
    // once it is open. The offscreen platform activates a pop-up as it shows and tells
    // Qt at a later pass, which Qt passes over while the pop-up is open (as a desktop
    // never activates it); told after it closed, it would leave no window active. So
    // the answer waits for a pass with the pop-up open.
    void PopUpAnd(void (*answer)()) {
        rb::Timer answering;
        answering.SetPeriod(0);
        int passesOpen = 0;
        answering.Action = [answer, &passesOpen](rb::Timer& t) {
            if (!MenuTest::MenuOpen() || ++passesOpen < 2)
                t.SetMode(rb::Timer::ModeSingle); // again at the next pass
            else
                answer();
        };
        answering.SetMode(rb::Timer::ModeSingle);
        popUp->PopUp(window->Left() + 5, window->Top() + 5);
    }

    Log log;
    rb::Ref<rb::Window> window = rb::New<rb::Window>();
    rb::Ref<rb::EditField> first = rb::New<rb::EditField>();
    rb::Ref<rb::EditField> second = rb::New<rb::EditField>();
    rb::Ref<rb::MenuItem> popUp = rb::New<rb::MenuItem>();
};

// A menu used and closed, the keyboard left where it was.
struct MenuUse {
    const char* name;
    void (*use)(FocusTest& test, rb::Window& window);
};

void PrintTo(const MenuUse& c, std::ostream* os) { *os << c.name; }

class MenuUseTest : public FocusTest, public ::testing::WithParamInterface<MenuUse> {
public:
    void PopUp(void (*answer)()) { PopUpAnd(answer); }
};

const MenuUse kMenuUses[] = {
    {"BarMenuDismissed",
     [](FocusTest&, rb::Window& window) {
         ASSERT_TRUE(MenuTest::OpenWindowMenu(window, "FileMenu"));
         // Escape closes the menu and leaves the bar holding the keyboard with its title
         // lit; a second Escape gives the keyboard back.
         ASSERT_TRUE(MenuTest::DismissOpenMenu());
         rb::testinput::KeyPress(window, "\x1b");
     }},
    {"BarMenuCommandThatLeavesTheKeyboard",
     [](FocusTest&, rb::Window& window) {
         ASSERT_TRUE(MenuTest::OpenWindowMenu(window, "FileMenu"));
         ASSERT_TRUE(MenuTest::ChooseInOpenMenu("Stay"));
     }},
    {"PopUpDismissed",
     [](FocusTest& t, rb::Window&) {
         static_cast<MenuUseTest&>(t).PopUp([] { MenuTest::DismissOpenMenu(); });
     }},
    {"PopUpEntryChosen",
     [](FocusTest& t, rb::Window&) {
         static_cast<MenuUseTest&>(t).PopUp([] { MenuTest::ChooseInOpenMenu("Reveal"); });
     }},
};

INSTANTIATE_TEST_SUITE_P(Focus, MenuUseTest, ::testing::ValuesIn(kMenuUses),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(MenuUseTest, LeavesTheFocusedControlWithoutAWord) {
    GetParam().use(*this, *window);
    ASSERT_TRUE(PumpUntil([&] { return !MenuTest::MenuOpen() && first->HasFocus(); }));
    EXPECT_EQ(log, Log{});

    // Leaving for real, after the menu, still tells both controls.
    rb::testinput::KeyPress(*window, "\t");
    rb::testinput::Click(*window, first->Left() + 5, first->Top() + 5);
    EXPECT_EQ(log, (Log{"first lost", "second got", "second lost", "first got"}));
}

TEST_F(FocusTest, AMenuCommandThatPutsTheKeyboardElsewhereLeavesTheControl) {
    ASSERT_TRUE(MenuTest::OpenWindowMenu(*window, "FileMenu"));
    ASSERT_TRUE(MenuTest::ChooseInOpenMenu("MoveOn"));
    ASSERT_TRUE(PumpUntil([&] { return second->HasFocus(); }));
    EXPECT_EQ(log, (Log{"first lost", "second got"}));

    // The keyboard back from the next menu is the second field's, as it was.
    PopUpAnd([] { MenuTest::DismissOpenMenu(); });
    ASSERT_TRUE(PumpUntil([&] { return !MenuTest::MenuOpen(); }));
    EXPECT_TRUE(second->HasFocus());
    EXPECT_EQ(log, (Log{"first lost", "second got"}));
}

} // namespace
