/*
 * Runs screenSaverMain inside the test process with made-up command lines and checks the exit
 * code, the printed text, the log kept by the small test saver and the frames it presents. Tests
 * steer the saver through testSaverHooks, call run, then read testSaverLog and testSaverTicks; the
 * fixtures reset the hooks and the log first, since these globals outlive a test. Input is
 * injected from the saver's own ticks, through file-level pointers to a headless display and a
 * manual clock. The overlay tests bypass the program and feed frames straight to FpsOverlay, over
 * presenters that count or copy them.
 */
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/display/HeadlessDisplay.h"
#include "platform/scrnsave/FpsOverlay.h"
#include "platform/scrnsave/ScreenSaverMain.h"
#include "platform/win32/ManualTickClock.h"
#include "platform/win32/TickClock.h"
#include "tests/platform/scrnsave/TestSaver.h"
#include "tests/support/ScopedWorkingDirectory.h"

namespace {
// Hooks are plain function pointers, so the lambdas given to them cannot capture the fixture; they
// reach its display and clock through these two pointers. Outside ScreenSaverMainTest display is
// null, and run passes that null on.
HeadlessDisplay* display = nullptr;
ManualTickClock* ticking = nullptr;

// Builds the arguments as a real start would: run({"/s"}) passes argc 2 and argv {"orbitalis",
// "/s", null}. The strings are often literals, so the program must not write into them although
// argv is not const.
int run(std::vector<const char*> args) {
    args.insert(args.begin(), "orbitalis");
    std::vector<char*> argv;
    for (const char* a : args)
        argv.push_back(const_cast<char*>(a));
    // The closing null is not counted: argc comes from args, which does not hold it.
    argv.push_back(nullptr);
    return screenSaverMain(static_cast<int>(args.size()), argv.data(), display);
}

class ScreenSaverMainTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A value inherited from the shell that starts the tests would otherwise be visible to the
        // program.
        unsetenv("XSCREENSAVER_WINDOW");
        display = &headless;
        setTickClock(&clock);
        ticking = &clock;
        // The whole struct is reset first, which also puts closeOnTick back to 0, so the 20 has to
        // be set after it.
        testSaverHooks = TestSaverHooks{};
        testSaverHooks.closeOnTick = 20; // a saver that is not ended by input ends itself
        testSaverLog.clear();
    }
    void TearDown() override {
        // The clock and the display are members that die with the fixture right after this, so the
        // installed clock and the display pointer are withdrawn first.
        setTickClock(nullptr);
        display = nullptr;
    }
    HeadlessDisplay headless;
    ManualTickClock clock;
};

using Inject = void (*)(HWND window);
struct InputCase {
    const char* name;
    Inject inject;
};

const InputCase inputs[] = {
    {"key", [](HWND w) { display->input().key(w, 'A'); }},
    {"left button", [](HWND w) { display->input().click(w, WM_LBUTTONDOWN, 5, 5); }},
    {"right button", [](HWND w) { display->input().click(w, WM_RBUTTONDOWN, 5, 5); }},
    {"mouse move",
     [](HWND w) {
         // The first move gives the position to measure from; the second goes 10 pixels sideways,
         // enough to end the saver. The jitter test below has the counterpart with 4 pixels.
         display->input().mouseMove(w, 100, 100);
         display->input().mouseMove(w, 110, 100);
     }},
    {"focus loss", [](HWND w) { display->input().focusLost(w); }},
};

