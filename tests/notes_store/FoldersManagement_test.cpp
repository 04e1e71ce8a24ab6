// scriblet-test: own process (it forks: a child of a process whose Qt threads run may hang)
// The permission test and the file error dialog.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "notes_store/FoldersManagement.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Locale.h"
#include "support/ChildProcess.h"
#include "support/HookGuard.h"
#include "support/RecordingDialogService.h"
#include "support/TempFolder.h"

#include <sys/stat.h>

namespace {

using testsupport::RecordingDialogService;
using Kind = RecordingDialogService::Kind;

// Answers the write-permission check from a set of refused paths (tests run as root,
// which the system's check would let through everywhere).
class RefusedPaths {
public:
    // Takes the refused paths by value and moves them in. An empty list refuses nothing, so with
    // it every path passes the check.
    explicit RefusedPaths(std::vector<std::string> refused) : refused_(std::move(refused)) {}

private:
    // Compares the whole path against each refused entry exactly. A refused folder does not refuse
    // the items inside it through this check; only a path equal to an entry is refused.
    bool Writeable(const rb::String& path) const {
        return std::find(refused_.begin(), refused_.end(), path) == refused_.end();
    }

    // Declared before checker_, so the list is built before the hook that reads it is installed,
    // and is destroyed only after the guard has gone.
    std::vector<std::string> refused_;
    // The lambda captures this, so while the guard lives every write-access check asks this
    // object's own list.
    testsupport::HookGuard checker_{rb::testhooks::SetWriteAccessChecker,
                                    [this](const rb::String& path) { return Writeable(path); },
                                    nullptr};
};

// Each test gets a fresh temporary folder through temp.
class GetFolderPermissions : public testsupport::TempFolderTest {};

// A null item is refused outright, before any path is looked at.
TEST_F(GetFolderPermissions, NilIsRefused) {
    EXPECT_FALSE(FoldersManagement::GetFolderPermissions(nullptr));
}

// The table shows what GetFolderPermissions checks: the item's own path and its direct parent
// folder. a.txt exists and can be refused by either. new.txt does not exist yet, so only the
// folder can refuse it.
TEST_F(GetFolderPermissions, JudgesTheItemAndItsParentFolder) {
    temp.MakeFolder("Notes");
    const std::string note = temp.WriteFile("Notes/a.txt", "x");
    const std::string folder = temp.PathOf("Notes");
    struct Case {
        const char* name;
        std::vector<std::string> refused;
        bool noteAllowed;
        bool newFileAllowed; // Notes/new.txt, not there yet
    };
    // For example, "folder refused" makes both answers false even though a.txt itself is not in
    // the list.
    const Case cases[] = {
        {"everything writeable", {}, true, true},
        {"note refused", {note}, false, true},
        {"folder refused", {folder}, false, false},
        // The folder's own parent does not matter for items inside the folder.
        {"grandparent refused", {temp.Path()}, true, true},
    };
    // The RefusedPaths inside the loop ends with each pass, so one case's refusals never reach the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefusedPaths refused(c.refused);
        EXPECT_EQ(FoldersManagement::GetFolderPermissions(temp.ItemOf("Notes/a.txt")),
                  c.noteAllowed);
        EXPECT_EQ(FoldersManagement::GetFolderPermissions(temp.ItemOf("Notes/new.txt")),
                  c.newFileAllowed);
    }
}

// The refused temp.Path() is the item's grandparent, and the missing item and folder match no
// entry, so the answer is true.
TEST_F(GetFolderPermissions, AnItemWhoseFolderIsMissingPasses) {
    RefusedPaths refused({temp.Path()});
    // Neither the item nor its parent exists: nothing refuses it.
    EXPECT_TRUE(FoldersManagement::GetFolderPermissions(temp.ItemOf("gone/new.txt")));
}

