// The about box: its shape (the artwork's mask) over the desktop, its texts and
// controls in place, OK and File > Close, the credits and home-page links, the version
// line, and the artwork drawn without the kit's image.
#include "app/ZerbinoAbout.h"

#include <gtest/gtest.h>

#include "menus/MainMenu.h"

#include "app/App.h"
#include "app/CreditsWindow.h"
#include "mbs/Pictures.h"
#include "rbframework/Cursor.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Graphics.h"
#include "rbframework/Locale.h"
#include "rbframework/Picture.h"
#include "rbframework/Resources.h"
#include "rbframework/ShowURL.h"
#include "rbframework/TestInput.h"
#include "rbframework/Text.h"
#include "rbframework/Timer.h"
#include "rbframework/WindowCapture.h"
#include "resources/PictureResources.h"
#include "resources/ScribletResourceFile.h"
#include "support/HookGuard.h"
#include "support/HostWindow.h"
#include "support/RunLoopPump.h"

namespace {

namespace input = rb::testinput;
using rb::Int32;
using testsupport::PumpUntil;

// Each test gets a running loop from RunLoopTest, an App instance in app_, and the resource fork
// that fork_ installs, all made before SetUp runs; SetUp then puts the main menu bar in place so a
// shown box can list itself in its Window menu.
class ZerbinoAboutTest : public testsupport::RunLoopTest {
protected:
    void SetUp() override {
        RunLoopTest::SetUp();
        // The box lists itself in the Window menu of the application's bar.
        rb::SetApplicationMenuBar(MainMenu());
    }
    void TearDown() override {
        // Open windows are closed and the queued passes pumped first, so ReleasePictureResources
        // runs only once no box is left that could still draw with those pictures.
        testsupport::CloseOpenWindows();
        testsupport::PumpPasses();
        ReleasePictureResources();
    }

    // Builds a box, as a splash when asked, and shows it; the returned reference keeps the box
    // reachable after it closes, so tests can still ask Closed() or Visible().
    rb::Ref<ZerbinoAbout> ShowBox(bool splash = false) {
        auto box = rb::New<ZerbinoAbout>(splash);
        box->Show();
        return box;
    }

