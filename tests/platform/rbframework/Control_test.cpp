// The framework's controls over the platform: the properties every control shares,
// and each control's events, for the user's clicks (through the platform's event
// delivery, rbframework/TestInput.h) and for changes made by code.
#include <functional>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "rbframework/AccessibilityProbe.h"

#include "rbframework/BevelButton.h"
#include "rbframework/Canvas.h"
#include "rbframework/CheckBox.h"
#include "rbframework/ComboBox.h"
#include "rbframework/ContainerControl.h"
#include "rbframework/EditField.h"
#include "rbframework/ListBox.h"
#include "rbframework/PagePanel.h"
#include "rbframework/Picture.h"
#include "rbframework/PopupMenu.h"
#include "rbframework/ProgressWheel.h"
#include "rbframework/PushButton.h"
#include "rbframework/RadioButton.h"
#include "rbframework/Separator.h"
#include "rbframework/StaticText.h"
#include "rbframework/TabPanel.h"
#include "rbframework/TestInput.h"
#include "rbframework/Timer.h"
#include "rbframework/Window.h"
#include "support/HostWindow.h"
#include "support/RunLoopPump.h"

namespace {

using rb::Int32;
using rb::String;
using Log = std::vector<String>;
namespace input = rb::testinput;
using testsupport::PumpPasses;
using testsupport::PumpUntil;

using testsupport::HostWindow;

// Fixture whose HostWindow appends the window's own events to log as strings such as
// "Window.MouseDown(30,30)". A test can therefore see whether a click reached the window or
// stopped at a control.
class ControlTest : public testsupport::RunLoopTest {
protected:
    void SetUp() override {
        RunLoopTest::SetUp();
        window = rb::New<HostWindow>(log);
    }
    void TearDown() override {
        window->Close();
        PumpPasses();
    }

    // Creates a control of type C with bounds in window coordinates and adds it to the window, or
    // to parent when one is given.
    template <class C>
    rb::Ref<C> Add(Int32 left, Int32 top, Int32 width, Int32 height,
                   rb::RectControl* parent = nullptr) {
        auto control = rb::New<C>();
        control->SetBounds(left, top, width, height);
        window->AddControl(control, parent);
        return control;
    }

