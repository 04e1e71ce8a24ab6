// scriblet-test: own process (it chooses the screens Qt starts with)
// The desktop services: screens and their available areas, the clipboard, the
// keyboard state, the double-click interval, web addresses, cursors and sounds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "rbframework/Clipboard.h"
#include "rbframework/Cursor.h"
#include "rbframework/Keyboard.h"
#include "rbframework/Screen.h"
#include "rbframework/ShowURL.h"
#include "rbframework/Sound.h"
#include "rbframework/System.h"
#include "support/RunLoopPump.h"
#include "support/TestData.h"

namespace {

// The offscreen platform of this program has two screens (tests/data/screens): set
// before the application object is made, which the first test does.
const bool kTwoScreens = [] {
    // Runs during static initialization, before any test makes the application object, so Qt
    // starts on the offscreen platform with the screen setup from the test data.
    const std::string platform =
        "offscreen:configfile=" + testsupport::DataPath("screens/two_screens.json");
    // The 1 lets this value replace any QT_QPA_PLATFORM already set in the environment.
    return setenv("QT_QPA_PLATFORM", platform.c_str(), 1) == 0;
}();

class SystemTest : public testsupport::RunLoopTest {};

TEST_F(SystemTest, ScreensWithTheirAvailableAreas) {
    ASSERT_TRUE(kTwoScreens);
    ASSERT_EQ(rb::ScreenCount(), 2);
    struct Case {
        int index;
        int left, top, width, height;
    };
    // The second screen begins at x 1440, right where the 1440-wide first one ends, and its top is
    // 120 above the first one's.
    const Case cases[] = {{0, 0, 0, 1440, 900}, {1, 1440, -120, 1024, 768}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const rb::Ref<rb::Screen> s = rb::ScreenAt(c.index);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Left(), c.left);
        EXPECT_EQ(s->Top(), c.top);
        EXPECT_EQ(s->Width(), c.width);
        EXPECT_EQ(s->Height(), c.height);
        // The available area lies within the screen (the whole screen here: the
        // offscreen desktop has no panels).
        EXPECT_GE(s->AvailableLeft(), s->Left());
        EXPECT_GE(s->AvailableTop(), s->Top());
        EXPECT_LE(s->AvailableLeft() + s->AvailableWidth(), s->Left() + s->Width());
        EXPECT_LE(s->AvailableTop() + s->AvailableHeight(), s->Top() + s->Height());
        EXPECT_GT(s->AvailableWidth(), 0);
        EXPECT_GT(s->Depth(), 0);
    }
    // Indexes past the last screen or below zero give null, not an exception.
    EXPECT_EQ(rb::ScreenAt(2), nullptr);
    EXPECT_EQ(rb::ScreenAt(-1), nullptr);
}

// Text written and then closed is seen by a new Clipboard object, including non-ASCII letters,
// quotes and a line end. KeepTextOnly leaves the text as it was. Setting an empty text makes
// TextAvailable false, and KeepTextOnly does not bring it back.
TEST_F(SystemTest, TheClipboardsText) {
    rb::Clipboard c;
    c.SetText("Grüße, \"notes\"\n");
    c.Close();
    rb::Clipboard later;
    EXPECT_TRUE(later.TextAvailable());
    EXPECT_EQ(later.Text(), "Grüße, \"notes\"\n");
    later.KeepTextOnly();
    EXPECT_EQ(later.Text(), "Grüße, \"notes\"\n");
    later.SetText("");
    EXPECT_FALSE(rb::Clipboard().TextAvailable());
    later.KeepTextOnly();
    EXPECT_FALSE(rb::Clipboard().TextAvailable());
}