TEST_F(ScreenSaverMainTest, FullScreenEndsOnInputWithCreateFirstAndDestroyLast) {
    for (const InputCase& input : inputs) {
        // Static, so that the lambda below can read it without a capture; with a capture it would
        // no longer convert to a function pointer.
        static Inject current;
        current = input.inject;
        testSaverHooks.onTick = [](HWND window, int tick) {
            if (tick == 3)
                current(window);
        };
        // Each round checks the first and last entries, so the entries of the round before must
        // go.
        testSaverLog.clear();
        EXPECT_EQ(run({"/s"}), 0) << input.name;
        // The input comes at tick 3 and the saver closes itself only at tick 20, so fewer than 6
        // ticks shows that the input ended it.
        EXPECT_LT(testSaverTicks, 6) << input.name;
        ASSERT_FALSE(testSaverLog.empty());
        EXPECT_EQ(testSaverLog.front(), "CREATE") << input.name;
        EXPECT_EQ(testSaverLog.back(), "DESTROY") << input.name;
        // The saver logs its size with its first presented frame, so nothing else may be logged
        // between creation and that frame.
        EXPECT_EQ(testSaverLog[1], "SIZE 1280 1024") << input.name;
    }
}

TEST_F(ScreenSaverMainTest, TicksSlowerThanTheirPeriodStillLetInputThrough) {
    testSaverHooks.onTick = [](HWND window, int tick) {
        ticking->advance(100); // every tick takes three periods: the timer is always overdue
        if (tick == 3)
            display->input().key(window, 'A');
    };
    EXPECT_EQ(run({"/s"}), 0);
    // The key arrives during tick 3, and at most one more tick may slip in before it is handled.
    // If overdue timers held the input back, the count would run on to 20.
    EXPECT_LE(testSaverTicks, 4);
}

TEST_F(ScreenSaverMainTest, SmallMouseJitterDoesNotEndTheSaver) {
    testSaverHooks.onTick = [](HWND window, int tick) {
        if (tick == 3) {
            display->input().mouseMove(window, 100, 100);
            // Each axis moves by 4 pixels from the first position, which has to pass as jitter.
            display->input().mouseMove(window, 104, 96);
        }
    };
    EXPECT_EQ(run({"/s"}), 0);
    // A count of 20 means that closeOnTick ended the saver and the mouse did not.
    EXPECT_EQ(testSaverTicks, 20);
}

TEST_F(ScreenSaverMainTest, OrdinaryWindowIgnoresInputButEndsOnEscape) {
    testSaverHooks.onTick = [](HWND window, int tick) {
        if (tick == 2) {
            display->input().key(window, 'A');
            display->input().click(window, WM_LBUTTONDOWN, 5, 5);
            display->input().mouseMove(window, 1, 1);
            display->input().mouseMove(window, 400, 300);
            display->input().focusLost(window);
        }
        if (tick == 8)
            display->input().key(window, VK_ESCAPE);
    };
    EXPECT_EQ(run({"--window"}), 0);
    // The ticks went on from 2 to 8, so none of the input at tick 2 ended the window, and Escape
    // ended it before a ninth tick.
    EXPECT_EQ(testSaverTicks, 8);
    EXPECT_EQ(testSaverLog[1], "SIZE 800 600");
}

TEST_F(ScreenSaverMainTest, PreviewInAWindowThatCannotBeHadIsABadHandle) {
    ::testing::internal::CaptureStderr();
    // A handle that is well formed but cannot be used gives the same exit code as a bad command
    // line. The error repeats the handle, and the empty log shows that no saver window was
    // created.
    EXPECT_EQ(run({"/p", "0x1234"}), 2);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("0x1234"), std::string::npos);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
    EXPECT_TRUE(testSaverLog.empty());
}

TEST_F(ScreenSaverMainTest, BadCommandLineIsOneLineAndExitTwo) {
    // "/p" is in this list because its handle is missing; the same switch with a handle is
    // accepted as a command.
    for (const char* arg : {"/x", "/p", "--nope"}) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(run({arg}), 2) << arg;
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        // With a start position of 0, rfind can match only at the beginning, so this is a
        // starts-with test.
        EXPECT_EQ(err.rfind("orbitalis: ", 0), 0u) << err;
    }
    EXPECT_TRUE(testSaverLog.empty());
}

