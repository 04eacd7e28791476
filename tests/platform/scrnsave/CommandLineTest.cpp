#include <gtest/gtest.h>
#include <vector>

#include "platform/scrnsave/CommandLine.h"

namespace {
CommandLine parse(std::vector<const char*> args, const char* env = nullptr) {
    args.insert(args.begin(), "orbitalis");
    return parseCommandLine(static_cast<int>(args.size()), args.data(), env);
}

struct ModeCase {
    std::vector<const char*> args;
    SaverMode mode;
    unsigned long window;
};

TEST(CommandLineTest, ModesInEitherCaseWithSlashOrDash) {
    const ModeCase cases[] = {
        {{}, SaverMode::Configure, 0},
        {{"/c"}, SaverMode::Configure, 0},
        {{"-C"}, SaverMode::Configure, 0},
        {{"/s"}, SaverMode::FullScreen, 0},
        {{"/S"}, SaverMode::FullScreen, 0},
        {{"-s"}, SaverMode::FullScreen, 0},
        {{"/p", "1234"}, SaverMode::Preview, 1234},
        {{"/P", "0x4a00007"}, SaverMode::Preview, 0x4a00007},
        {{"-l", "0X10"}, SaverMode::Preview, 16},
        {{"/p:77"}, SaverMode::Preview, 77},
        {{"/a"}, SaverMode::PasswordChange, 0},
        {{"/A", "99"}, SaverMode::PasswordChange, 0},
        {{"--window"}, SaverMode::Window, 0},
        {{"-window-id", "0x200"}, SaverMode::Preview, 0x200},
        {{"--help"}, SaverMode::Help, 0},
        {{"/s", "--help"}, SaverMode::Help, 0},
    };
    for (const ModeCase& c : cases) {
        CommandLine line = parse(c.args);
        std::string shown = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(line.error, "") << shown;
        EXPECT_EQ(line.mode, c.mode) << shown;
        EXPECT_EQ(line.window, c.window) << shown;
    }
    EXPECT_EQ(parse({"/c:0x1f"}).parent, 0x1fu);
}

TEST(CommandLineTest, XscreensaverWindowComesFromTheEnvironment) {
    CommandLine plain = parse({}, "0x1e00005");
    EXPECT_EQ(plain.mode, SaverMode::Preview);
    EXPECT_EQ(plain.window, 0x1e00005u);
    CommandLine root = parse({"-root"}, "4242");
    EXPECT_EQ(root.mode, SaverMode::Preview);
    EXPECT_FALSE(root.rootWindow);
    EXPECT_EQ(root.window, 4242u);
    CommandLine bare = parse({"-root"});
    EXPECT_TRUE(bare.rootWindow);
    // An explicit mode wins over the variable.
    EXPECT_EQ(parse({"/s"}, "4242").mode, SaverMode::FullScreen);
    EXPECT_NE(parse({}, "window").error, "");
    EXPECT_EQ(parse({}, "").mode, SaverMode::Configure);
}

TEST(CommandLineTest, RecordTakesItsBoundsAndHasDefaults) {
    CommandLine defaults = parse({"--record", "out"});
    EXPECT_EQ(defaults.mode, SaverMode::Record);
    EXPECT_EQ(defaults.recordDir, "out");
    EXPECT_EQ(defaults.frames, 300);
    EXPECT_EQ(defaults.every, 10);
    EXPECT_EQ(defaults.width, 1280);
    EXPECT_EQ(defaults.height, 1024);
    CommandLine line = parse({"--frames", "5", "--record", "d", "--every", "2", "--size", "64x48"});
    EXPECT_EQ(line.error, "");
    EXPECT_EQ(line.frames, 5);
    EXPECT_EQ(line.every, 2);
    EXPECT_EQ(line.width, 64);
    EXPECT_EQ(line.height, 48);
}

TEST(CommandLineTest, BadArgumentsAndHandlesAreErrors) {
    const std::vector<std::vector<const char*>> bad = {
        {"/x"},
        {"/sx"},
        {"/s:12"},
        {"file"},
        {"--fullscreen"},
        {"/"},
        {"-"},
        {"/p"},
        {"/p", "0"},
        {"/p", "-5"},
        {"/p", "12ab"},
        {"/p", "0x"},
        {"/p", "0xfg"},
        {"/p", "0x100000000"},
        {"/p", "99999999999999999999999"},
        {"/p", " 12"},
        {"/l:"},
        {"/c:zz"},
        {"-window-id"},
        {"-window-id", "x"},
        {"/s", "/p", "12"},
        {"/s", "/s"},
        {"/s", "--root"},
        {"--root", "/p", "12"},
        {"--window-id", "1", "--window-id", "2"},
        {"--window", "--root"},
        {"--folder"},
        {"--folder", ""},
        {"--display"},
        {"--display", ""},
        {"--record"},
        {"--record", ""},
        {"--frames", "10"},
        {"--record", "d", "--frames", "0"},
        {"--record", "d", "--frames", "-1"},
        {"--record", "d", "--every", "x"},
        {"--record", "d", "--size", "100"},
        {"--record", "d", "--size", "0x10"},
        {"--record", "d", "--size", "100000x10"},
        {"--record", "d", "--size", "10x"},
    };
    for (const auto& args : bad) {
        CommandLine line = parse(args);
        std::string shown;
        for (const char* a : args)
            shown += std::string(a) + " ";
        EXPECT_NE(line.error, "") << shown;
        EXPECT_EQ(line.error.find('\n'), std::string::npos) << shown;
    }
}
TEST(CommandLineTest, HostFormsWithOneDashOrTwo) {
    struct Case {
        std::vector<const char*> args;
        const char* env;
        SaverMode mode;
        bool root;
        unsigned long window;
    };
    const Case cases[] = {
        {{"--root"}, nullptr, SaverMode::Preview, true, 0},
        {{"-root"}, nullptr, SaverMode::Preview, true, 0},
        {{"--root"}, "0x30", SaverMode::Preview, false, 0x30},
        {{"--window-id", "0x20"}, nullptr, SaverMode::Preview, false, 0x20},
        // The id wins over --root and over the variable, in either order.
        {{"--root", "--window-id", "0x20"}, "0x30", SaverMode::Preview, false, 0x20},
        {{"-window-id", "0x20", "-root"}, nullptr, SaverMode::Preview, false, 0x20},
        {{"--window"}, nullptr, SaverMode::Window, false, 0},
        {{"-window"}, nullptr, SaverMode::Window, false, 0},
        {{"--version"}, nullptr, SaverMode::Version, false, 0},
        {{"-version", "/s"}, nullptr, SaverMode::Version, false, 0},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const char* a : c.args)
            shown += std::string(a) + " ";
        CommandLine line = parse(c.args, c.env);
        EXPECT_EQ(line.error, "") << shown;
        EXPECT_EQ(line.mode, c.mode) << shown;
        EXPECT_EQ(line.rootWindow, c.root) << shown;
        EXPECT_EQ(line.window, c.window) << shown;
    }
    EXPECT_TRUE(parse({"--root", "--fps"}).showFps);
    EXPECT_TRUE(parse({"-fps", "/s"}).showFps);
    EXPECT_FALSE(parse({"/s"}).showFps);
    EXPECT_EQ(parse({"--folder", "~/saver", "/s"}).folder, "~/saver");
    EXPECT_EQ(parse({"-display", "sdl", "/s"}).display, "sdl");
    EXPECT_EQ(parse({"/s"}).display, "");
}