    Log log;
    rb::Ref<HostWindow> window;
};

// --- What every control shares ---------------------------------------------------------------

struct Kind {
    const char* name;
    // Returns a fresh control each time, so every test starts from the defaults.
    std::function<rb::Ref<rb::RectControl>()> make;
    // True for the kinds whose clicks the platform widget consumes, so the window hears nothing of
    // them.
    bool platformDrawn; // a press its MouseDown declines gets the platform's own handling
};

void PrintTo(const Kind& kind, std::ostream* out) { *out << kind.name; }

// A pop-up menu or combo box is named by its value, as desktop combo boxes are.
bool NamedByItsValue(const Kind& kind) {
    // Compares by kind name. Only these two kinds take their accessible name from their value, so
    // help-tag naming checks skip them.
    return std::string(kind.name) == "PopupMenu" || std::string(kind.name) == "ComboBox";
}

// One entry per control kind tested by EveryControl; the third field marks platform-drawn kinds.
const Kind kKinds[] = {
    {"Canvas", [] { return rb::New<rb::Canvas>(); }, false},
    {"StaticText", [] { return rb::New<rb::StaticText>(); }, false},
    {"PushButton", [] { return rb::New<rb::PushButton>(); }, true},
    {"BevelButton", [] { return rb::New<rb::BevelButton>(); }, true},
    {"CheckBox", [] { return rb::New<rb::CheckBox>(); }, true},
    {"RadioButton", [] { return rb::New<rb::RadioButton>(); }, true},
    {"EditField", [] { return rb::New<rb::EditField>(); }, true},
    {"Separator", [] { return rb::New<rb::Separator>(); }, false},
    {"ProgressWheel", [] { return rb::New<rb::ProgressWheel>(); }, false},
    {"ContainerControl", [] { return rb::New<rb::ContainerControl>(); }, false},
    {"TabPanel", [] { return rb::New<rb::TabPanel>(); }, false},
    {"PagePanel", [] { return rb::New<rb::PagePanel>(); }, false},
    {"ListBox", [] { return rb::New<rb::ListBox>(); }, true},
    {"PopupMenu", [] { return rb::New<rb::PopupMenu>(); }, true},
    {"ComboBox", [] { return rb::New<rb::ComboBox>(); }, true},
};

class EveryControl : public ControlTest, public ::testing::WithParamInterface<Kind> {};

// Checks the defaults before the control has a window: locked left and top only, enabled, visible,
// the System font at size 0, and no window or cursor.
TEST_P(EveryControl, StartsWithTheFrameworkDefaultsAndKeepsWhatIsSet) {
    rb::Ref<rb::RectControl> c = GetParam().make();
    EXPECT_TRUE(c->LockLeft());
    EXPECT_TRUE(c->LockTop());
    EXPECT_FALSE(c->LockRight());
    EXPECT_FALSE(c->LockBottom());
    EXPECT_TRUE(c->Enabled());
    EXPECT_TRUE(c->Visible());
    EXPECT_EQ(c->TextFont(), "System");
    EXPECT_EQ(c->TextSize(), 0);
    EXPECT_EQ(c->HelpTag(), "");
    EXPECT_EQ(c->TrueWindow(), nullptr);
    EXPECT_EQ(c->MouseCursor(), nullptr);

    // A negative height, -5, is stored as 0, as checked below.
    c->SetBounds(12, 14, 60, -5);
    c->SetHelpTag("Adds a note");
    c->SetTextFont("SmallSystem");
    c->SetTextSize(10);
    c->SetBold(true);
    c->SetName("Thing");
    window->AddControl(c);
    window->Show();
    EXPECT_EQ(c->Left(), 12);
    EXPECT_EQ(c->Top(), 14);
    EXPECT_EQ(c->Width(), 60);
    EXPECT_EQ(c->Height(), 0) << "a negative size is taken as 0";
    EXPECT_EQ(c->HelpTag(), "Adds a note");
    EXPECT_EQ(c->TextFont(), "SmallSystem");
    EXPECT_EQ(c->TextSize(), 10);
    EXPECT_TRUE(c->Bold());
    EXPECT_EQ(c->Name(), "Thing");

    // The control reads the same once its window is gone.
    window->Close();
    // Drops the fixture's reference to the window; c holds its own reference, so the control
    // outlives the window.
    window.reset();
    PumpPasses();
    EXPECT_EQ(c->TrueWindow(), nullptr);
    EXPECT_EQ(c->Left(), 12);
    EXPECT_EQ(c->HelpTag(), "Adds a note");
    // TearDown calls Close on window, so a fresh one is put back.
    window = rb::New<HostWindow>(log); // for TearDown
}

TEST_P(EveryControl, ScreenReadersFindItByARoleAndItsHelpTag) {
    rb::Ref<rb::RectControl> c = GetParam().make();
    c->SetBounds(10, 10, 80, 24);
    c->SetHelpTag("Adds a note");
    window->AddControl(c);
    window->Show();
    // Role names are compared as strings; a role of "Client", "NoRole" or "Border" would mean the
    // control gave no role of its own.
    const rb::String role = rb::testhooks::AccessibleRole(*c);
    EXPECT_NE(role, "");
    EXPECT_NE(role, "Client") << "a role of its own, not the bare widget's";
    EXPECT_NE(role, "NoRole");
    EXPECT_NE(role, "Border") << "screen readers take a Border for a window";
    // A control with no caption is named by its help tag, except the kinds named by their value.
    if (!NamedByItsValue(GetParam())) {
        EXPECT_EQ(rb::testhooks::AccessibleName(*c), "Adds a note")
            << "no caption: the help tag names it";
    }
}

// A button's caption names it ahead of its help tag. A canvas given the Button role takes its
// accessible caption as its name in the same way.
TEST(ControlAccessibility, ACaptionNamesItsControlBeforeTheHelpTag) {
    testsupport::EnsureEventLoop();
    auto window = rb::New<rb::Window>();
    auto button = rb::New<rb::PushButton>();
    button->SetHelpTag("Tip");
    button->SetCaption("Save");
    auto canvas = rb::New<rb::Canvas>();
    canvas->SetHelpTag("Tip");
    canvas->SetAccessibleRole(rb::Canvas::AccessibleRole::Button);
    canvas->SetAccessibleCaption("Gear");
    window->AddControl(button);
    window->AddControl(canvas);
    window->Show();
    EXPECT_EQ(rb::testhooks::AccessibleName(*button), "Save");
    EXPECT_EQ(rb::testhooks::AccessibleRole(*button), "Button");
    EXPECT_EQ(rb::testhooks::AccessibleName(*canvas), "Gear");
    EXPECT_EQ(rb::testhooks::AccessibleRole(*canvas), "Button");
    window->Close();
}

// An accessible name wins over the help tag. Clearing it with the empty string brings the help tag
// back as the name.
TEST_P(EveryControl, ANameSetForItWinsOverTheHelpTagUntilCleared) {
    if (NamedByItsValue(GetParam()))
        GTEST_SKIP() << "named by its value";
    rb::Ref<rb::RectControl> c = GetParam().make();
    c->SetBounds(10, 10, 80, 24);
    c->SetAccessibleName("Note title");
    c->SetHelpTag("Adds a note");
    window->AddControl(c);
    window->Show();
    EXPECT_EQ(c->AccessibleName(), "Note title");
    EXPECT_EQ(rb::testhooks::AccessibleName(*c), "Note title");
    c->SetAccessibleName("");
    EXPECT_EQ(rb::testhooks::AccessibleName(*c), "Adds a note");
}

// A control whose label is another control is named by the window; what the control
// shows must not take that name's place.
TEST(ControlAccessibility, ANameSetForAControlWinsOverWhatItShows) {
    testsupport::EnsureEventLoop();
    auto window = rb::New<rb::Window>();
    auto button = rb::New<rb::PushButton>();
    button->SetCaption("Save");
    auto check = rb::New<rb::CheckBox>();
    check->SetCaption("Bold");
    auto label = rb::New<rb::StaticText>();
    label->SetText("Size:");
    auto canvas = rb::New<rb::Canvas>();
    canvas->SetAccessibleRole(rb::Canvas::AccessibleRole::Button);
    canvas->SetAccessibleCaption("Gear");
    auto field = rb::New<rb::EditField>();
    field->SetText("12");
    // Each control paired with the name set for it; the same name is expected back at the end.
    const std::vector<std::pair<rb::Ref<rb::RectControl>, String>> cases = {
        {button, "Keep note"}, {check, "Bold text"}, {label, "Size label"},
        {canvas, "Settings"},  {field, "Font size"},
    };
    for (const auto& [control, name] : cases) {
        control->SetAccessibleName(name);
        window->AddControl(control);
    }
    window->Show();
    // Changes of what they show after the name was set.
    button->SetCaption("Save As");
    canvas->SetAccessibleCaption("Gear 2");
    field->SetText("14");
    for (const auto& [control, name] : cases)
        EXPECT_EQ(rb::testhooks::AccessibleName(*control), name) << name;
    window->Close();
}

// A pop-up menu reads as a desktop combo box: its chosen row (an editable one's text)
// is its name and its value, and the text beside it that the window gives as its
// label is related both ways (labelled-by, label-for).
TEST(ControlAccessibility, APopUpMenuIsNamedByItsValueAndReadWithItsLabel) {
    testsupport::EnsureEventLoop();
    auto window = rb::New<rb::Window>();
    auto fontLabel = rb::New<rb::StaticText>();
    fontLabel->SetText("Font:");
    auto popup = rb::New<rb::PopupMenu>();
    popup->AddRow("Geneva");
    popup->AddRow("Monaco");
    popup->SetHelpTag("The font of new notes");
    auto sizeLabel = rb::New<rb::StaticText>();
    sizeLabel->SetText("Size:");
    auto combo = rb::New<rb::ComboBox>();
    combo->AddRow("12");
    auto loose = rb::New<rb::PopupMenu>(); // no label given
    loose->AddRow("Note");
    for (const rb::Ref<rb::RectControl>& c :
         std::vector<rb::Ref<rb::RectControl>>{fontLabel, popup, sizeLabel, combo, loose})
        window->AddControl(c);
    popup->SetAccessibleLabel(fontLabel.get());
    combo->SetAccessibleLabel(sizeLabel.get());
    window->Show();
    // Values are changed after Show, so the accessible name and value follow later changes and are
    // not read once at creation.
    popup->SetListIndex(1);
    combo->SetText("14");
    loose->SetListIndex(0);

    // Read returns the node's name and value, and the texts of the nodes it is labelled by and a
    // label for.
    const rb::testhooks::ReadNode pop = rb::testhooks::Read(*popup);
    EXPECT_EQ(pop.name, "Monaco");
    EXPECT_EQ(pop.value, "Monaco");
    EXPECT_EQ(pop.labelledBy, std::vector<String>{"Font:"});
    EXPECT_EQ(rb::testhooks::Read(*fontLabel).labelFor, std::vector<String>{"Monaco"});
    const rb::testhooks::ReadNode box = rb::testhooks::Read(*combo);
    EXPECT_EQ(box.name, "14");
    EXPECT_EQ(box.value, "14");
    EXPECT_EQ(box.labelledBy, std::vector<String>{"Size:"});
    // A pop-up given no label is labelled by nothing.
    EXPECT_EQ(rb::testhooks::Read(*loose).labelledBy, std::vector<String>{});
    EXPECT_EQ(rb::testhooks::Read(*sizeLabel).labelFor, std::vector<String>{"14"});

    // A label given again, or another one, is related once, to the new one only.
    popup->SetAccessibleLabel(fontLabel.get());
    // Setting the same label again adds no second relation.
    EXPECT_EQ(rb::testhooks::Read(*fontLabel).labelFor, std::vector<String>{"Monaco"});
    // Moving the label drops the old relation from both sides: fontLabel labels nothing
    // afterwards.
    popup->SetAccessibleLabel(sizeLabel.get());
    EXPECT_EQ(rb::testhooks::Read(*popup).labelledBy, std::vector<String>{"Size:"});
    EXPECT_EQ(rb::testhooks::Read(*fontLabel).labelFor, std::vector<String>{});
    // sizeLabel now labels both the combo box ("14") and the pop-up ("Monaco"), listed in that
    // order.
    EXPECT_EQ(rb::testhooks::Read(*sizeLabel).labelFor, (std::vector<String>{"14", "Monaco"}));
    window->Close();
}

// A picture nobody named only decorates: a screen reader does not meet it. Named, or
// taking the focus, it is read; the texts a canvas draws are read as texts inside it.
TEST(ControlAccessibility, DecorationsAreLeftOutAndDrawnTextsRead) {
    testsupport::EnsureEventLoop();
    auto window = rb::New<rb::Window>();
    auto plain = rb::New<rb::Canvas>();
    auto named = rb::New<rb::Canvas>();
    named->SetHelpTag("The player");
    auto focusable = rb::New<rb::Canvas>();
    focusable->SetAcceptFocus(true);
    auto pane = rb::New<rb::Canvas>();
    pane->SetAccessibleRole(rb::Canvas::AccessibleRole::Pane);
    pane->SetAccessibleCaption("Warning");
    pane->SetAccessibleTexts({{"Plug it in.", 10, 10, 80, 16}, {"Or not.", 10, 40, 80, 16}});
    auto inside = rb::New<rb::Canvas>(); // a decoration inside the pane
    auto container = rb::New<rb::ContainerControl>();
    container->SetBounds(0, 100, 200, 100);
    auto backdrop = rb::New<rb::Canvas>(); // a picture behind a button
    backdrop->SetBounds(300, 100, 100, 100);
    auto button = rb::New<rb::PushButton>();
    button->SetCaption("Go");
    int left = 0;
    // Four 90x90 canvases at x 0, 100, 200 and 300 along the top.
    for (const rb::Ref<rb::Canvas>& c : {plain, named, focusable, pane}) {
        c->SetBounds(left, 0, 90, 90);
        left += 100;
        window->AddControl(c);
    }
    window->AddControl(container);
    inside->SetBounds(10, 110, 20, 20);
    window->AddControl(inside, container.get());
    window->AddControl(backdrop);
    button->SetBounds(310, 110, 60, 20);
    window->AddControl(button, backdrop.get());
    window->Show();

    // Depth 0 is the window itself; only the nodes below it are collected.
    std::vector<std::pair<String, String>> read; // role, name below the window
    for (const rb::testhooks::ReadNode& node : rb::testhooks::ReadTree(*window))
        if (node.depth > 0)
            read.emplace_back(node.role, node.name);
    // Traced: the content area comes first; the plain canvas is absent; the named canvas is a
    // Graphic with its help tag; the focusable one is an unnamed Graphic; the pane is followed by
    // its two drawn texts. Next comes the container as a Pane, while the decoration inside it is
    // absent. The backdrop canvas, which holds a button, reads as a Pane, followed by the button.
    EXPECT_EQ(read, (std::vector<std::pair<String, String>>{{"Client", ""}, // the content area
                                                            {"Graphic", "The player"},
                                                            {"Graphic", ""},
                                                            {"Pane", "Warning"},
                                                            {"StaticText", "Plug it in."},
                                                            {"StaticText", "Or not."},
                                                            {"Pane", ""},
                                                            {"Pane", ""},
                                                            {"Button", "Go"}}));
    window->Close();
}

// A control drawn as a button is pressed by a screen reader as by the user, and says
// when it cannot be pressed.
TEST_F(ControlTest, AScreenReaderPressesADrawnButtonWithAClickWhileItIsEnabled) {
    // A 60x20 canvas at (10,10) given the Button role. Its middle in its own coordinates is
    // (30,10), which is where the screen reader's press is expected to land.
    auto button = Add<rb::Canvas>(10, 10, 60, 20);
    button->SetAccessibleRole(rb::Canvas::AccessibleRole::Button);
    button->SetAccessibleCaption("Add");
    auto picture = Add<rb::Canvas>(80, 10, 60, 20); // a plain drawing: nothing to press
    Log pressLog;
    button->MouseDown = [&](Int32 x, Int32 y) {
        pressLog.push_back(testsupport::EventAt("MouseDown", x, y));
        return true;
    };
    button->MouseUp = [&](Int32 x, Int32 y) {
        pressLog.push_back(testsupport::EventAt("MouseUp", x, y));
    };
    window->Show();

    const rb::testhooks::AccessibleNode node = rb::testhooks::Describe(*button);
    EXPECT_TRUE(node.HasAction("Press"));
    EXPECT_TRUE(node.enabled);
    EXPECT_FALSE(rb::testhooks::Describe(*picture).HasAction("Press"));
    // The press is queued and delivered through the run loop, hence the pump until both events
    // arrive.
    ASSERT_TRUE(rb::testhooks::DoAccessibleAction(*button, "Press"));
    EXPECT_TRUE(PumpUntil([&] { return pressLog.size() == 2; }));
    EXPECT_EQ(pressLog, (Log{"MouseDown(30,10)", "MouseUp(30,10)"})) << "a click in the middle";

    button->SetEnabled(false);
    EXPECT_FALSE(rb::testhooks::Describe(*button).enabled);
    // Once disabled, the node reports not enabled and the press action is refused.
    EXPECT_FALSE(rb::testhooks::DoAccessibleAction(*button, "Press"));
}

// Qt lists a list's rows only: the field in which a row is renamed is added.
TEST_F(ControlTest, AListsCellEditorIsInTheAccessibleTreeWhileOpen) {
    auto list = Add<rb::ListBox>(10, 10, 200, 120);
    list->SetAccessibleName("Notes");
    list->AddRow("Walk");
    list->AddRow("Shop");
    window->Show();
    const auto fields = [&] {
        std::vector<rb::testhooks::AccessibleNode> found;
        for (const auto& node : rb::testhooks::AccessibleTree(*window))
            if (node.role == "EditableText")
                found.push_back(node);
        return found;
    };
    // While no cell is being edited, the tree holds no editable-text node.
    ASSERT_TRUE(fields().empty());
    const std::size_t nodesBefore = rb::testhooks::AccessibleTree(*window).size();

    // Opens the editor on row 1, column 0, the row that reads "Shop".
    list->EditCell(1, 0);
    ASSERT_NE(list->ActiveCell(), nullptr);
    const auto open = fields();
    ASSERT_EQ(open.size(), 1u);
    // The editor takes its list's accessible name, and its value is the text of the row being
    // edited.
    EXPECT_EQ(open[0].name, "Notes") << "named by its list";
    EXPECT_EQ(rb::testhooks::AccessibleValue(*list->ActiveCell()), "Shop");
    EXPECT_EQ(rb::testhooks::AccessibleName(*list), "Notes");

    // Escape closes the editor; the close lands on a later run-loop pass, hence the pump.
    input::KeyPress(*window, "\x1b");
    ASSERT_TRUE(PumpUntil([&] { return list->ActiveCell() == nullptr; }));
    EXPECT_TRUE(fields().empty());
    // After the editor closes, the tree has exactly as many nodes as before it opened.
    EXPECT_EQ(rb::testhooks::AccessibleTree(*window).size(), nodesBefore) << "the rows as before";
}

TEST_F(ControlTest, RadioButtonsAreRadioButtonsToScreenReaders) {
    auto small = Add<rb::RadioButton>(10, 10, 80, 20);
    // A single '&' marks a mnemonic and is left out of the name; '&&' stands for one literal '&'.
    small->SetCaption("&Small");
    auto big = Add<rb::RadioButton>(10, 40, 80, 20);
    big->SetCaption("Big && bold");
    small->SetValue(true);
    window->Show();
    EXPECT_EQ(rb::testhooks::AccessibleRole(*small), "RadioButton");
    EXPECT_EQ(rb::testhooks::AccessibleName(*small), "Small");
    EXPECT_EQ(rb::testhooks::AccessibleName(*big), "Big & bold");
    EXPECT_TRUE(rb::testhooks::Describe(*small).checked);
    EXPECT_FALSE(rb::testhooks::Describe(*big).checked);

    // Chosen by a screen reader as by a click: the group follows.
    ASSERT_TRUE(rb::testhooks::DoAccessibleAction(*big, "Toggle"));
    EXPECT_TRUE(PumpUntil([&] { return big->Value(); }));
    EXPECT_FALSE(small->Value());
    EXPECT_TRUE(rb::testhooks::Describe(*big).checked);
}

// Windows are frames or dialogs named by their titles, or by the application's name.
TEST(WindowAccessibility, AWindowIsAFrameOrADialogNamedByItsTitle) {
    testsupport::EnsureEventLoop();
    using Frame = rb::Window::Frame;
    // Each frame kind and the role a screen reader should get for it: the modal frames read as
    // dialogs, the rest as windows.
    const struct {
        Frame frame;
        const char* role;
    } cases[] = {
        {Frame::Document, "Window"},       {Frame::Floating, "Window"},
        {Frame::ModelessDialog, "Window"}, {Frame::MovableModal, "Dialog"},
        {Frame::ModalDialog, "Dialog"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.role);
        auto w = rb::New<rb::Window>();
        w->SetFrame(c.frame);
        w->SetTitle("Scriblet Preferences");
        // Open followed by Show so that the described node exists.
        w->Open();
        w->Show();
        EXPECT_EQ(rb::testhooks::Describe(*w).role, c.role);
        EXPECT_EQ(rb::testhooks::Describe(*w).name, "Scriblet Preferences");
        w->Close();
    }

    // One without a title is named as the desktop shows it, by the application's name.
    auto untitled = rb::New<rb::Window>();
    // The title is set and then cleared, so an empty title falls back to the application's name,
    // not to the earlier title.
    untitled->SetTitle("Later");
    untitled->SetTitle("");
    untitled->Show();
    EXPECT_EQ(rb::testhooks::Describe(*untitled).name, "Scriblet");
    // Once the title is no longer empty, it names the window again.
    untitled->SetTitle("Scriblet 999");
    EXPECT_EQ(rb::testhooks::Describe(*untitled).name, "Scriblet 999");
    untitled->Close();

    // A sheet, and a document window shown modally, are dialogs while shown so.
    auto parent = rb::New<rb::Window>();
    parent->Show();
    for (const bool asSheet : {true, false}) {
        auto w = rb::New<rb::Window>();
        w->SetTitle("Sync");
        rb::String role;
        // A period-0, single-mode timer fires on a pass of the modal run loop. It reads the role
        // while the window is shown modally and then closes it. The role is checked right after
        // the modal call, so that call returns only after the close.
        auto probe = rb::New<rb::Timer>();
        probe->SetPeriod(0);
        probe->SetMode(rb::Timer::ModeSingle);
        probe->Action = [&](rb::Timer&) {
            role = rb::testhooks::Describe(*w).role;
            w->Close();
        };
        // ShowModalWithin a parent shows the window as a sheet; ShowModal shows it as a plain
        // modal window.
        asSheet ? w->ShowModalWithin(parent.get()) : w->ShowModal();
        EXPECT_EQ(role, "Dialog") << (asSheet ? "sheet" : "modal");
    }
    parent->Close();
}

// The click at (30,30) falls inside the 100x30 control at (20,20).
TEST_P(EveryControl, APressItDeclinesOrCannotTakeReachesTheWindow) {
    rb::Ref<rb::RectControl> c = GetParam().make();
    c->SetBounds(20, 20, 100, 30);
    window->AddControl(c);
    window->Show();

    input::Click(*window, 30, 30);
    // Platform-drawn kinds consume a press that their MouseDown does not take. Only the other
    // kinds let the click through to the window.
    if (GetParam().platformDrawn)
        EXPECT_TRUE(log.empty()) << "the platform's own handling takes it";
    else
        EXPECT_EQ(log, (Log{"Window.MouseDown(30,30)"}));

    log.clear();
    // Disabled controls of every kind, platform-drawn ones included, let the press fall through to
    // the window.
    c->SetEnabled(false);
    input::Click(*window, 30, 30);
    EXPECT_EQ(log, (Log{"Window.MouseDown(30,30)"})) << "disabled";

    log.clear();
    c->SetEnabled(true);
    // A hidden control is passed over in the same way.
    c->SetVisible(false);
    input::Click(*window, 30, 30);
    EXPECT_EQ(log, (Log{"Window.MouseDown(30,30)"})) << "hidden";

    // Its MouseDown answering true takes the press, also from the platform.
    log.clear();
    c->SetVisible(true);
    int ups = 0;
    // MouseDown returning true claims the press before the platform widget or the window sees it,
    // and MouseUp follows once.
    c->MouseDown = [](Int32, Int32) { return true; };
    c->MouseUp = [&](Int32, Int32) { ++ups; };
    input::Click(*window, 30, 30);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(ups, 1);
}

// Instances are named by each kind's name.
INSTANTIATE_TEST_SUITE_P(Controls, EveryControl, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return String(info.param.name);
                         });

