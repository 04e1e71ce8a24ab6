// What a folder holds, in the words of the warnings: the counts, the phrase, the mark
// for hidden items, and a warning's text with the phrase put in.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "notes_store/FolderContents.h"
#include "rbframework/FolderItem.h"
#include "support/TempFolder.h"

namespace {

// Each case builds folder F afresh in its own TempFolder. The phrase names folders before files,
// uses the singular for one, and leaves out a kind that is absent. Hidden entries count only when
// nothing visible is there, and then Told adds " (invisible)" after the filled-in template.
TEST(FolderContents, SaysWhatAFolderHolds) {
    struct Case {
        const char* name;
        std::vector<std::string> entries; // a trailing "/" makes a folder
        const char* phrase;
        const char* told; // "Holds <?ITC>." told
    };
    // An empty folder gives an empty phrase, yet Told still fills the template, leaving "Holds .".
    const Case cases[] = {
        {"folders and a file",
         {"A/", "B/", "c.txt"},
         "2 folders and 1 file",
         "Holds 2 folders and 1 file."},
        {"one folder", {"A/"}, "1 folder", "Holds 1 folder."},
        {"files only", {"a", "b", "c"}, "3 files", "Holds 3 files."},
        {"hidden items only",
         {".a/", ".b"},
         "1 folder and 1 file",
         "Holds 1 folder and 1 file. (invisible)"},
        {"hidden items beside visible ones", {".a", "b"}, "1 file", "Holds 1 file."},
        {"nothing", {}, "", "Holds ."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempFolder temp;
        temp.MakeFolder("F");
        for (const std::string& entry : c.entries)
            if (entry.ends_with("/"))
                temp.MakeFolder("F/" + entry);
            else
                temp.WriteFile("F/" + entry, "x");
        const FolderContents contents = FolderContents::Of(temp.ItemOf("F"));
        EXPECT_EQ(contents.Phrase(), c.phrase);
        EXPECT_EQ(contents.Told("Holds <?ITC>."), c.told);
    }
}

// A plain file, a path that does not exist and a nil item all give a total of 0. Told then returns
// an empty string instead of the filled template, unlike the empty folder above.
TEST(FolderContents, AFileAMissingFolderOrNoneHoldNothing) {
    testsupport::TempFolder temp;
    temp.WriteFile("file.txt", "x");
    for (const rb::Ref<rb::FolderItem>& item :
         {temp.ItemOf("file.txt"), temp.ItemOf("missing"), rb::Ref<rb::FolderItem>()}) {
        const FolderContents contents = FolderContents::Of(item);
        EXPECT_EQ(contents.Total(), 0);
        EXPECT_EQ(contents.Told("<?ITC>"), "");
    }
}

} // namespace