const ScreenSaverOption options[] = {
    {"speed", "how fast", true, true, 1, 10},
    {"zoom", "how near", true, false, 0.1, 20},
    {"mirror", "mirrored", false, true, 0, 0},
};

CommandLine parseOptions(std::vector<const char*> args) {
    args.insert(args.begin(), "orbitalis");
    return parseCommandLine(static_cast<int>(args.size()), args.data(), nullptr, options, 3);
}

TEST(CommandLineTest, ProgramOptionsTakeValuesInTheirRange) {
    CommandLine line = parseOptions({"--speed", "1", "-zoom", "0.1", "--mirror", "--root", "-speed",
                                     "10", "--zoom", "20", "--zoom", "12.345"});
    ASSERT_EQ(line.error, "");
    EXPECT_EQ(line.mode, SaverMode::Preview);
    const std::vector<std::pair<int, double>> given = {{0, 1},  {1, 0.1}, {2, 0},
                                                       {0, 10}, {1, 20},  {1, 12.345}};
    EXPECT_EQ(line.options, given);

    struct Bad {
        std::vector<const char*> args;
        const char* says;
    };
    const Bad bad[] = {
        {{"--speed", "0"}, "--speed takes a whole number from 1 to 10, not '0'"},
        {{"--speed", "11"}, "--speed takes a whole number from 1 to 10, not '11'"},
        {{"-speed", "2.5"}, "-speed takes a whole number from 1 to 10, not '2.5'"},
        {{"--speed", "fast"}, "--speed takes a whole number from 1 to 10, not 'fast'"},
        {{"--zoom", "0.09"}, "--zoom takes a number from 0.1 to 20, not '0.09'"},
        {{"--zoom", "20.01"}, "--zoom takes a number from 0.1 to 20, not '20.01'"},
        {{"--zoom", "nan"}, "--zoom takes a number"},
        {{"--zoom", "inf"}, "--zoom takes a number"},
        {{"--zoom", "1e999"}, "--zoom takes a number"},
        {{"--zoom", ""}, "--zoom takes a number"},
        {{"--zoom", " 1"}, "--zoom takes a number"},
        {{"--zoom", "1x"}, "--zoom takes a number"},
        {{"--speed"}, "--speed needs a value"},
        {{"--mirror", "1"}, "unknown argument '1'"},
        {{"--mirrors"}, "unknown argument '--mirrors'"},
    };
    for (const Bad& b : bad) {
        CommandLine failed = parseOptions(b.args);
        EXPECT_EQ(failed.error.find(b.says), 0u) << b.says << " / " << failed.error;
    }
}
} // namespace
