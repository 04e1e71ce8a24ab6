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
// test is skipped with a message saying why. A child that runs past a bound of its
// own (minutes) is ended and fails its test; the child and whatever it started end
// with the test, also when the test program dies.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace testsupport {

enum class ChildOutcome { Passed, Failed, Skipped };

struct ChildResult {
    ChildOutcome outcome = ChildOutcome::Failed;
    std::string message;
};

ChildResult RunInChild(const std::function<void()>& body);

// How the files a test made are to meet its body as another user's, where the test
// runs as an ordinary user: that user cannot become another one, and it owns the
// files. The body then runs in user and mount namespaces of its own, without the
// capabilities they grant, where
struct OthersPaths {
    // each of these is mounted read-only: a write fails (EROFS) as on a file or
    // folder of another user's
    std::vector<std::string> readOnly = {};
    // each of these files is replaced by a file of root's that the user cannot read
    // (EACCES), as a file of another user's with no read bit for others
    std::vector<std::string> unreadable = {};
};
// As uid and gid 65534 (nobody) when the test runs as root, the paths left as they
// are; as the user itself otherwise, with `others` as above. The mode bits of the
// files still hold for their owner: a folder of mode 0555 refuses new files either way.
ChildResult RunAsUnprivilegedUser(const std::function<void()>& body,
                                  const OthersPaths& others = {});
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