    class App app_;
    // While the fixture lives, SetApplicationResourceFork is hooked to the resource file built by
    // MakeScribletResourceFile, so pictures such as ZerbinoAboutBox and its mask load from that
    // file.
    testsupport::HookGuard fork_{rb::SetApplicationResourceFork, MakeScribletResourceFile()};
};

// 0 opaque .. 255 transparent.
int Transparency(const rb::Ref<rb::Picture>& picture, Int32 x, Int32 y) {
    // The mask's red channel gives the level, from 0 for opaque to 255 for transparent. A picture
    // without a mask counts as opaque everywhere, so it reads 0 at every point.
    return picture->HasMask() ? picture->Mask()->Graphics()->Pixel(x, y).Red : 0;
}

// Pixels in the rectangle that pass `is`.
template <class Test>
int Count(const rb::Ref<rb::Picture>& picture, Int32 left, Int32 top, Int32 width, Int32 height,
          Test is) {
    // Tests each pixel of the rectangle once, row by row, so a 180 by 22 area makes 3960 calls to
    // `is`.
    int n = 0;
    for (Int32 y = top; y < top + height; ++y)
        for (Int32 x = left; x < left + width; ++x)
            n += is(picture->Graphics()->Pixel(x, y)) ? 1 : 0;
    return n;
}

// The texts' grey (153, 153, 153), smoothed into the panel's light body.
bool TextGrey(rb::Color c) {
    // Red under 215 rejects the light panel. The two channel gaps reject colours, so (153, 153,
    // 153) passes, but the link's (102, 153, 255) fails because green and blue differ by 102.
    return c.Red < 215 && std::abs(c.Red - c.Green) < 12 && std::abs(c.Green - c.Blue) < 20;
}
// The link's blue (102, 153, 255).
bool LinkBlue(rb::Color c) { return c.Blue > 200 && c.Red < 200 && c.Blue - c.Red > 40; }

// Checks the window's form first: a frameless, translucent, fixed-size window whose size is taken
// from the ZerbinoAboutBox picture it holds in p.
TEST_F(ZerbinoAboutTest, TakesTheArtworksSizeAndShape) {
    const rb::Ref<ZerbinoAbout> box = ShowBox();
    EXPECT_EQ(box->Title(), "About");
    EXPECT_TRUE(box->Frameless());
    EXPECT_TRUE(box->Translucent());
    EXPECT_FALSE(box->Resizable());
    EXPECT_EQ(box->PlacementKind(), rb::Window::Placement::ParentWindowScreen);
    ASSERT_NE(box->p, nullptr);
    EXPECT_EQ(box->p, ZerbinoAboutBox());
    EXPECT_EQ(box->Width(), box->p->Width());
    EXPECT_EQ(box->Height(), box->p->Height());
    ASSERT_NE(box->pic, nullptr);

    const rb::Ref<rb::Picture> shot = rb::CaptureWindowContent(*box);
    ASSERT_NE(shot, nullptr);
    // The capture is written to the test temp folder as about.png; nothing in the test reads it
    // back.
    rb::SaveAsPicture(rb::GetFolderItem(::testing::TempDir() + "about.png"), shot);
    ASSERT_TRUE(shot->HasMask());
    // Where the artwork's mask is transparent the desktop shows, where it is opaque
    // the box is opaque: the rounded corners and the panel.
    const rb::Ref<rb::Picture> mask = ZerbinoAboutBoxMask();
    // Only one pixel in three along each axis is checked. Mask values between 0 and 255, found on
    // the smoothed edge, are skipped, because the captured level there need not match exactly.
    int differing = 0;
    for (Int32 y = 0; y < box->Height(); y += 3)
        for (Int32 x = 0; x < box->Width(); x += 3) {
            const int art = mask->Graphics()->Pixel(x, y).Red;
            if (art == 255 || art == 0)
                differing += Transparency(shot, x, y) != art ? 1 : 0;
        }
    EXPECT_EQ(differing, 0);
    // The four extreme corners and (2, 2), just inside the rounding, must be fully transparent.
    for (auto [x, y] : {std::pair{0, 0}, {397, 0}, {0, 299}, {397, 299}, {2, 2}})
        EXPECT_EQ(Transparency(shot, x, y), 255) << "corner " << x << "," << y;
    // The centre and points a few pixels in from each of the four edges must be fully opaque.
    for (auto [x, y] : {std::pair{199, 150}, {5, 150}, {392, 150}, {199, 2}, {199, 297}})
        EXPECT_EQ(Transparency(shot, x, y), 0) << "panel " << x << "," << y;
}

// Without a compositor the transparent corners would be drawn black: the window's
// outline is the artwork's mask, so the windows beneath show there on any desktop.
TEST_F(ZerbinoAboutTest, ItsOutlineIsTheArtworksMask) {
    // The window's outline, unlike its content, is a picture whose white marks what lies outside
    // the window and whose black marks the window itself.
    const rb::Ref<ZerbinoAbout> box = ShowBox();
    const rb::Ref<rb::Picture> shape = rb::CaptureWindowShape(*box);
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(shape->Width(), box->Width());
    ASSERT_EQ(shape->Height(), box->Height());
    const rb::Ref<rb::Picture> mask = ZerbinoAboutBoxMask();
    int differing = 0;
    // Every pixel is compared here, not every third, because the outline must match the mask
    // exactly wherever the mask is fully opaque or fully transparent.
    for (Int32 y = 0; y < box->Height(); ++y)
        for (Int32 x = 0; x < box->Width(); ++x) {
            const int art = mask->Graphics()->Pixel(x, y).Red;
            if (art == 255 || art == 0)
                differing += shape->Graphics()->Pixel(x, y).Red != art ? 1 : 0;
        }
    EXPECT_EQ(differing, 0);
    for (auto [x, y] : {std::pair{0, 0}, {397, 0}, {0, 299}, {397, 299}, {2, 2}})
        EXPECT_EQ(shape->Graphics()->Pixel(x, y), rb::RGB(255, 255, 255)) << "corner";
    for (auto [x, y] : {std::pair{199, 150}, {5, 150}, {392, 150}, {199, 2}, {199, 297}})
        EXPECT_EQ(shape->Graphics()->Pixel(x, y), rb::RGB(0, 0, 0)) << "panel";
}

TEST_F(ZerbinoAboutTest, ItsTextsAndControlsAreInPlace) {
    const rb::Ref<ZerbinoAbout> box = ShowBox();
    struct Place {
        const char* name;
        rb::Ref<rb::RectControl> control;
        Int32 left, top, width, height;
    };
    // The expected left, top, width and height of each control, checked one by one below.
    const Place places[] = {
        {"OkButton", box->OkButton, 280, 250, 90, 22},
        {"AppNameText", box->AppNameText, 168, 105, 180, 24},
        {"AppVersionText", box->AppVersionText, 168, 127, 177, 20},
        {"AppCopyrightText", box->AppCopyrightText, 168, 150, 210, 50},
        {"CreditsButton", box->CreditsButton, 168, 185, 48, 13},
        {"AppHomeText", box->AppHomeText, 168, 213, 121, 20},
        {"AppIconCanvas", box->AppIconCanvas, 28, 105, 128, 128},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.control->Left(), p.left);
        EXPECT_EQ(p.control->Top(), p.top);
        EXPECT_EQ(p.control->Width(), p.width);
        EXPECT_EQ(p.control->Height(), p.height);
        EXPECT_TRUE(p.control->Visible());
    }
    // The button ends 28 pixels from the right and bottom edges. With its left at 280 and width
    // 90, this holds only for a box 398 wide; with its top at 250 and height 22, only for one 300
    // high.
    EXPECT_EQ(box->Width() - box->OkButton->Left() - box->OkButton->Width(), 28);
    EXPECT_EQ(box->Height() - box->OkButton->Top() - box->OkButton->Height(), 28);
    EXPECT_EQ(box->CreditsButton->Parent(), box->AppCopyrightText.get());
    EXPECT_EQ(box->OkButton->Caption(), "OK");
    EXPECT_TRUE(box->OkButton->Default());
    EXPECT_EQ(box->AppNameText->Text(), "Scriblet");
    EXPECT_EQ(box->AppNameText->TextSize(), 18);
    EXPECT_EQ(box->AppNameText->TextColor(), rb::Color(153, 153, 153));
    EXPECT_EQ(rb::CountFields(box->AppCopyrightText->Text(), "\r"), 4);
    EXPECT_EQ(rb::NthField(box->AppCopyrightText->Text(), "\r", 3), "");
    EXPECT_EQ(rb::NthField(box->AppCopyrightText->Text(), "\r", 4), "Credits\u2026");
    EXPECT_TRUE(box->AppHomeText->Underline());
    EXPECT_EQ(box->AppHomeText->TextColor(), rb::Color(102, 153, 255));