TEST_F(SystemTest, TheKeyboardAndPointerState) {
    // Nothing is held in a test program's offscreen desktop.
    EXPECT_FALSE(rb::Keyboard::AsyncOptionKey());
    EXPECT_FALSE(rb::Keyboard::ShiftKey());
    EXPECT_FALSE(rb::System::MouseDown());

    struct Case {
        rb::Int32 held;
        bool shift, control, option, command;
    };
    // The held value is a bit mask: 1 shift, 2 control, 4 option, 8 command; 9 holds shift and
    // command together.
    const Case cases[] = {{1, true, false, false, false},
                          {2, false, true, false, false},
                          {4, false, false, true, false},
                          {8 + 1, true, false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        rb::Keyboard::SimulateHeldModifiers(c.held);
        EXPECT_EQ(rb::Keyboard::AsyncShiftKey(), c.shift);
        EXPECT_EQ(rb::Keyboard::AsyncControlKey(), c.control);
        EXPECT_EQ(rb::Keyboard::AsyncOptionKey(), c.option);
        EXPECT_EQ(rb::Keyboard::AsyncCommandKey(), c.command);
        // OptionKey, not only its Async form, follows the simulated keys too.
        EXPECT_EQ(rb::Keyboard::OptionKey(), c.option);
    }
    // -1 has every bit set, yet shift then reads false, so -1 is not taken as a mask of held keys.
    rb::Keyboard::SimulateHeldModifiers(-1);
    EXPECT_FALSE(rb::Keyboard::AsyncShiftKey());
}

TEST_F(SystemTest, TheDoubleClickIntervalInTicks) {
    // Qt's offscreen desktop keeps Qt's default of 400 ms: 24 ticks of 1/60 s.
    EXPECT_EQ(rb::System::DoubleClickTime(), 24);
}

// The opener only records the address. Installing nullptr returns the test's opener, which proves
// it was installed, and removes it before the vector it writes to goes out of scope.
TEST_F(SystemTest, ShowURLHandsTheAddressToTheDesktop) {
    std::vector<rb::String> opened;
    rb::InstallURLOpener([&](const rb::String& url) { opened.push_back(url); });
    rb::ShowURL("http://www.example.com/manual/");
    const rb::URLOpener previous = rb::InstallURLOpener(nullptr);
    EXPECT_TRUE(previous);
    EXPECT_EQ(opened, std::vector<rb::String>{"http://www.example.com/manual/"});
}

TEST_F(SystemTest, Cursors) {
    // Each call returns the same cursor object, so the cursors can be compared by reference.
    EXPECT_EQ(rb::Cursors::FingerPointer(), rb::Cursors::FingerPointer());
    EXPECT_EQ(rb::Cursors::FingerPointer()->CursorShape(), rb::MouseCursor::Shape::PointingHand);
    EXPECT_NE(rb::Cursors::IBeam(), rb::Cursors::Wait());
    EXPECT_EQ(rb::AppMouseCursor(), nullptr);
    rb::SetAppMouseCursor(rb::Cursors::FingerPointer());
    // The cursor set last is the one in force.
    rb::SetAppMouseCursor(rb::Cursors::Wait());
    EXPECT_EQ(rb::AppMouseCursor(), rb::Cursors::Wait());
    rb::SetAppMouseCursor(nullptr);
    EXPECT_EQ(rb::AppMouseCursor(), nullptr);
}

// --- Sounds ------------------------------------------------------------------------------

std::string Riff(const std::string& format, const std::string& data, bool dataFirst = false) {
    // Writes a value as four little-endian bytes: 16 becomes 16, 0, 0, 0.
    auto le32 = [](std::uint32_t v) {
        std::string s(4, '\0');
        for (int i = 0; i < 4; ++i)
            s[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        return s;
    };
    // Each chunk is a four-byte id, a four-byte size of its payload, then the payload; no pad byte
    // is added after an odd size.
    const std::string fmt = "fmt " + le32(static_cast<std::uint32_t>(format.size())) + format;
    const std::string dat = "data" + le32(static_cast<std::uint32_t>(data.size())) + data;
    // dataFirst puts the samples ahead of the format chunk, which FromWave must reject.
    const std::string body = "WAVE" + (dataFirst ? dat + fmt : fmt + dat);
    // The RIFF size counts everything after itself, "WAVE" included.
    return "RIFF" + le32(static_cast<std::uint32_t>(body.size())) + body;
}

// A "fmt " chunk: format tag, channels, rate, block align, bits.
std::string Format(int tag, int channels, int rate, int align, int bits) {
    // Gives 16 bytes: tag 2, channels 2, rate 4, bytes per second 4, block align 2, bits 2.
    std::string s;
    auto put = [&s](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    put(tag, 2);
    put(channels, 2);
    put(rate, 4);
    // Bytes per second is rate times block align, for example 22050 times 2 gives 44100.
    put(rate * align, 4);
    put(align, 2);
    put(bits, 2);
    return s;
}

TEST(SoundTest, WaveImagesAreCheckedBeforeUse) {
    const std::string data(400, '\x10');
    struct Case {
        const char* name;
        std::string wave;
        bool valid;
    };
    // "a block size that does not fit" is stereo 16-bit, which needs 4 bytes per frame while the
    // header says 2. In "no samples" the 36 bytes kept are the 12-byte RIFF header and the 24-byte
    // format chunk, so the data chunk is gone.
    const Case cases[] = {
        {"16-bit mono", Riff(Format(1, 1, 22050, 2, 16), data), true},
        {"8-bit stereo", Riff(Format(1, 2, 8000, 2, 8), data), true},
        {"empty", "", false},
        {"not RIFF", "RIFX" + Riff(Format(1, 1, 22050, 2, 16), data).substr(4), false},
        {"compressed", Riff(Format(2, 1, 22050, 2, 16), data), false},
        {"24-bit", Riff(Format(1, 1, 22050, 3, 24), data), false},
        {"a block size that does not fit", Riff(Format(1, 2, 22050, 2, 16), data), false},
        {"a rate out of range", Riff(Format(1, 1, 1000, 2, 16), data), false},
        {"samples before the format", Riff(Format(1, 1, 22050, 2, 16), data, true), false},
        {"no samples", Riff(Format(1, 1, 22050, 2, 16), "").substr(0, 36), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rb::Sound::FromWave(rb::Bytes(c.wave)) != nullptr, c.valid);
    }
    // A data chunk that claims more than the file holds keeps the whole frames it has.
    std::string cut = Riff(Format(1, 1, 8000, 2, 16), std::string(801, '\0'));
    cut.resize(cut.size() - 200);
    const auto sound = rb::Sound::FromWave(rb::Bytes(cut));
    ASSERT_NE(sound, nullptr);
    // 300 frames at 8000 a second last 37.5 ms, which integer division makes 37.
    EXPECT_EQ(sound->Duration(), 300 / 8); // 300 frames at 8000 a second, in ms
}

TEST(SoundTest, TheChimeIsOurOwnAndPlaysThroughTheOutput) {
    const rb::Ref<rb::Sound> chime = rb::GetSoundResource(170);
    ASSERT_NE(chime, nullptr);
    // A second request returns the same object, so changes made to it, such as its volume, last
    // for the run.
    EXPECT_EQ(rb::GetSoundResource(170), chime) << "one object for the run";
    EXPECT_EQ(rb::GetSoundResource(171), nullptr);
    EXPECT_EQ(chime->SampleRate(), 22050);
    EXPECT_EQ(chime->Channels(), 1);
    EXPECT_EQ(chime->BitsPerSample(), 16);
    EXPECT_EQ(chime->Duration(), 1300);
    // A clean chime: loud enough, never clipped, silent at its end.
    const rb::Bytes& wave = chime->WaveData();
    int peak = 0;
    int last = 0;
    // Samples begin at byte 44, after the 12-byte RIFF header, the 24-byte format chunk and the
    // 8-byte data header. Each pair of bytes is read as a little-endian signed 16-bit value, and
    // last ends up holding the final sample.
    for (std::size_t i = 44; i + 1 < wave.size(); i += 2) {
        const auto s = static_cast<std::int16_t>(wave[i] | wave[i + 1] << 8);
        peak = std::max(peak, std::abs(static_cast<int>(s)));
        last = s;
    }
    // The peak must lie above 16383 and below 19660, between half and six tenths of full scale.
    EXPECT_GT(peak, 32767 / 2);
    EXPECT_LT(peak, 32767 * 6 / 10);
    EXPECT_EQ(last, 0);

    std::vector<const rb::Sound*> played;
    // The output only records which sound was played; it is removed before the vector it writes to
    // goes out of scope.
    rb::InstallSoundOutput([&](const rb::Sound& s) { played.push_back(&s); });
    chime->Play();
    rb::InstallSoundOutput(nullptr);
    EXPECT_EQ(played, std::vector<const rb::Sound*>{chime.get()});

    // The volume is clamped to 0 to 100. It is set back to 100 afterwards because the chime object
    // is shared for the rest of the run.
    chime->SetVolume(250);
    EXPECT_EQ(chime->Volume(), 100);
    chime->SetVolume(-4);
    EXPECT_EQ(chime->Volume(), 0);
    chime->SetVolume(100);
}

TEST(SoundTest, PlayingOnTheAudioOutputNeverBlocks) {
    // With or without a sound device on this machine, Play returns at once and the
    // sound can be stopped or let go while it plays.
    auto sound = rb::Sound::FromWave(rb::GetSoundResource(170)->WaveData());
    ASSERT_NE(sound, nullptr);
    // Volume 0 keeps the test silent when a real device plays it.
    sound->SetVolume(0);
    sound->Play();
    sound->Stop();
    EXPECT_FALSE(sound->IsPlaying());
    sound->Play();
    // Releasing the sound while it may still be playing must not block or crash.
    sound.reset();
}

} // namespace