TEST_F(ScreenSaverMainTest, PasswordChangeAndHelpDoNothingAndSucceed) {
    EXPECT_EQ(run({"/a"}), 0);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(run({"--help"}), 0);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("--record DIR"), std::string::npos);
    EXPECT_NE(out.find("/p HANDLE"), std::string::npos);
    EXPECT_NE(out.find("--window-id ID"), std::string::npos);
    // These two rows are built from the option table in TestSaver.cpp: speed shows a value and its
    // range, while mirror takes no value and shows none.
    EXPECT_NE(out.find("--speed N            how fast, 1 to 10\n"), std::string::npos) << out;
    EXPECT_NE(out.find("--mirror             mirrored\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Files: none."), std::string::npos);
    EXPECT_TRUE(testSaverLog.empty());
}

TEST_F(ScreenSaverMainTest, ConfigureRegistersClassesAndRunsDialog2003UntilOk) {
    // Tab to the check box, tick it, Tab to Ok and press it.
    display->input().key(nullptr, VK_TAB);
    // The keys are queued before the dialog exists, hence the null window, and are taken once it
    // runs. The trackbar is the first tab stop and has the focus at the start, so one Tab reaches
    // the check box.
    display->input().key(nullptr, VK_SPACE);
    display->input().key(nullptr, VK_RIGHT); // the check box ignores arrows
    display->input().key(nullptr, VK_TAB);
    display->input().key(nullptr, VK_SPACE);
    // An empty command line means configure. The log holds no HSCROLL entry, so the arrow key did
    // not reach the trackbar either; 103 is testOkId.
    EXPECT_EQ(run({}), 0);
    EXPECT_EQ(testSaverLog,
              (std::vector<std::string>{"REGISTER", "INIT 0", "CHECK 1", "COMMAND 103"}));
}

TEST_F(ScreenSaverMainTest, ConfigureShowsNoDialogWhenRegisteringFails) {
    testSaverHooks.registerResult = FALSE;
    // The exit code is 0 even here, so only the missing INIT entry shows that the dialog was not
    // opened.
    EXPECT_EQ(run({"/c:0x99"}), 0);
    EXPECT_EQ(testSaverLog, (std::vector<std::string>{"REGISTER"}));
}

TEST_F(ScreenSaverMainTest, OptionsReachTheProgramBeforeTheSaverStartsInItsFolder) {
    ScopedWorkingDirectory scratch;
    // Neither "made" nor "here" exists yet, so a run that ends up inside the folder must have
    // created both levels.
    const std::string folder = (scratch.path() / "made" / "here").string();
    EXPECT_EQ(run({"--speed", "3", "--mirror", "--folder", folder.c_str(), "/s"}), 0);
    ASSERT_GE(testSaverLog.size(), 3u);
    EXPECT_EQ(testSaverLog[0], "OPTION speed 3");
    // An option without a value reaches the saver as 0; its being passed at all is what turns it
    // on.
    EXPECT_EQ(testSaverLog[1], "OPTION mirror 0");
    EXPECT_EQ(testSaverLog[2], "CREATE");
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(folder));
}

TEST_F(ScreenSaverMainTest, FolderThatCannotBeUsedEndsWithExitOneBeforeAnything) {
    ScopedWorkingDirectory scratch;
    ScopedWorkingDirectory::writeFile("plain-file", "x");
    // One name is a file and the other leads through that file, so neither can be entered or
    // created as a folder.
    for (const char* folder : {"plain-file", "plain-file/below"}) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(run({"--speed", "3", "--folder", folder, "/s"}), 1) << folder;
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("cannot use the folder"), std::string::npos) << err;
        EXPECT_NE(err.find("plain-file"), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    EXPECT_EQ(std::filesystem::current_path(), scratch.path());
    // One entry for each of the two runs: options are handed over before the folder is tried, and
    // without a CREATE entry the saver never started.
    EXPECT_EQ(testSaverLog, (std::vector<std::string>{"OPTION speed 3", "OPTION speed 3"}));
}