// Uses the system's own check instead of the hook. The modes below let an unprivileged user create
// files in open but not in closed, and leave roots.txt not writable by that user.
TEST_F(GetFolderPermissions, FollowsTheSystemsCheckForAnUnprivilegedUser) {
    // 0755 lets other users pass through the temporary folder to reach open and closed.
    ASSERT_EQ(::chmod(temp.Path().c_str(), 0755), 0);
    temp.MakeFolder("open");
    temp.MakeFolder("closed");
    const std::string rootsFile = temp.WriteFile("open/roots.txt", "x");
    // 0777 lets anyone create files in open; 0555 lets other users list closed but not add to it.
    ASSERT_EQ(::chmod(temp.PathOf("open").c_str(), 0777), 0);
    ASSERT_EQ(::chmod(temp.PathOf("closed").c_str(), 0555), 0);
    // 0644 leaves roots.txt writable by its owner only.
    ASSERT_EQ(::chmod(rootsFile.c_str(), 0644), 0);
    // The checks run in a forked child under an unprivileged user; EXPECT_CHILD_PASSES fails this
    // test when any expectation in the child fails.
    EXPECT_CHILD_PASSES(testsupport::RunAsUnprivilegedUser(
        [&] {
            // new.txt is missing, so its writable parent decides and the answer is true.
            EXPECT_TRUE(FoldersManagement::GetFolderPermissions(temp.ItemOf("open/new.txt")));
            EXPECT_FALSE(FoldersManagement::GetFolderPermissions(temp.ItemOf("closed/new.txt")));
            // Its folder is writable, but the item itself is not, so the item's own check refuses
            // it.
            EXPECT_FALSE(FoldersManagement::GetFolderPermissions(temp.ItemOf("open/roots.txt")));
        },
        {.readOnly = {rootsFile}}));
}

// One table row: the code and action passed to FolderError, and the message and explanation the
// dialog must show.
struct ErrorCase {
    const char* name;
    rb::Int32 code;
    rb::Int32 action;
    const char* message;
    const char* explanation;
};

// The explanation shared by codes -2, -3 and -4.
const char kChooseAnother[] = "Please choose another folder for your notes.";

class FolderErrorTexts : public testing::TestWithParam<ErrorCase> {};

// For every code in the table, exactly one Note-icon dialog is shown, with an empty title and a
// single visible default OK button. The returned button is that OK.
TEST_P(FolderErrorTexts, ShowsTheCodesTextsWithTheOneOKButton) {
    RecordingDialogService dialogs;
    const ErrorCase& c = GetParam();
    // "My Notes" is the item name placed, in curly quotes, into each message.
    const rb::MessageDialog::Button pressed =
        FoldersManagement::FolderError("My Notes", c.code, c.action);

    // ASSERT, so that Last is never read when no dialog was recorded.
    ASSERT_EQ(dialogs.Count(Kind::MessageDialog), 1u);
    const rb::MessageDialog& shown = dialogs.Last(Kind::MessageDialog).dialog;
    EXPECT_EQ(shown.Message, c.message);
    EXPECT_EQ(shown.Explanation, c.explanation);
    EXPECT_EQ(shown.Title, "");
    EXPECT_EQ(shown.IconKind, rb::MessageDialog::Icon::Note);
    EXPECT_TRUE(shown.ActionButton.Visible);
    EXPECT_TRUE(shown.ActionButton.Default);
    EXPECT_EQ(shown.ActionButton.Caption, "OK");
    EXPECT_FALSE(shown.AlternateActionButton.Visible);
    EXPECT_FALSE(shown.CancelButton.Visible);
    EXPECT_EQ(pressed.Caption, "OK");
    EXPECT_TRUE(pressed.Visible);
}

