// Notifying menu items and their handlers: the claims of each enabling pass, the
// dispatch of a choice to the active handler, the handler list, and the contract checks.
#include <gtest/gtest.h>

#include "rbframework/Exceptions.h"
#include "rbframework/MenuBar.h"
#include "support/RunLoopPump.h"
#include "utilities/DBCModule.h"
#include "window_bases/AbstractMenuHandler.h"
#include "window_bases/MinimizeWindowMenuHandler.h"
#include "window_bases/NotifyingMenuItem.h"
#include "window_bases/WindowListMenuHandler.h"
#include "window_bases/ZoomWindowMenuHandler.h"

namespace {

using rb::Ref;
using rb::String;
using Log = std::vector<String>;

// A handler that writes "name.EnableMenu" and "name.Action" into a log shared with the fixture, so
// a test can read the order in which handlers were asked across a pass and a choice. Its fields
// are public so a test can change them between passes.
class RecordingHandler : public AbstractMenuHandler {
public:
    RecordingHandler(Log& log, String name, bool claims, bool answer = true)
        : log(log), name(std::move(name)), claims(claims), answer(answer) {}
    // A reference to the fixture's log. Every handler made through Handler writes into the same
    // vector, so that vector must outlive the handlers.
    Log& log;
    String name;
    bool claims;
    bool answer;
    // When set, the enabling call logs and then throws before it can claim, so this handler never
    // claims the item in that pass.
    bool throwInEnable = false;

protected:
    // Logs first so the call shows even when it throws. A claiming handler calls Claim, which, as
    // the tests below show, makes it the item's active handler and enables the item; a later claim
    // in the same pass replaces an earlier one.
    void Event_EnableMenu(const Ref<NotifyingMenuItem>& item) override {
        log.push_back(name + ".EnableMenu");
        if (throwInEnable)
            throw rb::OutOfBoundsException("from " + name);
        if (claims)
            Claim(item);
    }
    // Whatever this returns is what ChooseMenuItem gives back when this handler is the active one.
    bool Event_Action(const Ref<NotifyingMenuItem>&) override {
        log.push_back(name + ".Action");
        return answer;
    }
};

// Builds a bar holding one auto-enabling menu with the single item "Probe" and installs it as the
// application's bar, so EnableMenuItems and ChooseMenuItem reach the item. TearDown takes the bar
// down again.
class NotifyingMenuItemTest : public testsupport::RunLoopTest {
protected:
    void SetUp() override {
        RunLoopTest::SetUp();
        auto menu = rb::New<rb::MenuItem>("Test");
        menu->SetName("TestMenu");
        menu->SetAutoEnable(true);
        item = rb::New<NotifyingMenuItem>("Probe");
        item->SetName("Probe");
        menu->Append(item);
        bar->Append(menu);
        rb::SetApplicationMenuBar(bar);
    }
    void TearDown() override { rb::SetApplicationMenuBar(nullptr); }

    // Each handler made here logs into the fixture's log.
    Ref<RecordingHandler> Handler(const String& name, bool claims, bool answer = true) {
        return rb::New<RecordingHandler>(log, name, claims, answer);
    }