// Two ways a folder goes wrong whose plain system message would mislead: a link to nothing ("File
// exists") and '~user' that names no user. Each ends with one line that says what is wrong.
TEST_F(ScreenSaverMainTest, AFolderThatCannotBeUsedIsExplainedInOneLine) {
    ScopedWorkingDirectory scratch;
    // The target is relative and does not exist. Both the link itself and a path below it must be
    // explained by naming the link, so the first two cases expect the same text.
    std::filesystem::create_symlink("nowhere", "dangling");
    struct Case {
        const char* folder;
        const char* says;
    } cases[] = {
        {"dangling", "'dangling' is a link to 'nowhere', which does not exist"},
        {"dangling/below", "'dangling' is a link to 'nowhere', which does not exist"},
        {"~no-such-user-here/x", "there is no user named 'no-such-user-here'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(run({"--folder", c.folder, "/s"}), 1);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    // A failed run must leave nothing behind: no folder at the link's target, and none whose name
    // takes the '~' literally.
    EXPECT_FALSE(std::filesystem::exists("nowhere"));
    EXPECT_FALSE(std::filesystem::exists("~no-such-user-here"));
    EXPECT_EQ(std::filesystem::current_path(), scratch.path());
}

// '~user' at the start is that user's home, as a shell reads it.
TEST_F(ScreenSaverMainTest, AFolderStartingWithAUsersNameIsInThatUsersHome) {
    ScopedWorkingDirectory scratch;
    const passwd* self = getpwuid(geteuid());
    ASSERT_NE(self, nullptr);
    // getpwuid returns static storage that a later lookup may overwrite, so the home and the name
    // are both copied into strings before run is called.
    const std::string home = self->pw_dir;
    if (!std::filesystem::is_directory(home))
        GTEST_SKIP() << "the user's home " << home << " does not exist";
    const std::string folder = std::string("~") + self->pw_name;
    EXPECT_EQ(run({"--folder", folder.c_str(), "/s"}), 0);
    // current_path gives a path with links resolved, so a home that is reached through a link has
    // to be resolved before the two are compared.
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(home));
    EXPECT_FALSE(std::filesystem::exists(scratch.path() / folder));
}

// Keeps a copy of one presented frame.
class FrameKeeper : public FrameSink {
public:
    explicit FrameKeeper(int wanted) : wanted(wanted) {}
    void frame(HWND, const FrameView& view) override {
        // Counting starts at 1, so a wanted of 12 keeps the twelfth frame; other frames are
        // counted but not copied.
        if (++seen != wanted)
            return;
        width = view.width;
        height = view.height;
        pixels.clear();
        // Rows are copied one at a time because pitch may be larger than width. The result has no
        // padding, so a pixel is found at y * width + x.
        for (int y = 0; y < view.height; ++y)
            pixels.insert(pixels.end(), view.pixels + y * view.pitch,
                          view.pixels + y * view.pitch + view.width);
    }
    int wanted;
    int seen = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// The frame rate is drawn on the frame that is presented, in a box of its own: everything
// outside the box is the frame the saver drew, pixel for pixel.
TEST_F(ScreenSaverMainTest, FpsTextChangesOnlyItsBoxOfThePresentedFrame) {
    testSaverHooks.onTick = [](HWND, int) { ticking->advance(33); };
    // The gradient depends only on the size and the tick number, so the twelfth frame of both runs
    // is the same picture except for what the overlay draws. It must stay at or below closeOnTick,
    // 20, or no such frame would come.
    FrameKeeper plain(12);
    headless.setFrameSink(&plain);
    EXPECT_EQ(run({"/s"}), 0);
    FrameKeeper withFps(12);
    headless.setFrameSink(&withFps);
    EXPECT_EQ(run({"/s", "--fps"}), 0);
    // The sinks are locals while the display belongs to the fixture, so the pointer is taken back
    // before they go.
    headless.setFrameSink(nullptr);

    ASSERT_EQ(plain.pixels.size(), 1280u * 1024u);
    ASSERT_EQ(withFps.pixels.size(), plain.pixels.size());
    FpsOverlay::Box box = FpsOverlay::textBox(1280, 1024);
    EXPECT_EQ(box.x, 0);
    EXPECT_EQ(box.y + box.height, 1024);
    int outsideDiffering = 0;
    int ink = 0;
    int paper = 0;
    for (int y = 0; y < 1024; ++y) {
        for (int x = 0; x < 1280; ++x) {
            std::size_t i = static_cast<std::size_t>(y) * 1280 + x;
            // The lower edge needs no check, because the box was just expected to end on the last
            // row.
            bool inside = x >= box.x && x < box.x + box.width && y >= box.y;
            // Outside the box the comparison adds 0 or 1; inside, a pure white pixel counts as ink
            // and any other as paper.
            if (!inside)
                outsideDiffering += withFps.pixels[i] != plain.pixels[i];
            else
                (withFps.pixels[i] == 0xFFFFFFu ? ink : paper) += 1;
        }
    }
    EXPECT_EQ(outsideDiffering, 0);
    // The saver's own pixels have a blue part of 0x40, so white can only come from the overlay.
    // Paper must outnumber ink, which a box filled with white would fail.
    EXPECT_GT(ink, 100);
    EXPECT_GT(paper, ink);
}

// Counts the frames that reach it.
class CountingPresenter : public WindowPresenter {
public:
    bool clientSize(HWND, int& width, int& height) override {
        width = height = 8;
        return true;
    }
    bool present(HWND, const FrameView&) override {
        ++presents;
        return true;
    }
    int presents = 0;
};

TEST(FpsOverlayTest, ShowsFramesOfTheLastSecondAndTheLastTick) {
    ManualTickClock clock;
    setTickClock(&clock);
    CountingPresenter inner;
    HWND window = reinterpret_cast<HWND>(1);
    FpsOverlay overlay(inner);
    overlay.reset();
    std::vector<std::uint32_t> frame(8 * 8, 0x123456);
    // The tick's time is noted before its frame is presented, so that frame already shows it. The
    // rate stays dashes until a full second has been measured.
    overlay.noteTick(7);
    overlay.present(window, FrameView{frame.data(), 8, 8, 8});
    EXPECT_STREQ(overlay.text(), "--.- fps 7 ms");
    // 40 more frames 25 ms apart: the first full second holds 40 intervals.
    for (int i = 0; i < 40; ++i) {
        clock.advance(25);
        overlay.noteTick(12);
        overlay.present(window, FrameView{frame.data(), 8, 8, 8});
    }
    // 40 intervals in 40 * 25 = 1000 ms give 40.0, and the 12 ms noted last has replaced the 7.
    EXPECT_STREQ(overlay.text(), "40.0 fps 12 ms");
    EXPECT_EQ(frame, std::vector<std::uint32_t>(8 * 8, 0x123456)); // drawn on a copy
    // One frame before the loop and 40 in it: each is passed on exactly once.
    EXPECT_EQ(inner.presents, 41);
    // The clock is a local, so it must be uninstalled before it goes out of scope.
    setTickClock(nullptr);
}

// Keeps a copy of the last frame that reaches it.
class KeepingPresenter : public WindowPresenter {
public:
    bool clientSize(HWND, int& width, int& height) override {
        width = 640;
        height = 64;
        return true;
    }
    bool present(HWND, const FrameView& frame) override {
        shown.assign(std::size_t(frame.width) * std::size_t(frame.height), 0);
        for (int y = 0; y < frame.height; ++y)
            std::copy_n(frame.pixels + std::size_t(y) * std::size_t(frame.pitch), frame.width,
                        shown.begin() + std::ptrdiff_t(y) * frame.width);
        return true;
    }
    std::vector<std::uint32_t> shown;
};

// The overlay's copy takes only what a frame names as changed when it follows the frame the copy
// holds, and the whole frame otherwise: either way it shows the frame outside the text box.
TEST(FpsOverlayTest, ShowsEachFrameOutsideTheBoxWhetherOrNotItFollowsTheLast) {
    constexpr int kW = 640;
    constexpr int kH = 64;
    const FpsOverlay::Box box = FpsOverlay::textBox(kW, kH);
    // Only its address matters, as the mark of where a frame comes from. Both frames carry the
    // same one, so the cases differ only in the serial and the named area.
    const int source = 0;
    struct Case {
        const char* name;
        std::uint64_t serial; // of the second frame; the first is 1
        bool namesChange;     // whether the second frame names where it changed
        int namedRight;       // the right edge of what it names: against frame 1, not the copy's
    };
    // The pixels change in columns 300 to 349. The second case names only 300 to 319, so an
    // overlay that relied on the name despite the jump from serial 1 to 5 would miss columns 320
    // to 349.
    const Case cases[] = {
        {"follows and names its change", 2, true, 350},
        {"does not follow", 5, true, 320},
        {"names nothing", 2, false, 350},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeepingPresenter inner;
        FpsOverlay overlay(inner);
        HWND window = reinterpret_cast<HWND>(1);
        std::vector<std::uint32_t> frame(std::size_t(kW) * kH, 0);
        FrameView first{frame.data(), kW, kH, kW};
        FrameRect none{0, 0, 0, 0};
        first.changed = &none;
        first.source = &source;
        first.serial = 1;
        overlay.present(window, first);
        // Rows 0 to 9, columns 300 to 349 change; the second frame says so when it names any.
        FrameRect change{300, 0, 350, 10};
        for (int y = change.top; y < change.bottom; ++y)
            std::fill_n(frame.begin() + std::ptrdiff_t(y) * kW + change.left,
                        change.right - change.left, 0x00FF0000u);
        FrameView second{frame.data(), kW, kH, kW};
        FrameRect named{change.left, change.top, c.namedRight, change.bottom};
        second.changed = c.namesChange ? &named : nullptr;
        second.changedCount = c.namesChange ? 1 : 0;
        second.source = &source;
        second.serial = c.serial;
        overlay.present(window, second);
        ASSERT_EQ(inner.shown.size(), frame.size());
        int differing = 0;
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                // Pixels under the text differ by design and are left out of the count.
                const bool inBox =
                    x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
                const std::size_t i = std::size_t(y) * kW + std::size_t(x);
                differing += !inBox && inner.shown[i] != frame[i];
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

class RecordTest : public ::testing::Test {
protected:
    // closeOnTick stays at 0 here, so a recording ends by its frame count unless a test sets the
    // hook.
    void SetUp() override {
        testSaverHooks = TestSaverHooks{};
        testSaverLog.clear();
        // The process id keeps test processes that run at the same time apart; removing the path
        // first drops what an earlier process with the same id may have left.
        dir = std::filesystem::temp_directory_path() /
              ("orbitalis-record-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(RecordTest, WritesEveryKthFrameAndEndsAfterN) {
    std::string path = dir.string();
    // The directory does not exist yet, so the recording has to create it; listing it below would
    // throw otherwise.
    EXPECT_EQ(run({"--record", path.c_str(), "--frames", "7", "--every", "3", "--size", "64x48"}),
              0);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        files.push_back(entry.path().filename().string());
    // directory_iterator gives entries in no fixed order.
    std::sort(files.begin(), files.end());
    // 3 and 6 are the multiples of 3 up to 7. The skipped frames are still drawn, so the tick
    // count is 7.
    EXPECT_EQ(files, (std::vector<std::string>{"frame-000003.png", "frame-000006.png"}));
    EXPECT_EQ(testSaverTicks, 7);
    EXPECT_EQ(testSaverLog.back(), "DESTROY");
    EXPECT_EQ(testSaverLog[1], "SIZE 64 48");
    std::ifstream png(dir / "frame-000003.png", std::ios::binary);
    char magic[8] = {};
    png.read(magic, 8);
    // A PNG file starts with one non-text byte followed by these three letters, hence the offset
    // of 1.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

TEST_F(RecordTest, UnwritableDirectoryIsAnErrorWithExitOne) {
    std::filesystem::create_directories(dir);
    std::string file = (dir / "plain-file").string();
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // recording tries to use it as a directory.
    std::ofstream(file) << "x";
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run({"--record", file.c_str(), "--frames", "2", "--every", "1"}), 1);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("plain-file"), std::string::npos);
    EXPECT_TRUE(testSaverLog.empty());
}

TEST_F(RecordTest, SaverThatStopsEarlyOrNeverPresentsFailsTheRecording) {
    std::string path = dir.string();
    struct Case {
        int closeOnTick;
        bool presents;
        const char* says;
    };
    // The first saver presents three frames and closes on tick 3. The second neither presents nor
    // closes, so the recording itself has to give up or the run would not end.
    for (Case c : {Case{3, true, "ended after 3 of 10 frames"},
                   Case{0, false, "stopped presenting after 0 of 10 frames"}}) {
        testSaverHooks.closeOnTick = c.closeOnTick;
        testSaverHooks.presents = c.presents;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(run({"--record", path.c_str(), "--frames", "10", "--size", "32x32"}), 1);
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_EQ(testSaverLog.back(), "DESTROY");
    }
}

// With no display and no driver asked for, SDL would fall back to a driver that shows nothing;
// every display mode ends at once instead.
TEST(NoDisplayTest, DisplayModesNameRecordAndExitOne) {
    const std::vector<std::vector<const char*>> modes = {
        {"/s"},
        {"/p", "0x1234"},
        {"/c"},
        {},
        {"--window"},
        {"--root"},
        {"--window-id", "0x99"},
        {"--display", "sdl", "/s"},
    };
    for (const auto& mode : modes) {
        // Each mode runs in a child process, so the cleared variables and the exit do not touch
        // other tests. The expected text is a regular expression, hence the escaped parentheses.
        EXPECT_EXIT(
            {
                unsetenv("DISPLAY");
                unsetenv("WAYLAND_DISPLAY");
                unsetenv("SDL_VIDEODRIVER");
                unsetenv("XSCREENSAVER_WINDOW");
                std::exit(run(mode));
            },
            ::testing::ExitedWithCode(1),
            "orbitalis: no display to show this mode \\(DISPLAY is not set\\); --record DIR")
            << (mode.empty() ? "(none)" : mode[0]);
    }
}

// A backend name that is not in the table is a bad command line, and the error lists the names
// there are; it is checked before any display is opened.
TEST(NoDisplayTest, UnknownDisplayBackendIsABadCommandLine) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run({"--display", "wayland", "/s"}), 2);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("orbitalis: no display backend named 'wayland' (there are: sdl)"),
              std::string::npos)
        << err;
}

// A display that is named but not there says so.
TEST(NoDisplayTest, DisplayWithNoServerSaysSo) {
    // DISPLAY is set this time, so the message has to name the display that did not answer instead
    // of saying that the variable is missing.
    EXPECT_EXIT(
        {
            setenv("DISPLAY", ":65000", 1);
            unsetenv("WAYLAND_DISPLAY");
            unsetenv("SDL_VIDEODRIVER");
            std::exit(run({"/s"}));
        },
        ::testing::ExitedWithCode(1), "no X server answers on display ':65000'.*--record DIR");
}

// A driver that shows nothing runs the mode when the user asks for it by name.
TEST(NoDisplayTest, DriverAskedForByNameIsUsed) {
    // The parent cannot see the child's testSaverTicks, so the check is folded into the exit code:
    // 0 only when run succeeded after exactly three ticks.
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            testSaverHooks.closeOnTick = 3;
            std::exit(run({"/s"}) == 0 && testSaverTicks == 3 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
} // namespace