// --- Buttons -------------------------------------------------------------------------------------

TEST_F(ControlTest, PushButtonActsOnAClickAndOnPushEvenWhenDisabled) {
    // A 90x24 button at (10,10); (20,20) lies on it.
    auto button = Add<rb::PushButton>(10, 10, 90, 24);
    int actions = 0;
    button->Action = [&] { ++actions; };
    button->SetCaption("OK");
    window->Show();
    input::Click(*window, 20, 20);
    EXPECT_EQ(actions, 1);
    input::MouseDown(*window, 20, 20);
    // A press released outside the button is no click, so Action stays at 1.
    input::MouseUp(*window, 200, 200); // released outside: no click
    EXPECT_EQ(actions, 1);
    button->SetEnabled(false);
    input::Click(*window, 20, 20);
    EXPECT_EQ(actions, 1);
    // Push runs Action directly, so it acts although the button is disabled.
    button->Push();
    EXPECT_EQ(actions, 2);
    EXPECT_EQ(button->Caption(), "OK");
}

TEST_F(ControlTest, OneDefaultAndOneCancelButtonPerWindow) {
    auto first = Add<rb::PushButton>(10, 10, 90, 24);
    auto second = Add<rb::PushButton>(110, 10, 90, 24);
    // Making the second button default takes the flag away from the first; Cancel below follows
    // the same rule.
    first->SetDefault(true);
    second->SetDefault(true);
    EXPECT_FALSE(first->Default());
    EXPECT_TRUE(second->Default());
    first->SetCancel(true);
    second->SetCancel(true);
    EXPECT_FALSE(first->Cancel());
    EXPECT_TRUE(second->Cancel());
}

