#pragma once
// Running part of a test in a forked child: as an unprivileged user (permission
// checks that root would pass), or in a private mount namespace with a tmpfs of its
// own (volumes and mount points without touching the machine's mounts).
//
// GoogleTest assertions inside the body work as usual: the child reports whether
// any of them failed, and its failure messages appear in the test's output. Use:
//
//   EXPECT_CHILD_PASSES(testsupport::RunWithPrivateTmpfs([](const std::string& mountPoint) {
//       EXPECT_EQ(rb::New<rb::FolderItem>(mountPoint)->Parent(), nullptr);
//   }));
//
// Where the machine does not allow it (no user namespaces, no mount rights), the
// test is skipped with a message saying why.
#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace testsupport {

enum class ChildOutcome { Passed, Failed, Skipped };

struct ChildResult {
    ChildOutcome outcome = ChildOutcome::Failed;
    std::string message;
};

ChildResult RunInChild(const std::function<void()>& body);
// As uid and gid 65534 (nobody) when the test runs as root; as the user itself
// otherwise.
ChildResult RunAsUnprivilegedUser(const std::function<void()>& body);
// In a new mount namespace (a user namespace too when not root), with a tmpfs
// mounted at a new empty folder under $TMPDIR or /tmp; `options` are tmpfs mount
// options. The folder is removed afterwards.
ChildResult RunWithPrivateTmpfs(const std::function<void(const std::string& mountPoint)>& body,
                                const std::string& options = "size=4m");

} // namespace testsupport

#define EXPECT_CHILD_PASSES(expression)                                                            \
    do {                                                                                           \
        const ::testsupport::ChildResult childResult_ = (expression);                              \
        if (childResult_.outcome == ::testsupport::ChildOutcome::Skipped)                          \
            GTEST_SKIP() << childResult_.message;                                                  \
        EXPECT_EQ(childResult_.outcome, ::testsupport::ChildOutcome::Passed)                       \
            << childResult_.message;                                                               \
    } while (0)
