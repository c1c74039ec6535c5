// The reason line on stderr: the path's control characters shown escaped, and the line
// whole with its line end even for the longest path and reason.
#include "platform/LoadFailure.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LoadFailure, TheLongestLineIsWrittenWholeWithItsLineEnd) {
    const std::string path(4096, '\x1b');
    const std::string reason(LoadFailure::capacity - 1, 'r');
    LoadFailure failure;
    failure.set("%s", reason.c_str());
    ASSERT_EQ(std::string(failure.text()), reason);

    std::string shown;
    for (std::size_t i = 0; i < path.size(); ++i) shown += "\\x1b";
    testing::internal::CaptureStderr();
    reportLoadFailure(path.c_str(), failure);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "torvex: " + shown + ": " + reason + "\n");
}

TEST(LoadFailure, AnEmptyReasonWritesNothing) {
    testing::internal::CaptureStderr();
    reportLoadFailure("model.obj", LoadFailure{});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
