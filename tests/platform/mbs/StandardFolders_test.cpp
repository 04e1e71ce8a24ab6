// The kit's standard folders as this platform's XDG and system folders.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mbs/StandardFolders.h"
#include "rbframework/FolderItem.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

namespace {

using mbs::FolderType;

// Points HOME and the XDG variables into a temporary folder for one test.
class StandardFolders : public testsupport::TempFolderTest {
protected:
    // Each test makes a fresh home folder inside the temporary folder and points the environment
    // at it, so every expected path below is built from home.
    void SetUp() override {
        home = temp.MakeFolder("home");
        environment.UseHome(home);
    }

    // Returns the native paths in the order FindFolders gives them, so the comparisons check order
    // as well as content.
    static std::vector<std::string> Paths(rb::Int32 domain, FolderType type) {
        std::vector<std::string> paths;
        for (const auto& folder : mbs::FindFolders(domain, type))
            paths.push_back(folder->NativePath());
        return paths;
    }

    std::string home;
    testsupport::ScopedEnvironment environment;
};

TEST_F(StandardFolders, TheUserDomainIsTheHomeFolderWithItsXdgFolders) {
    // Only the music folder is moved by its XDG variable, here to a place outside home. Every
    // other user folder falls back to its usual name under home.
    environment.Set("XDG_MUSIC_DIR", temp.Path() + "/elsewhere/Tunes");
    using V = std::vector<std::string>;
    struct Case {
        FolderType type;
        V paths;
    };
    // Library lists four folders in a fixed order. The last four types have no folder at all in
    // the user domain, which the empty vectors express.
    const Case cases[] = {
        {FolderType::Library,
         {home + "/.config", home + "/.local", home + "/.local/share", home + "/.cache"}},
        {FolderType::CurrentUser, {home}},
        {FolderType::Desktop, {home + "/Desktop"}},
        {FolderType::Documents, {home + "/Documents"}},
        {FolderType::MusicDocuments, {temp.Path() + "/elsewhere/Tunes"}},
        {FolderType::MovieDocuments, {home + "/Videos"}},
        {FolderType::PictureDocuments, {home + "/Pictures"}},
        {FolderType::Downloads, {home + "/Downloads"}},
        {FolderType::Templates, {home + "/Templates"}},
        {FolderType::Public, {home + "/Public"}},
        {FolderType::Applications, {home + "/.local/share/applications"}},
        {FolderType::InternetSites, {home + "/public_html"}},
        {FolderType::System, {}},
        {FolderType::Users, {}},
        {FolderType::SharedUserData, {}},
        {FolderType::DeveloperApplications, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        EXPECT_EQ(Paths(mbs::kUserDomain, c.type), c.paths);
    }
    // DocumentsFolderMBS and DomainLibraryFolderMBS agree with the lists above, and UsersFolderMBS
    // finds nothing in the user domain.
    EXPECT_EQ(mbs::DocumentsFolderMBS(mbs::kUserDomain)->NativePath(), home + "/Documents");
    EXPECT_EQ(mbs::DomainLibraryFolderMBS(mbs::kUserDomain)->NativePath(), home + "/.config");
    EXPECT_EQ(mbs::UsersFolderMBS(mbs::kUserDomain), nullptr);
}

TEST_F(StandardFolders, ALibraryFolderNamedTwiceIsListedOnce) {
    // Pointing XDG_DATA_HOME at .local makes it repeat the second entry. The repeat is dropped and
    // .local/share no longer appears, leaving three paths in their earlier order.
    environment.Set("XDG_DATA_HOME", home + "/.local");
    EXPECT_EQ(Paths(mbs::kUserDomain, FolderType::Library),
              (std::vector<std::string>{home + "/.config", home + "/.local", home + "/.cache"}));
}

TEST_F(StandardFolders, TheSystemsFoldersBelongToTheSystemDomainsAndTheRootStandsApart) {
    // Each of the three system domains must list the usual top folders under System. The root
    // appears only as FileSystemRoot, never among them.
    for (const rb::Int32 domain :
         {mbs::kSystemDomain, mbs::kOnSystemDisk, mbs::kOnAppropriateDisk}) {
        SCOPED_TRACE(domain);
        const auto system = Paths(domain, FolderType::System);
        for (const char* path : {"/usr", "/etc", "/bin", "/boot", "/dev", "/proc", "/sys", "/var"})
            EXPECT_NE(std::find(system.begin(), system.end(), path), system.end()) << path;
        EXPECT_EQ(std::find(system.begin(), system.end(), "/"), system.end());
        EXPECT_EQ(Paths(domain, FolderType::FileSystemRoot), std::vector<std::string>{"/"});
    }
    // Users exists only as /home in the local domain. The classic and network domains, and an
    // unknown domain number, give empty lists for all three types tried.
    EXPECT_EQ(Paths(mbs::kLocalDomain, FolderType::Users), std::vector<std::string>{"/home"});
    for (const rb::Int32 domain : {mbs::kClassicDomain, mbs::kNetworkDomain, 12345})
        for (const FolderType type :
             {FolderType::Library, FolderType::System, FolderType::Documents})
            EXPECT_TRUE(Paths(domain, type).empty());
}

TEST_F(StandardFolders, WithoutAHomeFolderTheUsersFoldersAreMissing) {
    environment.Unset("HOME");
    // If the user database still supplies a home folder after HOME is removed, the missing case
    // can't be reached, so the test skips.
    if (mbs::CurrentUserFolderMBS(mbs::kUserDomain))
        GTEST_SKIP() << "the user database names a home folder";
    EXPECT_TRUE(Paths(mbs::kUserDomain, FolderType::Library).empty());
    EXPECT_EQ(mbs::DocumentsFolderMBS(mbs::kUserDomain), nullptr);
}

} // namespace