    // On the image: grey text in each label, the blue link, the icon, the button.
    const rb::Ref<rb::Picture> shot = rb::CaptureWindowContent(*box);
    ASSERT_NE(shot, nullptr);
    // Each band is a little inside its control, for example 22 rows of the name's 24, and must
    // hold more than a minimum of text-grey pixels. That shows the label was drawn there, not just
    // placed.
    EXPECT_GT(Count(shot, 168, 105, 180, 22, TextGrey), 40) << "the name";
    EXPECT_GT(Count(shot, 168, 129, 177, 18, TextGrey), 20) << "the version";
    EXPECT_GT(Count(shot, 168, 150, 210, 25, TextGrey), 40) << "the copyright notice";
    EXPECT_GT(Count(shot, 168, 185, 60, 15, TextGrey), 10) << "the credits line";
    EXPECT_GT(Count(shot, 168, 213, 121, 20, LinkBlue), 20) << "the home-page link";
    // The bands below the link and below the icon must be free of grey and of blue respectively.
    EXPECT_EQ(Count(shot, 168, 236, 100, 10, TextGrey), 0) << "nothing below the link";
    EXPECT_EQ(Count(shot, 28, 238, 128, 50, LinkBlue), 0) << "nothing below the icon";
    const rb::Ref<rb::Picture> icon = AppIconThumbnail();
    // The centre of the canvas, at 28 + 64 and 105 + 64, must match the thumbnail's own centre, so
    // the icon is drawn at the canvas's corner without scaling.
    EXPECT_EQ(shot->Graphics()->Pixel(28 + 64, 105 + 64), icon->Graphics()->Pixel(64, 64))
        << "the icon";
    // The button's centre must be opaque in the capture even though the box is translucent.
    EXPECT_EQ(Transparency(shot, 280 + 45, 250 + 11), 0) << "the button";
}

TEST_F(ZerbinoAboutTest, TheVersionLine) {
    const rb::Ref<ZerbinoAbout> box = ShowBox();
    const rb::String line = box->AppVersionText->Text();
    // The shown line starts "Version 2." and equals VersionLine(200). Since 200 has a zero last
    // digit, it has only two dot-separated fields, "Version 2" and "0".
    EXPECT_EQ(rb::Left(line, 10), "Version 2.");
    EXPECT_EQ(line, ZerbinoAbout::VersionLine(200));
    EXPECT_EQ(rb::CountFields(line, "."), 2) << "no third part for fix 0";

    struct Case {
        Int32 version;
        const char* line;
    };
    // The last digit is the fix and the digit before it the minor number; all digits before those
    // form the major number. So 1234 gives 12.3.4, and 105 keeps its zero as 1.0.5.
    const Case cases[] = {{215, "Version 2.1.5"}, {1234, "Version 12.3.4"}, {105, "Version 1.0.5"}};
    for (const Case& c : cases)
        EXPECT_EQ(ZerbinoAbout::VersionLine(c.version), c.line) << c.version;
    // While this guard lives, the key ZerbinoAbout.kVersion translates to "Versione", and
    // VersionLine uses that translation for its first word.
    testsupport::HookGuard italian(rb::InstallTranslations,
                                   {{"ZerbinoAbout.kVersion", "Versione"}});
    EXPECT_EQ(ZerbinoAbout::VersionLine(215), "Versione 2.1.5");
}

