/*
 * Tests DBCModule's contract checks and logging. Require and Ensure raise their own exception
 * classes, and LogException rethrows the very object it was given. ExceptionName turns an
 * exception's class into a name, and SystemOSX reads the Gestalt "sysv" answer. TellConsole
 * appends to LogFile only when Gestalt reports a system before OS X, and shows a dialog when that
 * file cannot be opened. LogExceptionsToConsole, LogFile and the Gestalt responder are static and
 * shared by all tests, so TearDown puts each of them back.
 */
#include <gtest/gtest.h>

#include "rbframework/FolderItem.h"
#include "rbframework/System.h"
#include "support/RecordingDialogService.h"
#include "support/TempFolder.h"
#include "utilities/DBCModule.h"

namespace {

using testsupport::ReadFile;

// Puts the module's switches and the Gestalt answers back after each test.
class DBC : public ::testing::Test {
protected:
    // Static switches survive between tests, so each one is reset here.
    void TearDown() override {
        DBCModule::LogExceptionsToConsole = false;
        DBCModule::LogFile = nullptr;
        rb::System::InstallGestaltResponder({});
    }
    // Makes Gestalt answer "sysv" with `version` (or fail when version < 0).
    static void PretendSystem(rb::Int32 version) {
        // Answers only "sysv", and fails for a negative version, so SystemOSX sees a failed
        // Gestalt call.
        rb::System::InstallGestaltResponder([version](std::string_view selector, rb::Int32& r) {
            if (selector != "sysv" || version < 0)
                return false;
            r = version;
            return true;
        });
    }
};

TEST_F(DBC, RequireAndEnsureRaiseTheirOwnClass) {
    EXPECT_NO_THROW(DBCModule::Require(true));
    EXPECT_NO_THROW(DBCModule::Ensure(true));
    try {
        DBCModule::Require(false);
        FAIL() << "Require(false) returned";
    } catch (rb::RuntimeException& e) {
        EXPECT_NE(dynamic_cast<RequireException*>(&e), nullptr);
        EXPECT_EQ(dynamic_cast<EnsureException*>(&e), nullptr);
        EXPECT_EQ(dynamic_cast<CheckException*>(&e), nullptr);
        // Require(false) raises with an empty message.
        EXPECT_EQ(e.Message(), "");
    }
    EXPECT_THROW(DBCModule::Ensure(false), EnsureException);
}

TEST_F(DBC, LogExceptionRaisesTheVeryObjectAgain) {
    for (bool logging : {false, true}) { // on Mac OS X the switch changes nothing visible
        DBCModule::LogExceptionsToConsole = logging;
        const rb::RuntimeException* caught = nullptr;
        bool resumed = false;
        try {
            try {
                throw rb::NilObjectException("gone");
            } catch (rb::RuntimeException& e) {
                // The caught object's address is kept to compare with the rethrown one.
                caught = &e;
                DBCModule::LogException(e, "MenuWindow.Open");
                // Never reached, because LogException rethrows.
                resumed = true;
            }
        } catch (rb::NilObjectException& again) {
            EXPECT_EQ(&again, caught);
            EXPECT_EQ(again.Message(), "gone");
        }
        EXPECT_FALSE(resumed);
    }
}

// Each row expects one name. CheckException is named "Assertion Exception", and
// UnsupportedFormatException gets no name of its own: it is reported as RuntimeException.
TEST_F(DBC, ExceptionNamesMostSpecificClassFirst) {
    struct Row {
        std::function<void()> raise;
        const char* name;
    } rows[] = {
        {[] { throw rb::IllegalCastException(); }, "IllegalCastException"},
        {[] { throw rb::NilObjectException(); }, "NilObjectException"},
        {[] { throw rb::OutOfBoundsException(); }, "OutOfBoundsException"},
        {[] { throw rb::StackOverflowException(); }, "StackOverflowException"},
        {[] { throw rb::TypeMismatchException(); }, "TypeMismatchException"},
        {[] { throw rb::KeyNotFoundException(); }, "KeyNotFoundException"},
        {[] { throw rb::RegExSearchPatternException(); }, "RegExSearchPatternException"},
        {[] { throw rb::RegExException(); }, "RegExException"},
        {[] { throw RequireException(); }, "RequireException"},
        {[] { throw EnsureException(); }, "EnsureException"},
        {[] { throw CheckException(); }, "Assertion Exception"},
        {[] { throw rb::UnsupportedFormatException(); }, "RuntimeException"},
        {[] { throw rb::RuntimeException(); }, "RuntimeException"},
    };
    for (const auto& r : rows) {
        try {
            r.raise();
        } catch (const rb::RuntimeException& e) {
            EXPECT_EQ(DBCModule::ExceptionName(e), r.name);
        }
    }
}

TEST_F(DBC, SystemOSXFromGestalt) {
    EXPECT_TRUE(DBCModule::SystemOSX()); // the built-in answer
    struct Row {
        rb::Int32 version;
        bool osx;
    } rows[] = {{0x1000, true}, {0x1049, true}, {0x0922, false}, {-1, false}};
    for (const auto& r : rows) {
        PretendSystem(r.version);
        EXPECT_EQ(DBCModule::SystemOSX(), r.osx) << std::hex << r.version;
    }
}

// The built-in Gestalt answer is OS X, so even with logging on no file is written and no dialog
// appears.
TEST_F(DBC, TellConsoleWritesNothingOnMacOSX) {
    testsupport::TempFolder temp;
    testsupport::RecordingDialogService dialogs;
    DBCModule::LogFile = temp.ItemOf("log.txt");
    DBCModule::LogExceptionsToConsole = true;
    try {
        try {
            throw rb::OutOfBoundsException();
        } catch (rb::RuntimeException& e) {
            DBCModule::LogException(e, "WindowMenuItem.Constructor");
        }
    } catch (rb::OutOfBoundsException&) {
    }
    EXPECT_FALSE(testsupport::PathExists(temp.PathOf("log.txt")));
    EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(DBC, TellConsoleBeforeMacOSXAppendsToTheLogFile) {
    PretendSystem(0x0922);
    testsupport::TempFolder temp;
    testsupport::RecordingDialogService dialogs;
    // LogFile is still null here. The dialog check at the end expects only "shown", so this text
    // went nowhere.
    DBCModule::TellConsole("dropped: no log file");
    temp.WriteFile("log.txt", "old|");
    DBCModule::LogFile = temp.ItemOf("log.txt");
    DBCModule::LogExceptionsToConsole = true;
    try {
        try {
            throw rb::RegExException();
        } catch (rb::RuntimeException& e) {
            DBCModule::LogException(e, "BringAllToFrontMenuHandler.Action");
        }
    } catch (rb::RegExException&) {
    }
    // New text is appended after the old content, with no separator between the type and the
    // location.
    EXPECT_EQ(ReadFile(temp.PathOf("log.txt")),
              "old|Exception type: RegExExceptionLocation: BringAllToFrontMenuHandler.Action");

    // A log file that cannot be opened shows the text instead.
    DBCModule::LogFile = temp.ItemOf("missing/log.txt");
    // The folder does not exist, so the file cannot be opened and the text goes to a dialog.
    DBCModule::TellConsole("shown");
    EXPECT_EQ(dialogs.Messages(), (std::vector<rb::String>{"shown"}));
}

// Exceptions thrown by the Gestalt responder pass through both SystemOSX and TellConsole without
// being caught.
TEST_F(DBC, FailuresInsideAreRaisedToTheCaller) {
    rb::System::InstallGestaltResponder(
        [](std::string_view, rb::Int32&) -> bool { throw rb::NilObjectException("no system"); });
    EXPECT_THROW(DBCModule::SystemOSX(), rb::NilObjectException);
    EXPECT_THROW(DBCModule::TellConsole("x"), rb::NilObjectException);
}

} // namespace