TEST_F(ControlTest, CheckBoxActsWheneverItsValueChangesByClickOrByCode) {
    auto box = Add<rb::CheckBox>(10, 10, 150, 20);
    Log actions;
    // Logs the value at the moment of each action, so the order of changes can be checked.
    box->Action = [&] { actions.push_back(box->Value() ? "on" : "off"); };
    window->Show();

    box->SetValue(true);
    // Setting the same value again causes no action.
    box->SetValue(true); // no change
    EXPECT_EQ(actions, (Log{"on"}));
    input::Click(*window, 15, 15);
    EXPECT_FALSE(box->Value());
    input::Click(*window, 15, 15);
    EXPECT_TRUE(box->Value());
    box->SetValue(false);
    // Four actions: on by code, off by click, on by click, off by code.
    EXPECT_EQ(actions, (Log{"on", "off", "on", "off"}));
}

TEST_F(ControlTest, RadioButtonsOfOneContainerFormAGroupAndActWhenTurnedOn) {
    auto a = Add<rb::RadioButton>(10, 10, 100, 20);
    auto b = Add<rb::RadioButton>(10, 40, 100, 20);
    auto box = Add<rb::ContainerControl>(200, 0, 200, 100);
    // other lies inside box, whose bounds are in window coordinates, so it belongs to another
    // group than a and b.
    auto other = Add<rb::RadioButton>(210, 10, 100, 20, box.get()); // another group
    Log actions;
    for (auto [radio, name] : {std::pair{a, "a"}, {b, "b"}, {other, "other"}})
        radio->Action = [&actions, n = String(name)] { actions.push_back(n); };
    window->Show();

    a->SetValue(true);
    other->SetValue(true);
    EXPECT_TRUE(a->Value());
    // (15,45) lies within b's rectangle, which spans x 10 to 110 and y 40 to 60.
    input::Click(*window, 15, 45); // b
    EXPECT_FALSE(a->Value());
    EXPECT_TRUE(b->Value());
    EXPECT_TRUE(other->Value()) << "another container, another group";
    // Clicking a radio button that is already on leaves it on and raises no action.
    input::Click(*window, 15, 45); // b again: stays on, no action
    EXPECT_TRUE(b->Value());
    a->SetValue(true);
    EXPECT_FALSE(b->Value());
    EXPECT_EQ(actions, (Log{"a", "other", "b", "a"})) << "only the one turned on acts";

    // Code may turn a radio button off, leaving none of the group on, and this raises no action.
    a->SetValue(false); // code may leave none on
    EXPECT_FALSE(a->Value());
    EXPECT_FALSE(b->Value());
    EXPECT_EQ(actions.size(), 4u);
}