    Log log;
    Ref<rb::MenuBar> bar = rb::New<rb::MenuBar>();
    Ref<NotifyingMenuItem> item;
};

TEST_F(NotifyingMenuItemTest, WithoutHandlersTheItemStaysDisabledAndDoesNothing) {
    rb::EnableMenuItems();
    EXPECT_FALSE(item->Enabled());
    EXPECT_EQ(item->ActiveHandler(), nullptr);
    EXPECT_FALSE(rb::ChooseMenuItem(item));
}

// first and third claim and second does not. All three are asked in the order added, and third,
// claiming last, ends up active with its answer true.
TEST_F(NotifyingMenuItemTest, EveryHandlerIsAskedInOrderAndTheLastClaimWins) {
    const auto first = Handler("first", true, false);
    const auto second = Handler("second", false);
    const auto third = Handler("third", true, true);
    for (const auto& h : {first, second, third})
        item->AddHandler(h);

    rb::EnableMenuItems();
    EXPECT_EQ(log, (Log{"first.EnableMenu", "second.EnableMenu", "third.EnableMenu"}));
    EXPECT_TRUE(item->Enabled());
    EXPECT_EQ(item->ActiveHandler(), third);

    log.clear();
    EXPECT_TRUE(rb::ChooseMenuItem(item)); // a pass, then the choice to the active handler
    EXPECT_EQ(log,
              (Log{"first.EnableMenu", "second.EnableMenu", "third.EnableMenu", "third.Action"}));

    // The active handler's answer is the item's.
    third->claims = false;
    log.clear();
    // With third no longer claiming, the pass run by ChooseMenuItem leaves first as the last
    // claimant. So first.Action runs, and its answer, false, is the item's.
    EXPECT_FALSE(rb::ChooseMenuItem(item));
    EXPECT_EQ(log.back(), "first.Action");
}

// The active handler is cleared at the start of every pass. A handler that stops claiming leaves
// the item with no active handler and disabled.
TEST_F(NotifyingMenuItemTest, EachPassStartsWithoutAnActiveHandler) {
    const auto h = Handler("h", true);
    item->AddHandler(h);
    rb::EnableMenuItems();
    EXPECT_EQ(item->ActiveHandler(), h);
    h->claims = false;
    rb::EnableMenuItems();
    EXPECT_EQ(item->ActiveHandler(), nullptr);
    EXPECT_FALSE(item->Enabled());
}

TEST_F(NotifyingMenuItemTest, TheHandlerListHoldsEachObjectOnce) {
    const auto a = Handler("a", true);
    const auto b = Handler("b", true);
    item->AddHandler(a);
    item->AddHandler(b);
    // A second AddHandler of the same object is ignored: the count stays 2 and a keeps index 0.
    item->AddHandler(a);
    EXPECT_EQ(item->Handlers().size(), 2u);
    EXPECT_EQ(item->IndexOf(a.get()), 0);
    EXPECT_EQ(item->IndexOf(b.get()), 1);

    // In this pass both claim, and b, added last, becomes the active handler.
    rb::EnableMenuItems();
    item->RemoveHandler(b);
    EXPECT_EQ(item->IndexOf(b.get()), -1);
    EXPECT_EQ(item->ActiveHandler(), b); // until the next pass
    item->RemoveHandler(b);              // not listed: nothing
    EXPECT_EQ(item->Handlers().size(), 1u);
    // A new handler with the same name and settings is a different object, so it is not found:
    // IndexOf compares objects, not contents.
    EXPECT_EQ(item->IndexOf(Handler("c", true).get()), -1);

    // A null handler breaks the contract and raises RequireException, while SetActiveHandler
    // accepts null and simply clears.
    EXPECT_THROW(item->AddHandler(nullptr), RequireException);
    EXPECT_THROW(item->RemoveHandler(nullptr), RequireException);
    item->SetActiveHandler(nullptr);
    EXPECT_EQ(item->ActiveHandler(), nullptr);
}

// The handler's exception leaves EnableMenuItems with its type and message intact rather than
// being caught or wrapped.
TEST_F(NotifyingMenuItemTest, AnExceptionOfAHandlerTravelsOnUnchanged) {
    const auto h = Handler("h", true);
    h->throwInEnable = true;
    item->AddHandler(h);
    try {
        rb::EnableMenuItems();
        FAIL() << "nothing raised";
    } catch (rb::OutOfBoundsException& e) {
        EXPECT_EQ(e.Message(), "from h");
    }
}

// PerformAction and MenuEnable require an item. The three window handlers require a window when
// they are made.
TEST_F(NotifyingMenuItemTest, HandlersRequireAnItemAndAWindow) {
    const auto h = Handler("h", true);
    EXPECT_THROW(h->PerformAction(nullptr), RequireException);
    EXPECT_THROW(h->MenuEnable(nullptr), RequireException);
    EXPECT_THROW(rb::New<MinimizeWindowMenuHandler>(nullptr), RequireException);
    EXPECT_THROW(rb::New<ZoomWindowMenuHandler>(nullptr), RequireException);
    EXPECT_THROW(rb::New<WindowListMenuHandler>(nullptr), RequireException);
    // An unhandled Action answers false.
    class Silent : public AbstractMenuHandler {};
    // Silent overrides nothing, so PerformAction reaches the base Event_Action.
    EXPECT_FALSE(rb::New<Silent>()->PerformAction(item));
}

} // namespace