TEST_F(ZerbinoAboutTest, OkAndFileCloseCloseTheBox) {
    const rb::Ref<ZerbinoAbout> byOk = ShowBox();
    // This clicks the OK button's centre, 45 and 11 pixels into its 90 by 22 rectangle.
    input::Click(*byOk, 280 + 45, 250 + 11);
    EXPECT_TRUE(byOk->Closed());

    const rb::Ref<ZerbinoAbout> byReturn = ShowBox();
    // Return closes the box through the default OK button.
    input::KeyPress(*byReturn, "\r");
    EXPECT_TRUE(byReturn->Closed());

    const rb::Ref<ZerbinoAbout> splash = ShowBox(true);
    EXPECT_FALSE(splash->OkButton->Visible()) << "a splash has no OK button";
    // Invoke answers false, so the command is not consumed, yet the splash still closes.
    EXPECT_FALSE(splash->MenuCommands().Invoke("MENUFileClose")) << "the command goes on";
    EXPECT_TRUE(splash->Closed());
}

// The press at (100, 270) lands on bare artwork, below the icon and left of the button. Moving by
// 30 and 20 pixels moves the window from 300, 200 to 330, 220.
TEST_F(ZerbinoAboutTest, DraggingTheBackgroundMovesTheBox) {
    const rb::Ref<ZerbinoAbout> box = ShowBox();
    box->SetLeft(300);
    box->SetTop(200);
    input::MouseDown(*box, 100, 270);
    input::MouseMove(*box, 130, 290);
    EXPECT_EQ(box->Left(), 330);
    EXPECT_EQ(box->Top(), 220);
    input::MouseUp(*box, 100, 270);
    EXPECT_TRUE(box->Visible());
}

// Showing a second box does not reuse or hide the first; the newer one is frontmost at
// WindowAt(0).
TEST_F(ZerbinoAboutTest, EachBoxIsANewWindow) {
    const rb::Ref<ZerbinoAbout> first = ShowBox();
    const rb::Ref<ZerbinoAbout> second = ShowBox();
    EXPECT_TRUE(first->Visible());
    EXPECT_TRUE(second->Visible());
    EXPECT_EQ(rb::WindowAt(0), second);
}

TEST_F(ZerbinoAboutTest, APressOnTheCreditsLineShowsTheCreditsWherevergItIsReleased) {
    const rb::Ref<ZerbinoAbout> box = ShowBox();
    // It is tried twice: once released on the credits line itself, and once released over bare
    // artwork at (300, 280).
    for (auto [x, y] : {std::pair{170, 190}, {300, 280}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        bool shown = false;
        // A zero-period single-shot timer fires inside the loop that MouseUp runs while the
        // credits are open. It records whether they were visible and presses Return on them, which
        // lets MouseUp return; without it, the test would not get past MouseUp.
        rb::Timer timer;
        timer.SetPeriod(0);
        timer.Action = [&](rb::Timer&) {
            const rb::Ref<class CreditsWindow> credits = CreditsWindow();
            shown = credits->Visible();
            input::KeyPress(*credits, "\r");
        };
        timer.SetMode(rb::Timer::ModeSingle);
        input::MouseDown(*box, 175, 190);
        input::MouseUp(*box, x, y); // returns once the credits are closed
        EXPECT_TRUE(shown);
    }
    EXPECT_TRUE(box->Visible());
}

TEST_F(ZerbinoAboutTest, TheHomePageLink) {
    std::vector<rb::String> opened;
    // Instead of opening a browser, the hooked opener records each URL.
    testsupport::HookGuard opener(rb::InstallURLOpener,
                                  [&](const rb::String& url) { opened.push_back(url); });
    const rb::Ref<ZerbinoAbout> box = ShowBox();
    // The link has no cursor of its own until the mouse first enters it at (180, 220), inside its
    // 168 to 289 by 213 to 233 rectangle. After that, the finger stays on it even once the mouse
    // has left.
    EXPECT_EQ(box->AppHomeText->MouseCursor(), nullptr);
    input::MouseMove(*box, 100, 270);
    input::MouseMove(*box, 180, 220);
    EXPECT_EQ(box->AppHomeText->MouseCursor(), rb::Cursors::FingerPointer());
    input::MouseMove(*box, 100, 270);
    EXPECT_EQ(box->AppHomeText->MouseCursor(), rb::Cursors::FingerPointer()) << "it stays";

    input::MouseDown(*box, 180, 220);
    // A press on the link opens the page on release even when the mouse has moved off it, and it
    // opens exactly once.
    input::MouseUp(*box, 10, 10); // released elsewhere: the page opens all the same
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].find("example."), rb::String::npos) << opened[0];
}