// A group of radio buttons is one Tab stop, as in Qt's and GTK's dialogs: Tab enters it at
// the one that is on (the first when none is) and leaves it at the next control; the
// arrows move within the group, round its ends and past a disabled one, and turn the one
// they reach on. Screen readers still read each as a radio button, checked or not.
TEST_F(ControlTest, ARadioGroupIsOneTabStopWhoseArrowsChoose) {
    auto before = Add<rb::CheckBox>(10, 10, 100, 20);
    auto small = Add<rb::RadioButton>(10, 40, 100, 20);
    auto medium = Add<rb::RadioButton>(10, 70, 100, 20);
    auto big = Add<rb::RadioButton>(10, 100, 100, 20);
    auto after = Add<rb::PushButton>(10, 130, 100, 20);
    Log actions;
    for (auto [radio, name] : {std::pair{small, "Small"}, {medium, "Medium"}, {big, "Big"}}) {
        radio->SetName(name);
        radio->SetCaption(name);
        radio->Action = [&actions, n = String(name)] { actions.push_back(n); };
    }
    before->SetName("before");
    after->SetName("after");
    window->Show();
    ASSERT_TRUE(PumpUntil([&] { return window->IsActive(); }));
    // Name of the focused control, or "nothing" when there is none.
    const auto focused = [&] { return window->Focus() ? window->Focus()->Name() : "nothing"; };
    struct Key {
        const char* key;
        rb::UInt32 modifiers = input::None;
    };
    // Presses each key in turn and records which control has the focus after each one.
    const auto keys = [&](std::initializer_list<Key> pressed) {
        Log visited;
        for (const Key& k : pressed) {
            input::KeyPress(*window, k.key, k.modifiers);
            visited.push_back(focused());
        }
        return visited;
    };
    const Key tab{"\t"}, shiftTab{"\t", input::Shift};
    before->SetFocus();
    // With none on, Tab from before enters the group at Small. The next Tab leaves the group for
    // after, skipping Medium and Big.
    EXPECT_EQ(keys({tab, tab}), (Log{"Small", "after"})) << "none on: the first";
    EXPECT_TRUE(actions.empty()) << "Tab chooses nothing";

    big->SetValue(true);
    actions.clear();
    before->SetFocus();
    EXPECT_EQ(keys({tab, tab}), (Log{"Big", "after"}));
    // Shift-Tab from after enters the group at the one that is on, Big, and the next leaves it for
    // before.
    EXPECT_EQ(keys({shiftTab, shiftTab}), (Log{"Big", "before"}));

    big->SetFocus();
    medium->SetEnabled(false);
    // Traced with Medium disabled: Down from Big wraps round to Small; Down from Small skips
    // Medium to Big; Up skips back to Small; Right reaches Big; Left reaches Small. Each arrival
    // turns that one on, so the actions repeat the same list.
    EXPECT_EQ(
        keys({{"\x1F"}, {"\x1F"}, {"\x1E"}, {"\x1D"}, {"\x1C"}}), // Down, Down, Up, Right, Left
        (Log{"Small", "Big", "Small", "Big", "Small"}));
    EXPECT_EQ(actions, (Log{"Small", "Big", "Small", "Big", "Small"}));
    EXPECT_TRUE(small->Value());
    EXPECT_FALSE(big->Value());
    // From inside the group, Tab goes to the next control after the group.
    EXPECT_EQ(keys({tab}), (Log{"after"}));

    for (const auto& radio : {small, medium, big}) {
        const rb::testhooks::AccessibleNode node = rb::testhooks::Describe(*radio);
        EXPECT_EQ(node.role, "RadioButton") << radio->Name();
        EXPECT_EQ(node.name, radio->Name());
        // Each button still reports its own role, name and checked state, as a separate radio
        // button.
        EXPECT_EQ(node.checked, radio->Value()) << radio->Name();
    }
}

