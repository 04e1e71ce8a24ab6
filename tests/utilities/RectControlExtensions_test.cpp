/*
 * RectControlExtensions places a control in its window and on screen, and myEditFieldModule sorts
 * typed keys. pLeft and pTop give window coordinates even for a control inside a container.
 * AbsoluteLeft and AbsoluteTop add the window's own position, and pWindow finds the owning window
 * through the container. The key cases fix which character codes count as confirm keys, which as
 * command keys, and which held modifiers count as pressed.
 */
#include <gtest/gtest.h>

#include "rbframework/Canvas.h"
#include "rbframework/ContainerControl.h"
#include "rbframework/Keyboard.h"
#include "rbframework/Text.h"
#include "rbframework/Window.h"
#include "support/RunLoopPump.h"
#include "utilities/RectControlExtensions.h"
#include "utilities/myEditFieldModule.h"

namespace {

using namespace RectControlExtensions;

class ControlGeometry : public testsupport::RunLoopTest {};

TEST_F(ControlGeometry, AControlInAWindowAndInAContainer) {
    auto window = rb::New<rb::Window>();
    window->SetBounds(100, 200, 400, 300);
    auto direct = rb::New<rb::Canvas>();
    window->AddControl(direct);
    direct->SetBounds(7, 8, 10, 10);

    EXPECT_EQ(pLeft(*direct), 7);
    EXPECT_EQ(pTop(*direct), 8);
    // The window's left 100 and top 200 are added: 100 + 7 = 107 and 200 + 8 = 208.
    EXPECT_EQ(AbsoluteLeft(*direct), 107);
    EXPECT_EQ(AbsoluteTop(*direct), 208);
    EXPECT_EQ(pWindow(*direct), window.get());

    // The container at (20, 30), the control 5 and 6 pixels into it: the framework
    // keeps the control's place in window coordinates.
    auto container = rb::New<rb::ContainerControl>();
    window->AddControl(container);
    container->SetBounds(20, 30, 100, 100);
    auto inside = rb::New<rb::Canvas>();
    // The second argument places the control in the container, not directly in the window.
    window->AddControl(inside, container.get());
    inside->SetBounds(25, 36, 10, 10);

    EXPECT_EQ(pLeft(*inside), 25);
    EXPECT_EQ(pTop(*inside), 36);
    // 100 + 25 = 125 and 200 + 36 = 236, the container adding nothing beyond the window
    // coordinates.
    EXPECT_EQ(AbsoluteLeft(*inside), 125);
    EXPECT_EQ(AbsoluteTop(*inside), 236);
    EXPECT_EQ(pWindow(*inside), window.get());
    window->Close();
}

TEST(EditFieldKeys, ConfirmAndCommandKeys) {
    struct Case {
        const char* name;
        rb::UInt32 code;
        bool confirm;
        bool command;
    };
    // Confirm keys are 3, 9, 10 and 13. Backspace 8, escape 27, the arrow codes 28 and 31, and
    // delete 127 are command keys. Printable characters, 0xE9 included, are neither.
    const Case cases[] = {
        {"enter", 3, true, false},        {"tab", 9, true, false},
        {"line feed", 10, true, false},   {"return", 13, true, false},
        {"backspace", 8, false, true},    {"escape", 27, false, true},
        {"left arrow", 28, false, true},  {"down arrow", 31, false, true},
        {"delete", 127, false, true},     {"letter", 'a', false, false},
        {"digit", '7', false, false},     {"space", ' ', false, false},
        {"accented", 0xE9, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const rb::String key = rb::Chr(c.code);
        EXPECT_EQ(myEditFieldModule::isaConfirm(key), c.confirm);
        EXPECT_EQ(myEditFieldModule::isaCommand(key), c.command);
    }
}

TEST(EditFieldKeys, ModifierPressedIgnoresShift) {
    using rb::Keyboard::SimulateHeldModifiers;
    // The values behave as flags: 1 Shift, 2 Control, 4 Option, 8 Command.
    SimulateHeldModifiers(1); // Shift
    EXPECT_FALSE(myEditFieldModule::ModifierPressed());
    for (rb::Int32 held : {2, 4, 8}) { // Control, Option, Command
        SimulateHeldModifiers(held);
        EXPECT_TRUE(myEditFieldModule::ModifierPressed()) << held;
    }
    SimulateHeldModifiers(-1);
}

} // namespace