TEST_F(ZerbinoAboutTest, WithoutTheKitsImageTheArtworkIsStillDrawn) {
    const rb::Ref<ZerbinoAbout> box = ShowBox();
    const rb::Ref<rb::Picture> before = rb::CaptureWindowContent(*box);
    // With pic cleared, drawing falls back to other artwork. The four sampled points, a corner,
    // the centre, the upper panel and the lower panel, must match in both colour and transparency.
    box->pic = nullptr;
    const rb::Ref<rb::Picture> after = rb::CaptureWindowContent(*box);
    ASSERT_NE(after, nullptr);
    for (auto [x, y] : {std::pair{0, 0}, {199, 150}, {50, 40}, {300, 280}}) {
        EXPECT_EQ(after->Graphics()->Pixel(x, y), before->Graphics()->Pixel(x, y)) << x << "," << y;
        EXPECT_EQ(Transparency(after, x, y), Transparency(before, x, y)) << x << "," << y;
    }
}

TEST_F(ZerbinoAboutTest, ASplashIsTheBoxWithoutItsOkButtonAndFileCloseStillClosesIt) {
    const rb::Ref<ZerbinoAbout> box = ShowBox(false);
    const rb::Ref<ZerbinoAbout> splash = ShowBox(true);
    EXPECT_FALSE(box->Splash);
    EXPECT_TRUE(splash->Splash);

    // Only the button goes: the rest of the box is as it always is.
    EXPECT_FALSE(splash->OkButton->Visible());
    // Every other control must still be shown, in a splash as in a plain box.
    for (const rb::Ref<rb::RectControl>& shown : std::initializer_list<rb::Ref<rb::RectControl>>{
             splash->AppNameText, splash->AppVersionText, splash->AppCopyrightText,
             splash->CreditsButton, splash->AppHomeText, splash->AppIconCanvas})
        EXPECT_TRUE(shown->Visible()) << shown->Name();
    EXPECT_EQ(splash->Width(), box->Width());
    EXPECT_EQ(splash->Height(), box->Height());
    EXPECT_EQ(splash->AppVersionText->Text(), box->AppVersionText->Text());

    // Where the button would be only the artwork shows; the texts are drawn alike.
    const rb::Ref<rb::Picture> withButton = rb::CaptureWindowContent(*box);
    const rb::Ref<rb::Picture> without = rb::CaptureWindowContent(*splash);
    ASSERT_NE(withButton, nullptr);
    ASSERT_NE(without, nullptr);
    // Of the 1980 pixels in the button's 90 by 22 place, more than 50 must differ between the two
    // captures. The sampled points in the name, the version, the credits line and the icon must
    // not differ.
    int differing = 0;
    for (Int32 y = 250; y < 250 + 22; ++y)
        for (Int32 x = 280; x < 280 + 90; ++x)
            differing += without->Graphics()->Pixel(x, y) != withButton->Graphics()->Pixel(x, y);
    EXPECT_GT(differing, 50) << "the button's place";
    for (auto [x, y] : {std::pair{180, 115}, {200, 137}, {175, 190}, {92, 169}})
        EXPECT_EQ(without->Graphics()->Pixel(x, y), withButton->Graphics()->Pixel(x, y))
            << x << "," << y;

    // Neither a click where the button would be nor Return closes a splash.
    input::Click(*splash, 280 + 45, 250 + 11);
    input::KeyPress(*splash, "\r");
    // Pending passes are pumped, so that a close queued by the click or by Return would have
    // happened before Closed() is checked.
    testsupport::PumpPasses();
    EXPECT_FALSE(splash->Closed());
    EXPECT_TRUE(splash->Visible());

    EXPECT_FALSE(splash->MenuCommands().Invoke("MENUFileClose")) << "the command goes on";
    EXPECT_TRUE(splash->Closed());
    // The plain box shown at the start stays open, so the command acts only on the box it is
    // invoked on.
    EXPECT_FALSE(box->Closed()) << "File > Close closes that box only";
}

} // namespace
