/*
 * Checks parseCommandLine mostly by tables: each row is an argument list with the fields or the
 * error text it must give. The parse helpers add the program name and pass the window variable or
 * a table of program options, so no test touches the real environment. Success is an empty error
 * field, and a refusal is a message in that field. The later tests add the program's own options
 * and then hold every numeric option to the same spelling of numbers.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/scrnsave/CommandLine.h"

namespace {
// The vector is taken by value, so the program name can be inserted without changing the caller's
// table row. A null env stands for a variable that is not set.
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
    // No argument at all means Configure. Handles are decimal or, after 0x or 0X, hexadecimal:
    // "0X10" gives 16. The last row shows that --help wins over a mode given before it.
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
        // An empty list has no first element to read, so it needs a label of its own.
        std::string shown = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(line.error, "") << shown;
        EXPECT_EQ(line.mode, c.mode) << shown;
        EXPECT_EQ(line.window, c.window) << shown;
    }
    // The handle after "/c:" lands in parent and not in window, which is why it stands outside the
    // table.
    EXPECT_EQ(parse({"/c:0x1f"}).parent, 0x1fu);
}

// xscreensaver starts its programs with --root and names its window in the variable; without
// --root the variable is not read, so no argument is the dialog as on Windows.
TEST(CommandLineTest, XscreensaverWindowIsReadByRootAlone) {
    // With the variable set, --root becomes a preview in that window and rootWindow stays false;
    // with it unset, rootWindow is true instead.
    CommandLine root = parse({"-root"}, "4242");
    EXPECT_EQ(root.mode, SaverMode::Preview);
    EXPECT_FALSE(root.rootWindow);
    EXPECT_EQ(root.window, 4242u);
    CommandLine bare = parse({"-root"});
    EXPECT_TRUE(bare.rootWindow);
    // A variable that is not a number is an error only once --root asks for it.
    EXPECT_NE(parse({"--root"}, "window").error, "");
    // A good handle, a bad one and an empty value must all make no difference here: the bad one
    // would fail if it were parsed.
    for (const char* variable : {"0x1e00005", "window", ""}) {
        CommandLine plain = parse({}, variable);
        EXPECT_EQ(plain.error, "") << variable;
        EXPECT_EQ(plain.mode, SaverMode::Configure) << variable;
        EXPECT_EQ(plain.window, 0u) << variable;
    }
    EXPECT_EQ(parse({"/s"}, "4242").mode, SaverMode::FullScreen);
}

TEST(CommandLineTest, RecordTakesItsBoundsAndHasDefaults) {
    CommandLine defaults = parse({"--record", "out"});
    EXPECT_EQ(defaults.mode, SaverMode::Record);
    EXPECT_EQ(defaults.recordDir, "out");
    EXPECT_EQ(defaults.frames, 300);
    EXPECT_EQ(defaults.every, 10);
    EXPECT_EQ(defaults.width, 1280);
    EXPECT_EQ(defaults.height, 1024);
    // The bounds may come before --record as well as after it, so they can only be checked against
    // each other once the whole line is read.
    CommandLine line = parse({"--frames", "5", "--record", "d", "--every", "2", "--size", "64x48"});
    EXPECT_EQ(line.error, "");
    EXPECT_EQ(line.frames, 5);
    EXPECT_EQ(line.every, 2);
    EXPECT_EQ(line.width, 64);
    EXPECT_EQ(line.height, 48);
}

// A recording whose every Kth frame lies past its last writes nothing: refused, naming the
// values and which of them is the default.
TEST(CommandLineTest, RecordingThatWouldWriteNoFrameIsRefused) {
    struct Case {
        std::vector<const char*> args;
        const char* says; // empty: accepted
    };
    // The bound is inclusive: every 10 of 10 frames still writes one frame, while 10 of 5 writes
    // none. The defaults, 300 frames and every 10, take part too, so giving just one of the two
    // values can be enough for a refusal.
    const Case cases[] = {
        {{"--frames", "5", "--every", "10"},
         "--every 10 is more than --frames 5: no frame would be written"},
        {{"--frames", "5"}, "--every 10 (the default) is more than --frames 5: no frame"},
        {{"--every", "301"}, "--every 301 is more than --frames 300 (the default): no frame"},
        {{"--frames", "10", "--every", "10"}, ""},
        {{"--frames", "1", "--every", "1"}, ""},
    };
    for (const Case& c : cases) {
        std::vector<const char*> args = {"--record", "d"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        CommandLine line = parse(args);
        if (*c.says == '\0') {
            EXPECT_EQ(line.error, "");
        } else {
            // Position 0 means the error starts with the expected text; what follows it is left
            // open. A text that is absent gives npos and fails.
            EXPECT_EQ(line.error.find(c.says), 0u) << c.says << " / " << line.error;
        }
    }
}

TEST(CommandLineTest, BadArgumentsAndHandlesAreErrors) {
    // Handles must be whole, nonzero numbers that fit 32 bits: 0x100000000 is one past the
    // largest. A mode may be given only once, even the same one, and the recording bounds are
    // refused without --record. Names and folders may not be empty.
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
        // An error has to stay on a single line, whatever argument it quotes.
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
    // In these rows root is true only where --root has neither a variable nor an id to name a
    // window. "-version" wins over a mode that follows it.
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
    // The tilde comes back as typed; the parser does not expand it.
    EXPECT_EQ(parse({"--folder", "~/saver", "/s"}).folder, "~/saver");
    EXPECT_EQ(parse({"-display", "sdl", "/s"}).display, "sdl");
    EXPECT_EQ(parse({"/s"}).display, "");
}

// The first flag says whether the option takes a value, the second whether that value must be
// whole; the two numbers are the inclusive range. The tests refer to options by their position
// here, so a new order changes the expected pairs below.
const ScreenSaverOption options[] = {
    {"speed", "how fast", true, true, 1, 10},
    {"zoom", "how near", true, false, 0.1, 20},
    {"mirror", "mirrored", false, true, 0, 0},
};

// The 3 is the length of the table above and has to change with it. The window variable is passed
// as not set.
CommandLine parseOptions(std::vector<const char*> args) {
    args.insert(args.begin(), "orbitalis");
    return parseCommandLine(static_cast<int>(args.size()), args.data(), nullptr, options, 3);
}

TEST(CommandLineTest, ProgramOptionsTakeValuesInTheirRange) {
    // Both ends of each range are tried and must be accepted: 1 and 10 for speed, 0.1 and 20 for
    // zoom. Repeats and single dashes are mixed in, with --root among them to show that host
    // options do not disturb the list.
    CommandLine line = parseOptions({"--speed", "1", "-zoom", "0.1", "--mirror", "--root", "-speed",
                                     "10", "--zoom", "20", "--zoom", "12.345"});
    ASSERT_EQ(line.error, "");
    EXPECT_EQ(line.mode, SaverMode::Preview);
    // Each pair is an option's index and its value, in the order typed. Repeats are all kept, so
    // speed appears as {0, 1} and later {0, 10}; mirror has no value and gives 0.
    const std::vector<std::pair<int, double>> given = {{0, 1},  {1, 0.1}, {2, 0},
                                                       {0, 10}, {1, 20},  {1, 12.345}};
    EXPECT_EQ(line.options, given);

    struct Bad {
        std::vector<const char*> args;
        const char* says;
    };
    // The message repeats the option with the dashes the user typed, hence "-speed" in one row.
    // After "--mirror" the "1" is not taken as its value, so it is reported as an argument of its
    // own.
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
        {{"--zoom", "1.2.3"}, "--zoom takes a number"},
        {{"--speed"}, "--speed needs a value"},
        {{"--mirror", "1"}, "unknown argument '1'"},
        {{"--mirrors"}, "unknown argument '--mirrors'"},
    };
    for (const Bad& b : bad) {
        CommandLine failed = parseOptions(b.args);
        EXPECT_EQ(failed.error.find(b.says), 0u) << b.says << " / " << failed.error;
    }
}
// Every number on the command line is written one way: decimal digits, and for a number with a
// fraction at most one point among them. The other forms strtod or strtol would take are refused
// by every option alike.
TEST(CommandLineTest, EveryNumberOptionReadsTheSameDigits) {
    struct Option {
        std::vector<std::string> before; // the arguments before the value
        std::string after;               // what follows the value in its own argument
        bool fraction;
    };
    // "--every 1" comes before --frames because the default of 10 would refuse a count of 5 for
    // another reason than its spelling. The size option needs the "x10" so that its width is the
    // number under test.
    const Option optionsToTry[] = {
        {{"--speed"}, "", false},
        {{"--zoom"}, "", true},
        {{"--record", "d", "--every", "1", "--frames"}, "", false},
        {{"--record", "d", "--every"}, "", false},
        {{"--record", "d", "--size"}, "x10", false},
    };
    struct Value {
        const char* text;
        bool whole;    // taken by a whole-number option
        bool fraction; // taken by an option with a fraction
    };
    // The accepted values lie within every range they are tried on, 1 to 10 for speed and 0.1 to
    // 20 for zoom, so a refusal of one points at its form. A leading zero is allowed and stays
    // decimal: "07" is 7.
    const Value values[] = {
        {"5", true, true},      {"07", true, true},      {"5.0", false, true},
        {"5.", false, true},    {".5", false, true},     {"12.25", false, true},
        {"0x20", false, false}, {"1e2", false, false},   {"+5", false, false},
        {"-5", false, false},   {" 5", false, false},    {"5 ", false, false},
        {"", false, false},     {"1.2.3", false, false}, {"0x1p2", false, false},
    };
    for (const Option& option : optionsToTry) {
        for (const Value& value : values) {
            std::vector<std::string> args = option.before;
            // For the size row "5" becomes "5x10" in one argument; the other rows add nothing.
            args.push_back(value.text + option.after);
            // The pointers are taken only after args is complete, since a later push_back could
            // move the strings and leave them dangling.
            std::vector<const char*> pointers;
            for (const std::string& a : args)
                pointers.push_back(a.c_str());
            const bool taken = option.fraction ? value.fraction : value.whole;
            CommandLine line = parseOptions(pointers);
            EXPECT_EQ(line.error.empty(), taken)
                << option.before.back() << " '" << args.back() << "': " << line.error;
        }
    }
}
} // namespace