// Test names come from ErrorCase::name. Code 5 is the only code whose action changes the text: -1,
// 1 and 2 give remove, open and reveal. Action 0 gives an empty word and so a doubled space. Codes
// -1 and 7 are not covered and show a dialog with an empty message and explanation.
INSTANTIATE_TEST_SUITE_P(
    Codes, FolderErrorTexts,
    testing::Values(
        // The explanation repeats the message's last line: said once.
        ErrorCase{"VolumeSelected", 0, 0,
                  "Can't use a volume as a source for your Scriblet.\rPlease select a folder.", ""},
        ErrorCase{"ReservedToSystem", -2, 0,
                  "Sorry, you can't choose the item \u201CMy Notes\u201D because it's reserved to "
                  "the system.",
                  kChooseAnother},
        ErrorCase{"AlreadyInUse", -3, 0, "The item \u201CMy Notes\u201D is already in use.",
                  kChooseAnother},
        ErrorCase{"Application", -4, 0,
                  "Sorry, you can't choose \u201CMy Notes\u201D because it is an application.",
                  kChooseAnother},
        ErrorCase{"NotFound", 1, 0, "Cannot find the item \u201CMy Notes\u201D.",
                  "Either the item could be on a not available disk or it does not exist anymore. "
                  "You can remove it "
                  "using the \u2018delete\u2019 key."},
        ErrorCase{
            "AlreadyExists", 2, 0,
            "Sorry, cannot create the item \u201CMy Notes\u201D because an item with the same name "
            "already "
            "exists.",
            "Please rename this item in the file manager or select another folder, then try "
            "again."},
        ErrorCase{"NoPermission", 3, 0,
                  "Sorry, you are not allowed to edit the item \u201CMy Notes\u201D because its "
                  "parent folder has "
                  "some permission limitations.",
                  "Remove those limitations and then try again."},
        ErrorCase{"Locked", 4, 0,
                  "Sorry, you cannot edit the item \u201CMy Notes\u201D because it is locked.",
                  "Remove the lock and then try again."},
        ErrorCase{"HiddenRemove", 5, -1,
                  "You can't remove the item \u201CMy Notes\u201D because it is hidden.",
                  "You must make this item visible before removing it."},
        ErrorCase{"HiddenOpen", 5, 1,
                  "You can't open the item \u201CMy Notes\u201D because it is hidden.",
                  "You must make this item visible before opening it."},
        ErrorCase{"HiddenReveal", 5, 2,
                  "You can't reveal the item \u201CMy Notes\u201D because it is hidden.",
                  "You must make this item visible before revealing it."},
        // An unknown action leaves an empty word.
        ErrorCase{"HiddenNoAction", 5, 0,
                  "You can't  the item \u201CMy Notes\u201D because it is hidden.",
                  "You must make this item visible before  it."},
        ErrorCase{"UnknownMinusOne", -1, 0, "", ""}, ErrorCase{"UnknownSeven", 7, 0, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Code 6 is the one case shown that asks a question, with two buttons and the default on Cancel.
TEST(FolderError, ConfirmingRemovalOffersRemoveAndCancelWithCancelAsDefault) {
    RecordingDialogService dialogs;
    // With no answer scripted, the recorder answers with the dialog's default button.
    const rb::MessageDialog::Button unanswered = FoldersManagement::FolderError("Gone", 6, 0);
    const rb::MessageDialog& shown = dialogs.Last(Kind::MessageDialog).dialog;
    EXPECT_EQ(shown.Message,
              "Are you sure you want to remove the hidden item \u201CGone\u201D which is missing?");
    EXPECT_EQ(shown.Explanation, "This action cannot be undone.");
    EXPECT_EQ(shown.ActionButton.Caption, "Remove");
    EXPECT_TRUE(shown.ActionButton.Visible);
    EXPECT_FALSE(shown.ActionButton.Default);
    EXPECT_EQ(shown.CancelButton.Caption, "Cancel");
    EXPECT_TRUE(shown.CancelButton.Visible);
    EXPECT_TRUE(shown.CancelButton.Cancel);
    EXPECT_TRUE(shown.CancelButton.Default);
    // Unscripted, the dialog answers its default: Cancel.
    EXPECT_EQ(unanswered.Caption, "Cancel");
    EXPECT_TRUE(unanswered.Cancel);

    // AnswerNext(0) makes the next dialog answer with its action button, so FolderError returns
    // Remove.
    dialogs.AnswerNext(0);
    const rb::MessageDialog::Button removed = FoldersManagement::FolderError("Gone", 6, 0);
    EXPECT_EQ(removed.Caption, "Remove");
    EXPECT_FALSE(removed.Cancel);
}

// AnswerNext(-1) stands for a dialog that could not be shown. FolderError then returns an empty
// button that is neither visible nor a cancel button.
TEST(FolderError, ADialogThatCannotBeShownMatchesNoButton) {
    RecordingDialogService dialogs;
    dialogs.AnswerNext(-1);
    const rb::MessageDialog::Button none = FoldersManagement::FolderError("Gone", 6, 0);
    EXPECT_FALSE(none.Visible);
    EXPECT_FALSE(none.Cancel);
    EXPECT_EQ(none.Caption, "");
}

// The placeholders are replaced before the name goes in, and each only once. A name spelling the
// placeholders therefore stays as typed, and the reveal word is not put into it.
TEST(FolderError, ReplacesOnlyTheFirstPlaceholderAndTakesTheNameLiterally) {
    RecordingDialogService dialogs;
    // A name holding the placeholders themselves is shown as it is.
    FoldersManagement::FolderError("<?ACT> and <?FDR>", 5, 2);
    const rb::MessageDialog& shown = dialogs.Last(Kind::MessageDialog).dialog;
    EXPECT_EQ(shown.Message,
              "You can't reveal the item \u201C<?ACT> and <?FDR>\u201D because it is hidden.");
    EXPECT_EQ(shown.Explanation, "You must make this item visible before revealing it.");
}

// The guard installs these translations until Restore. Both dialogs are read before Restore, so
// they hold the translated texts.
TEST(FolderError, TakesLocalisedCaptionsAndVolumeTexts) {
    RecordingDialogService dialogs;
    testsupport::HookGuard french(
        rb::InstallTranslations,
        {
            {"GlobalLocales.kOK", "D'accord"},
            {"GlobalLocales.kCancel", "Annuler"},
            {"FoldersManagement.kVolumeSelectedMessage", "Pas un volume."},
            {"FoldersManagement.kVolumeSelectedExplanation", "Choisissez un dossier."},
        });
    FoldersManagement::FolderError("Disk", 0, 0);
    // Copies, not references, so each dialog's values stay as they were shown while later calls
    // are recorded.
    const rb::MessageDialog volume = dialogs.Last(Kind::MessageDialog).dialog;
    FoldersManagement::FolderError("Gone", 6, 0);
    const rb::MessageDialog confirm = dialogs.Last(Kind::MessageDialog).dialog;
    french.Restore();

    EXPECT_EQ(volume.Message, "Pas un volume.");
    EXPECT_EQ(volume.Explanation, "Choisissez un dossier.");
    EXPECT_EQ(volume.ActionButton.Caption, "D'accord");
    // "Remove" is a fixed English text.
    EXPECT_EQ(confirm.ActionButton.Caption, "Remove");
    EXPECT_EQ(confirm.CancelButton.Caption, "Annuler");
}

TEST(FolderError, IsASheetOfTheWindowTheApplicationNames) {
    RecordingDialogService dialogs;
    FoldersManagement::FolderError("x", 4, 0);
    EXPECT_FALSE(dialogs.Last(Kind::MessageDialog).sheet) << "no provider: modal";

    // The recorder only notes whether a parent was given; it never touches it.
    int marker = 0;
    rb::Window* mainWindow = reinterpret_cast<rb::Window*>(&marker);
    rb::Window* current = mainWindow;
    // current is captured by reference, so changing it later changes what the next FolderError
    // gets without installing a new provider.
    FoldersManagement::SetSheetParentProvider([&current] { return current; });
    FoldersManagement::FolderError("x", 4, 0);
    EXPECT_TRUE(dialogs.Last(Kind::MessageDialog).sheet);

    current = nullptr; // the main window has closed
    FoldersManagement::FolderError("x", 4, 0);
    EXPECT_FALSE(dialogs.Last(Kind::MessageDialog).sheet);
    // The provider is set through a static call and outlives this test, so it is cleared here for
    // the tests that follow in the same process.
    FoldersManagement::SetSheetParentProvider(nullptr);
}

// The answer 2 picks the Cancel button, and the recorder keeps the raw answer it gave.
TEST(FolderError, WaitsForTheUsersAnswer) {
    RecordingDialogService dialogs;
    dialogs.AnswerNext(2);
    const rb::MessageDialog::Button cancelled = FoldersManagement::FolderError("Gone", 6, 0);
    EXPECT_TRUE(cancelled.Cancel);
    EXPECT_EQ(dialogs.Last(Kind::MessageDialog).answer, 2);
}

} // namespace