TEST_F(ControlTest, BevelButtonPushesTogglesOrSticks) {
    struct Case {
        rb::BevelButton::Behavior type;
        // The value expected after the first and after the second click.
        std::vector<bool> valueAfterEachClick;
    };
    const Case cases[] = {
        {rb::BevelButton::Behavior::Button, {false, false}},
        {rb::BevelButton::Behavior::Toggles, {true, false}},
        {rb::BevelButton::Behavior::Sticky, {true, true}},
    };
    window->Show();
    // Each case adds a new bevel at the same place; the previous one is hidden so the click
    // reaches the new one.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        auto bevel = Add<rb::BevelButton>(10, 10, 60, 60);
        bevel->SetButtonType(c.type);
        bevel->SetCaption("Page");
        int actions = 0;
        bevel->Action = [&] { ++actions; };
        for (std::size_t i = 0; i < c.valueAfterEachClick.size(); ++i) {
            input::Click(*window, 30, 30);
            EXPECT_EQ(bevel->Value(), c.valueAfterEachClick[i]);
            EXPECT_EQ(actions, static_cast<int>(i + 1)) << "one action per click";
        }
        bevel->SetVisible(false); // out of the next case's way
    }

    auto toggle = Add<rb::BevelButton>(100, 10, 60, 60);
    toggle->SetButtonType(rb::BevelButton::Behavior::Toggles);
    int actions = 0;
    toggle->Action = [&] { ++actions; };
    toggle->SetValue(true);
    toggle->SetValue(true);
    // Setting true twice changes the value once, so Action runs once.
    EXPECT_EQ(actions, 1) << "code that changes the value acts once";
    toggle->SetIcon(rb::NewPicture(16, 16));
    EXPECT_NE(toggle->Icon(), nullptr);
}

