// A file's whole contents, mapped or read: the same bytes either way, errors as the
// FolderItem codes, and contents that stay as they were while the file is replaced.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "rbframework/FolderItem.h"
#include "rbframework/MappedFile.h"
#include "support/TempFolder.h"

namespace {

using rb::FolderItem;
using rb::MappedFile;
using rb::testhooks::MappedFilePolicy;

// Bytes of every value, not a repeat of a few, so that a shifted or partial copy shows.
std::string Contents(std::size_t size, unsigned seed) {
    std::string out(size, '\0');
    for (char& c : out) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    return out;
}

class MappedFileTest : public testsupport::TempFolderTest {
protected:
    ~MappedFileTest() override { rb::testhooks::SetMappedFilePolicy(MappedFilePolicy::Automatic); }
};

TEST_F(MappedFileTest, GivesTheWholeFileMappedOrRead) {
    struct Case {
        const char* name;
        MappedFilePolicy policy;
        std::size_t size;
        bool mapped;
    };
    const std::size_t large = static_cast<std::size_t>(MappedFile::kMapThreshold) + 12345;
    const Case cases[] = {
        {"empty, mapping asked", MappedFilePolicy::Map, 0, false}, // nothing to map
        {"one byte mapped", MappedFilePolicy::Map, 1, true},
        {"large mapped", MappedFilePolicy::Map, large, true},
        {"small read", MappedFilePolicy::Read, 100, false},
        // Read into memory of its own (huge pages), not into a buffer of the heap.
        {"large read", MappedFilePolicy::Read, large, false},
        {"empty read", MappedFilePolicy::Read, 0, false},
        {"small, as chosen", MappedFilePolicy::Automatic, 100, false}, // below the threshold
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rb::testhooks::SetMappedFilePolicy(c.policy);
        const std::string bytes = Contents(c.size, static_cast<unsigned>(c.size));
        temp.WriteFile("file", bytes);
        rb::Int32 error = -1;
        const auto contents = MappedFile::Open(*temp.ItemOf("file"), &error);
        ASSERT_TRUE(contents);
        EXPECT_EQ(error, FolderItem::kErrorNone);
        ASSERT_NE(contents->Data(), nullptr);
        EXPECT_EQ(contents->Size(), static_cast<rb::Int64>(c.size));
        EXPECT_TRUE(contents->View() == bytes);
        EXPECT_EQ(contents->Mapped(), c.mapped);
    }
}

TEST_F(MappedFileTest, LargeFileWhereverTheTemporaryFolderIs) {
    // Mapped or read as the file system allows: the same bytes.
    const std::string bytes = Contents(static_cast<std::size_t>(MappedFile::kMapThreshold) * 3, 7);
    temp.WriteFile("file", bytes);
    const auto contents = MappedFile::Open(*temp.ItemOf("file"));
    ASSERT_TRUE(contents);
    EXPECT_TRUE(contents->View() == bytes);
}

TEST_F(MappedFileTest, WhatCannotBeOpenedGivesItsCode) {
    temp.MakeFolder("folder");
    ASSERT_EQ(::mkfifo(temp.PathOf("pipe").c_str(), 0600), 0);
    temp.WriteFile("target", "linked");
    ASSERT_EQ(::symlink(temp.PathOf("missing").c_str(), temp.PathOf("dangling").c_str()), 0);
    struct Case {
        const char* name;
        rb::Int32 error;
    };
    const Case cases[] = {
        {"missing", FolderItem::kErrorFileNotFound},
        {"dangling", FolderItem::kErrorFileNotFound},
        {"folder", FolderItem::kErrorIsFolder},
        {"pipe", FolderItem::kErrorInvalidOperation}, // refused, not waited on
    };
    for (const MappedFilePolicy policy : {MappedFilePolicy::Map, MappedFilePolicy::Read}) {
        rb::testhooks::SetMappedFilePolicy(policy);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            rb::Int32 error = -1;
            EXPECT_FALSE(MappedFile::Open(*temp.ItemOf(c.name), &error));
            EXPECT_EQ(error, c.error);
        }
        // Without a place for the code, the failure is still nullptr.
        EXPECT_FALSE(MappedFile::Open(*temp.ItemOf("missing")));
    }
}

TEST_F(MappedFileTest, LinksAreFollowed) {
    rb::testhooks::SetMappedFilePolicy(MappedFilePolicy::Map);
    temp.WriteFile("target", "linked contents");
    ASSERT_EQ(::symlink(temp.PathOf("target").c_str(), temp.PathOf("link").c_str()), 0);
    const auto contents = MappedFile::Open(*temp.ItemOf("link"));
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->View(), "linked contents");
}

TEST_F(MappedFileTest, ContentsOutliveTheFileBeingReplaced) {
    const std::size_t size = static_cast<std::size_t>(MappedFile::kMapThreshold) + 1;
    for (const MappedFilePolicy policy : {MappedFilePolicy::Map, MappedFilePolicy::Read}) {
        rb::testhooks::SetMappedFilePolicy(policy);
        const std::string before = Contents(size, 1), after = Contents(size / 2, 2);
        temp.WriteFile("file", before);
        rb::Ref<MappedFile> contents;
        {
            auto item = temp.ItemOf("file");
            contents = MappedFile::Open(*item);
            ASSERT_TRUE(contents);
            // Replaced the way the program and the sync tools write: beside, then renamed.
            ASSERT_TRUE(item->ReplaceContents(rb::Bytes(after)));
        }
        ASSERT_EQ(::unlink(temp.PathOf("file").c_str()), 0);
        EXPECT_TRUE(contents->View() == before);
    }
}

} // namespace
