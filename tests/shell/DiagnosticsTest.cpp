/*
 * Checks that trace has no visible effect, even for empty or null text, and that showError opens
 * exactly one box. Both tests read the same message box log, which outlives a single test, so the
 * second empties it before its call.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "shell/diagnostics/ShowError.h"
#include "shell/diagnostics/Trace.h"
#include "tests/render/support/MessageBoxLog.h"
#include "tests/support/TraceRecorder.h"

namespace {

// Lists the folder itself without going into subfolders. A set makes two listings comparable, as
// directory_iterator gives no fixed order.
std::set<std::filesystem::path> filesIn(const std::filesystem::path& folder) {
    std::set<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        files.insert(entry.path());
    }
    return files;
}

TEST(TraceTest, ShowsPrintsAndWritesNothing) {
    const auto folder = std::filesystem::current_path();
    // Taken before the calls, so files already in the folder do not count.
    const auto filesBefore = filesIn(folder);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();

    trace("nTrail complete");
    trace("");
    trace(nullptr);

    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(filesIn(folder), filesBefore);
    EXPECT_TRUE(messageBoxCalls().empty());
}

TEST(ShowErrorTest, ShowsOneBoxWithTheTextUnderTheFixedCaption) {
    messageBoxCalls().clear();
    showError("could not create device");
    ASSERT_EQ(messageBoxCalls().size(), 1u);
    const MessageBoxCall& box = messageBoxCalls()[0];
    EXPECT_EQ(box.owner, nullptr);
    EXPECT_EQ(box.text, "could not create device");
    EXPECT_EQ(box.caption, "Error Occurred");
    EXPECT_EQ(box.type, MB_OK);
}

} // namespace