// --- Labels, canvases, containers
// -----------------------------------------------------------------

TEST_F(ControlTest, StaticTextKeepsItsTextAndCanTakeAPress) {
    auto link = Add<rb::StaticText>(10, 10, 120, 20);
    // The text is kept as given, including the '\r' between the two lines.
    link->SetText("Line one\rLine two");
    link->SetTextColor(rb::RGB(102, 153, 255));
    link->SetTextAlign(rb::StaticText::Alignment::Center);
    link->SetMultiline(true);
    EXPECT_EQ(link->Text(), "Line one\rLine two");
    EXPECT_EQ(link->TextColor(), rb::RGB(102, 153, 255));
    EXPECT_EQ(link->TextAlign(), rb::StaticText::Alignment::Center);
    EXPECT_TRUE(link->Multiline());

    Log events;
    link->MouseDown = [&](Int32, Int32) {
        events.push_back("down");
        return true;
    };
    link->MouseUp = [&](Int32 x, Int32 y) {
        events.push_back("up " + std::to_string(x) + "," + std::to_string(y));
    };
    window->Show();
    input::MouseDown(*window, 15, 15);
    // After a press taken by MouseDown, MouseUp goes to the label even when released far outside
    // it. (300,250) becomes (290,240) in the label's coordinates, measured from (10,10), and the
    // window logs nothing.
    input::MouseUp(*window, 300, 250); // released anywhere
    EXPECT_EQ(events, (Log{"down", "up 290,240"}));
    EXPECT_TRUE(log.empty());
}

