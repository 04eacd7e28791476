/*
 * Checks what MessageBoxA prints and returns without a display backend, and that GetTickCount
 * reads the clock passed to setTickClock.
 */
#include <string>

#include "platform/win32/WinBase.h"
#include "tests/platform/win32/WindowSystemFixture.h"

namespace {
class MessageBoxTest : public WindowSystemFixture {};

TEST_F(MessageBoxTest, WithoutAScreenTheBoxGoesToStandardErrorAndAnswersAtOnce) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(nullptr, "Direct 3D was not initialized", "Error Occurred", MB_OK), IDOK);
    EXPECT_EQ(MessageBoxA(nullptr, nullptr, nullptr, MB_OK), IDOK);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Error Occurred: Direct 3D was not initialized\n"), std::string::npos);
}

TEST_F(MessageBoxTest, TickCountFollowsTheInstalledClockAndWraps) {
    // One tick before the 32-bit wrap: advancing by 2 reads 1, and the unsigned difference 1 -
    // 0xFFFFFFFF is still 2.
    clock.set(0xFFFFFFFFu);
    DWORD before = GetTickCount();
    clock.advance(2);
    EXPECT_EQ(GetTickCount(), 1u);
    EXPECT_EQ(static_cast<std::int32_t>(GetTickCount() - before), 2);
    setTickClock(nullptr);
    DWORD a = GetTickCount();
    DWORD b = GetTickCount();
    // Both reads may fall in the same tick, so equal is accepted.
    EXPECT_GE(static_cast<std::int32_t>(b - a), 0);
}
} // namespace
