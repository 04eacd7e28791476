/*
 * Checks parseWindowsCommandLine with two tables of argument lists. An accepted line must return
 * an empty string and set the mode's kind and window; a refused one must return some text. Both
 * tests go through parse, which puts a program name in front because the arguments proper start at
 * index 1.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/saver/WindowsMode.h"

namespace {
std::string parse(std::vector<const char*> args, WindowsMode& mode) {
    args.insert(args.begin(), "orbitalis.scr");
    return parseWindowsCommandLine(static_cast<int>(args.size()), args.data(), mode);
}

struct LineCase {
    std::vector<const char*> args;
    WindowsMode::Kind kind;
    unsigned long window;
};

// The lines Windows starts a saver with (a handle is passed in decimal).
TEST(WindowsModeTest, TheLinesWindowsStartsASaverWith) {
    // Preview takes its handle as the next argument or after a colon, and "/l" counts as preview
    // too. A 0x prefix is read as hexadecimal, so 0x10 gives 16. "/a" accepts a handle but leaves
    // window at 0.
    const LineCase cases[] = {
        {{}, WindowsMode::Configure, 0},
        {{"/c"}, WindowsMode::Configure, 0},
        {{"/c:3014980"}, WindowsMode::Configure, 3014980},
        {{"/S"}, WindowsMode::FullScreen, 0},
        {{"/s"}, WindowsMode::FullScreen, 0},
        {{"/p", "65862"}, WindowsMode::Preview, 65862},
        {{"/l", "0x10"}, WindowsMode::Preview, 16},
        {{"-p:12"}, WindowsMode::Preview, 12},
        {{"/a", "1234"}, WindowsMode::PasswordChange, 0},
    };
    for (const LineCase& c : cases) {
        WindowsMode mode;
        const std::string shown = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(parse(c.args, mode), "") << shown;
        EXPECT_EQ(mode.kind, c.kind) << shown;
        EXPECT_EQ(mode.window, c.window) << shown;
    }
}

// Only the Windows forms: the Linux hosts' options are not known here.
TEST(WindowsModeTest, AnythingElseIsAnError) {
    // Refused here are a second mode, a preview with a missing or zero handle, an empty handle
    // after the colon, and a handle on "/s", which takes none.
    const std::vector<std::vector<const char*>> bad = {
        {"/s", "/s"}, {"/c", "/p", "1"}, {"/p"},    {"/p", "0"},      {"/c:"},           {"/s:1"},
        {"--window"}, {"--folder", "x"}, {"-root"}, {"settings.txt"}, {"/a", "1", "/s"}, {"/"},
    };
    for (const auto& args : bad) {
        WindowsMode mode;
        std::string shown;
        for (const char* a : args)
            shown += std::string(a) + " ";
        EXPECT_NE(parse(args, mode), "") << shown;
    }
}
} // namespace