TEST_F(ControlTest, ContainerSizeAndPositionEventsComeForRealChangesOnly) {
    // box keeps its default left lock and also locks right, so it stretches with the window's
    // width.
    auto box = Add<rb::ContainerControl>(10, 10, 100, 100);
    box->SetLockRight(true);
    auto outer = Add<rb::ContainerControl>(200, 10, 150, 150);
    auto inner = Add<rb::ContainerControl>(210, 20, 50, 50, outer.get());
    Log events;
    box->Resizing = [&] { events.push_back("box.Resizing"); };
    box->Resized = [&] { events.push_back("box.Resized"); };
    box->Moved = [&] { events.push_back("box.Moved"); };
    inner->Moved = [&] { events.push_back("inner.Moved"); };
    window->Show();

    // Repeated setters with an unchanged value raise nothing, so only one Resized and one Moved
    // appear.
    box->SetWidth(120);
    box->SetWidth(120);
    box->SetLeft(12);
    box->SetLeft(12);
    EXPECT_EQ(events, (Log{"box.Resized", "box.Moved"}));

    events.clear();
    // The window grows by 10, so the box grows from 120 to 130, raising Resizing during the change
    // and Resized after it.
    window->SetWidth(window->Width() + 10); // the lock stretches it while the window resizes
    EXPECT_EQ(events, (Log{"box.Resizing", "box.Resized"}));
    EXPECT_EQ(box->Width(), 130);

    events.clear();
    // Moving outer from y 10 to 30 carries inner from 20 to 40. inner gets Moved, and box, which
    // is outside outer, gets nothing.
    outer->SetTop(30);
    EXPECT_EQ(events, (Log{"inner.Moved"}));
    EXPECT_EQ(inner->Top(), 40);

    box->SetMinWidth(50);
    box->SetMaxWidth(300);
    EXPECT_EQ(box->MinWidth(), 50);
    EXPECT_EQ(box->MaxWidth(), 300);
}

TEST_F(ControlTest, CanvasKnowsWhenThePointerComesAndGoes) {
    auto canvas = Add<rb::Canvas>(50, 50, 100, 100);
    Log events;
    canvas->MouseEnter = [&] { events.push_back("enter"); };
    canvas->MouseExit = [&] { events.push_back("exit"); };
    canvas->MouseMove = [&](Int32 x, Int32 y) {
        events.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    };
    window->Show();
    // (10,10) lies outside the canvas, which spans 50 to 150, and raises nothing. (60,70) raises
    // enter and then a move at (10,20) in the canvas's coordinates. (300,250) raises exit.
    input::MouseMove(*window, 10, 10);
    input::MouseMove(*window, 60, 70);
    input::MouseMove(*window, 300, 250);
    EXPECT_EQ(events, (Log{"enter", "move 10,20", "exit"}));
}

TEST_F(ControlTest, FocusMovesBetweenControlsWithItsEvents) {
    auto first = Add<rb::Canvas>(10, 10, 50, 50);
    auto second = Add<rb::Canvas>(100, 10, 50, 50);
    first->SetAcceptFocus(true);
    second->SetAcceptFocus(true);
    Log events;
    first->GotFocus = [&] { events.push_back("first got"); };
    first->LostFocus = [&] { events.push_back("first lost"); };
    // second has no LostFocus handler, so the log ends with "second got".
    second->GotFocus = [&] { events.push_back("second got"); };
    window->Show();
    ASSERT_TRUE(PumpUntil([&] { return window->IsActive(); }));

    // Run after the window is active, so SetFocus takes effect at once and each control's events
    // are logged in order, lost before got.
    first->SetFocus();
    EXPECT_EQ(window->Focus(), first.get());
    second->SetFocus();
    EXPECT_EQ(window->Focus(), second.get());
    EXPECT_TRUE(second->HasFocus());
    EXPECT_FALSE(first->HasFocus());
    EXPECT_EQ(events, (Log{"first got", "first lost", "second got"}));
}

TEST_F(ControlTest, ACanvasPaintsOverItsBackdrop) {
    auto canvas = Add<rb::Canvas>(0, 0, 30, 20);
    auto backdrop = rb::NewPicture(30, 20);
    canvas->SetBackdrop(backdrop);
    EXPECT_EQ(canvas->Backdrop(), backdrop);
    int paints = 0;
    canvas->Paint = [&](rb::Graphics&) { ++paints; };
    window->Show();
    // Setting a backdrop does not stop Paint; it still runs once the window is shown.
    ASSERT_TRUE(PumpUntil([&] { return paints > 0; }));
}

} // namespace
