// The library's entry: the command line's mode, the saver window and its message loop, or the
// configuration dialog.

#include "platform/scrnsave/ScreenSaverMain.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/display/DisplayChoice.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/display/UnfinishedFileCleanup.h"
#include "platform/frame/WindowPresenter.h"
#include "platform/scrnsave/CommandLine.h"
#include "platform/scrnsave/FastForwardClock.h"
#include "platform/scrnsave/FpsOverlay.h"
#include "platform/scrnsave/FrameRecorder.h"
#include "platform/scrnsave/SaverSession.h"
#include "platform/scrnsave/ScrnSave.h"
#include "platform/win32/DialogTemplate.h"
#include "platform/win32/InstalledDisplay.h"
#include "platform/win32/WinBase.h"
#include "platform/win32/WindowCreation.h"
#include "platform/win32/WindowSystemPresenter.h"

namespace {
// Stands in messages until screenSaverMain points it at the last part of argv[0]; it then borrows
// that string and does not copy it.
const char* programName = "orbitalis";
bool showFps = false;

// A printf format: its two %s take the program name and then the list of display backends, so a
// literal percent sign added here must be doubled.
const char* usage =
    "Usage: %s [MODE] [OPTION...]\n"
    "Shows a small solar system in motion.\n"
    "\n"
    "Modes (Windows style, '/' or '-', either case):\n"
    "  (none), /c[:HANDLE]  the configuration dialog\n"
    "  /s                   full screen; ends on a key, a click or a mouse move\n"
    "  /p HANDLE, /l HANDLE inside the X11 window HANDLE (decimal or 0x hexadecimal)\n"
    "  /a                   nothing (a password change on older systems)\n"
    "Modes of Linux hosts (with one dash or two):\n"
    "  --window             in an ordinary resizable window; ends when closed or on Escape\n"
    "  --root               inside XSCREENSAVER_WINDOW, or the root window (xscreensaver)\n"
    "  --window-id ID       inside the X11 window ID; wins over --root and XSCREENSAVER_WINDOW\n"
    "  --record DIR         no display: writes frames to DIR as PNG files\n"
    "    --frames N         presented frames before the recording ends (default 300)\n"
    "    --every K          write every Kth frame (default 10)\n"
    "    --size WxH         frame size (default 1280x1024)\n"
    "Options:\n"
    "  --fps                show the frame rate and the last tick's milliseconds in a corner\n"
    "  --display NAME       show windows through this display backend (%s); without it,\n"
    "                       the first of them that finds a screen\n"
    "  --folder DIR         keep the saver's files in DIR, made if missing ('~/' is your home,\n"
    "                       '~user/' that user's); without it they are in the current directory\n"
    "  --version            the version\n"
    "  --help               this text\n";

void printHelp() {
    std::printf(usage, programName, DisplayChoice::names().c_str());
    int count = 0;
    const ScreenSaverOption* options = ScreenSaverOptions(count);
    if (count > 0)
        std::printf("Options of this saver, for one run (one dash or two):\n");
    for (int i = 0; i < count; ++i) {
        // The name column is 19 wide: a 15-letter name with its dashes and " N" makes 2 + 15 + 2 =
        // 19 and still fits, one letter more moves the help to the next line.
        std::string shown = std::string("--") + options[i].name;
        if (options[i].takesValue)
            shown += options[i].wholeNumber ? " N" : " X";
        // A name too long for its column stands on a line of its own, as the folder's does.
        if (shown.size() > 19)
            std::printf("  %s\n  %-19s  %s", shown.c_str(), "", options[i].help);
        else
            std::printf("  %-19s  %s", shown.c_str(), options[i].help);
        if (options[i].takesValue)
            std::printf(", %g to %g", options[i].low, options[i].high);
        std::printf("\n");
    }
    std::printf("Numbers are decimal digits: N, K, W and H whole (12), X with at most one point "
                "(0.5, 12.25).\n");
    const char* text = ScreenSaverHelpText();
    if (text != nullptr && *text != '\0')
        std::printf("\n%s", text);
}

// The format must hold exactly one %s, which takes the detail; callers with a fixed text pass "%s"
// and give the text as the detail.
void fail(const char* format, const std::string& detail) {
    std::fprintf(stderr, "%s: ", programName);
    std::fprintf(stderr, format, detail.c_str());
    std::fputc('\n', stderr);
}

WindowSystemPresenter& systemPresenter() {
    static WindowSystemPresenter presenter;
    return presenter;
}

// Building the overlay calls systemPresenter() first, so the presenter it refers to is finished
// earlier and, as statics end in reverse order, outlives it.
FpsOverlay& fpsOverlay() {
    static FpsOverlay overlay(systemPresenter());
    return overlay;
}

// The window procedure of every saver mode, wrapped around the saver's own ScreenSaverProc. With
// --fps it times each WM_TIMER; the time is noted only after the saver returns, so a frame
// presented during a tick shows the length of the tick before it.
LRESULT CALLBACK saverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && showFps) {
        DWORD start = GetTickCount();
        LRESULT result = ScreenSaverProc(window, message, wParam, lParam);
        fpsOverlay().noteTick(GetTickCount() - start);
        return result;
    }
    LRESULT result = ScreenSaverProc(window, message, wParam, lParam);
    // However the window came to its end, the loop ends with it.
    if (message == WM_DESTROY)
        PostQuitMessage(0);
    return result;
}

INT_PTR CALLBACK configureDialogAdapter(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return ScreenSaverConfigureDialog(dialog, message, wParam, lParam);
}

// One module object for the whole run, so that registering the dialog classes and opening the
// dialog name the same module.
ModuleObject& programModule() {
    static ModuleObject module{&programResources};
    return module;
}

// GetMessageA gives FALSE on the quit message, whose wParam is the code passed to PostQuitMessage:
// 0 from saverWindowProc, 1 from watchRecording.
int runMessageLoop() {
    MSG msg{};
    while (GetMessageA(&msg, nullptr, 0, 0) != FALSE) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}

// The saver window from WM_CREATE to WM_DESTROY; the exit code.
int runSaver(SaverMode mode, const WindowPlacement& placement) {
    // The presenter is chosen before the window exists, so that even a frame presented during its
    // creation goes through the overlay when --fps is on. The overlay is a static, hence the reset
    // of its counts.
    if (showFps) {
        fpsOverlay().reset();
        setWindowPresenter(&fpsOverlay());
    } else {
        setWindowPresenter(&systemPresenter());
    }
    SaverSession& session = SaverSession::current();
    // The session is shared by the whole process, so an earlier run's end state is cleared. The
    // mode has to be set before the window is created, because DefScreenSaverProc reads it for
    // messages that arrive during creation.
    session = SaverSession{};
    session.mode = mode;
    HWND window = createTopLevelWindow(saverWindowProc, placement);
    if (window == nullptr) {
        // Only an embedded saver can fail because of the handle the user gave, so that case names
        // the handle and returns 2, the code for a bad command line; other failures return 1.
        if (placement.kind == PlacementKind::Embedded) {
            char id[32];
            std::snprintf(id, sizeof id, "0x%lx", placement.foreignId);
            fail("no window %s to run in", id);
            return 2;
        }
        fail("%s", "the saver window could not be created");
        return 1;
    }
    // The code is kept before the clean-up below, whose DestroyWindow posts another quit message
    // with code 0.
    int exitCode = runMessageLoop();
    // A saver that ended its own loop without its window's end gets its WM_DESTROY now.
    if (IsWindow(window))
        DestroyWindow(window);
    // Drop what that end posted (its quit message, input still queued): no loop is left to
    // take it, and the next mode must start with an empty queue.
    MSG leftover{};
    while (PeekMessageA(&leftover, nullptr, 0, 0, PM_REMOVE) != FALSE) {
    }
    setWindowPresenter(nullptr);
    return exitCode;
}

int runConfiguration() {
    // When the saver's class registration reports FALSE, no dialog is opened and the run still
    // counts as a success.
    if (RegisterDialogClasses(&programModule()) == FALSE)
        return 0;
    INT_PTR result = DialogBoxParamA(&programModule(), MAKEINTRESOURCEA(DLG_SCRNSAVECONFIGURE),
                                     nullptr, configureDialogAdapter, 0);
    // DialogBoxParamA returns -1 when it cannot make the dialog; whatever value the dialog itself
    // ends with, the exit code is 0.
    if (result == -1) {
        fail("%s", "the configuration dialog could not be shown");
        return 1;
    }
    return 0;
}

// Resolves a relative path against the current directory, so it must be called before enterFolder
// changes that directory. On an error the path comes back as it was given.
std::string absolutePath(const std::string& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}

// The home folder of `user` from the user database; empty when there is no such user.
std::string homeOf(const std::string& user) {
    // getpwnam_r keeps the entry's strings in this buffer, so pw_dir is valid only while it lives;
    // the return copies it into a string first.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // An unknown user is not an error to getpwnam_r: it returns 0 and leaves found null, so both
    // are tested.
    if (getpwnam_r(user.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr)
        return "";
    return found->pw_dir;
}

// The folder with a leading '~' or '~user' read as a shell reads it: the home folder, or that
// user's. No shell expands it in a desktop entry or a quoted argument.
bool expandHome(const std::string& folder, std::string& path, std::string& why) {
    path = folder;
    if (path.empty() || path[0] != '~')
        return true;
    const std::size_t slash = path.find('/');
    // For "~ann/saver" the slash is at 4, so the user is the 3 characters "ann" and "/saver" is
    // put after the home folder below. "~" and "~/saver" give an empty user, which means HOME.
    const std::string user = path.substr(1, slash == std::string::npos ? slash : slash - 1);
    std::string home;
    if (user.empty()) {
        const char* variable = std::getenv("HOME");
        if (variable == nullptr || *variable == '\0') {
            why = "'" + folder + "' (HOME is not set)";
            return false;
        }
        home = variable;
    } else {
        home = homeOf(user);
        if (home.empty()) {
            why = "'" + folder + "' (there is no user named '" + user + "')";
            return false;
        }
    }
    path = home + (slash == std::string::npos ? "" : path.substr(slash));
    return true;
}

// Why a folder could not be made, when a part of its path is a symbolic link to nothing: the
// system's own word for that is "File exists".
std::string danglingLinkIn(const std::string& path) {
    std::string part;
    // Tries each leading part in turn: "/a/b" gives "/a", then the whole path once find returns
    // npos. Starting the search at end + 1 skips a leading slash, so the empty part is never
    // tested.
    for (std::size_t end = 0; end != std::string::npos;) {
        end = path.find('/', end + 1);
        part = path.substr(0, end);
        struct stat link {};
        struct stat target {};
        // lstat looks at the link itself and stat at what it leads to; the first succeeding and
        // the second failing with ENOENT is what marks a link to nothing.
        if (lstat(part.c_str(), &link) == 0 && S_ISLNK(link.st_mode) &&
            stat(part.c_str(), &target) != 0 && errno == ENOENT) {
            std::string leadsTo(PATH_MAX, '\0');
            // readlink ends its result with no null character, so the string is cut to the length
            // returned, or to nothing when it fails.
            const ssize_t length = readlink(part.c_str(), leadsTo.data(), leadsTo.size());
            leadsTo.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
            return "'" + part + "' is a link to '" + leadsTo + "', which does not exist";
        }
    }
    return "";
}

// Makes the folder (and its parents) when missing, and runs in it from now on.
bool enterFolder(const std::string& folder, std::string& why) {
    std::string path;
    if (!expandHome(folder, path, why))
        return false;
    // create_directories sets no error for a folder that is already there. The chdir is tried only
    // when that step went well, and its errno is put into the same error, so one message below
    // serves both.
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (!error && chdir(path.c_str()) != 0)
        error = std::error_code(errno, std::generic_category());
    if (error) {
        const std::string dangling = danglingLinkIn(path);
        why = "'" + path + "' (" + (dangling.empty() ? error.message() : dangling) + ")";
        return false;
    }
    return true;
}

// True when the path is a directory already, or a link to one, or could be made. Unlike
// enterFolder it makes only the last part, so the parent must exist.
bool makeDirectory(const std::string& dir) {
    struct stat info {};
    if (stat(dir.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode);
    return mkdir(dir.c_str(), 0777) == 0;
}

// A recording whose saver stops presenting would never end: after this long without a new
// frame (on the recording's clock, where idle waits pass at once) it is given up.
constexpr UINT recordingPatienceMs = 10000;

// What the timer callback needs to know, kept in a global because a timer callback is given no
// pointer of the caller's.
struct RecordingWatch {
    const FrameRecorder* recorder = nullptr;
    int lastPresented = -1;
    bool stalled = false;
};
RecordingWatch recordingWatch;

void CALLBACK watchRecording(HWND, UINT, UINT_PTR, DWORD) {
    int presented = recordingWatch.recorder->presented();
    // The count starts at -1, so the first call can never report a stall. A saver that presents
    // nothing is given up on the second call, when 0 is compared with 0. The stalled flag keeps
    // the quit message from being posted twice.
    if (presented == recordingWatch.lastPresented && !recordingWatch.stalled) {
        recordingWatch.stalled = true;
        PostQuitMessage(1);
    }
    recordingWatch.lastPresented = presented;
}

// Runs the saver on a headless display with a clock that skips waits. The display, recorder and
// clock are locals that the platform reaches by pointer, so each one installed here must be taken
// out again before the function returns.
int runRecording(const CommandLine& line) {
    // Past a file-size limit a write should fail, so the recording ends with its message, rather
    // than the signal ending the process halfway through a frame.
    std::signal(SIGXFSZ, SIG_IGN);
    if (!makeDirectory(line.recordDir)) {
        fail("cannot write frames into '%s'", line.recordDir);
        return 1;
    }
    HeadlessDisplay display(line.width, line.height);
    FrameRecorder recorder(line.recordDir, line.frames, line.every);
    FastForwardClock clock;
    display.setFrameSink(&recorder);
    setDisplayBackend(&display);
    setTickClock(&clock);
    // Filled in before the timer starts, since the callback uses the recorder pointer without a
    // test.
    recordingWatch = RecordingWatch{&recorder, -1, false};
    UINT_PTR watch = SetTimer(nullptr, 0, recordingPatienceMs, watchRecording);
    // SIGTERM is the normal way to stop a program: a recording stopped so leaves no partial
    // frame.
    UnfinishedFileCleanup::install();
    int exitCode =
        runSaver(SaverMode::Record, WindowPlacement{PlacementKind::FullScreen, 0, line.width,
                                                    line.height, "Orbitalis"});
    UnfinishedFileCleanup::uninstall();
    KillTimer(nullptr, watch);
    setTickClock(nullptr);
    setDisplayBackend(nullptr);
    // Asked before the frame count, because a failed write also ends the recording early and its
    // path is the more useful message. It matters on the last frame too, where the count is
    // already complete.
    if (!recorder.failedPath().empty()) {
        fail("cannot write '%s'", recorder.failedPath());
        return 1;
    }
    // Too few frames is a failure even when the saver ended with code 0; the watch's flag tells a
    // stall from a saver that closed by itself.
    if (recorder.presented() < line.frames) {
        std::fprintf(stderr, "%s: the saver %s after %d of %d frames\n", programName,
                     recordingWatch.stalled ? "stopped presenting" : "ended", recorder.presented(),
                     line.frames);
        return 1;
    }
    return exitCode;
}

// Serves the modes that open a window on a real display. The default case is Preview, as
// screenSaverMain asks for no placement in Configure mode and runRecording builds its own.
WindowPlacement placementFor(const CommandLine& line) {
    switch (line.mode) {
    case SaverMode::FullScreen:
        return {PlacementKind::FullScreen, 0, 0, 0, "Orbitalis"};
    case SaverMode::Window:
        return {PlacementKind::Windowed, 0, 800, 600, "Orbitalis"};
    default:
        if (line.rootWindow)
            return {PlacementKind::Root, 0, 0, 0, "Orbitalis"};
        return {PlacementKind::Embedded, line.window, 0, 0, "Orbitalis"};
    }
}
} // namespace

int screenSaverMain(int argc, char** argv) {
    return screenSaverMain(argc, argv, nullptr);
}

// Settles everything that needs no screen first: the command line, the saver's options, the
// folder, and the modes that only print, do nothing or record. Only then is a display opened,
// unless the caller passed one, and the dialog or the saver run on it. Returns 2 for a bad command
// line and 1 for most later failures.
int screenSaverMain(int argc, char** argv, DisplayBackend* display) {
    if (argc > 0 && argv[0] != nullptr && argv[0][0] != '\0') {
        // "/usr/bin/orbitalis" becomes "orbitalis". This comes first because every message below
        // starts with the name.
        const char* slash = std::strrchr(argv[0], '/');
        programName = slash != nullptr ? slash + 1 : argv[0];
    }
    int optionCount = 0;
    const ScreenSaverOption* options = ScreenSaverOptions(optionCount);
    CommandLine line =
        parseCommandLine(argc, argv, std::getenv("XSCREENSAVER_WINDOW"), options, optionCount);
    // An unknown backend name joins the parser's own errors, so it is reported in the same way,
    // and an earlier error is not overwritten.
    if (line.error.empty() && !line.display.empty() && !DisplayChoice::known(line.display))
        line.error = "no display backend named '" + line.display +
                     "' (there are: " + DisplayChoice::names() + ")";
    if (!line.error.empty()) {
        std::fprintf(stderr, "%s: %s (try --help)\n", programName, line.error.c_str());
        return 2;
    }
    // Each pair holds an index into the table from ScreenSaverOptions, the same one that was given
    // to the parser.
    for (const auto& [option, value] : line.options)
        ScreenSaverSetOption(option, value);
    // Help and version must not create a folder as a side effect.
    if (!line.folder.empty() && line.mode != SaverMode::Help && line.mode != SaverMode::Version) {
        // The recording directory is meant from where the program was started, so it is made
        // absolute before the current directory changes. With --folder /data --record out, started
        // in /tmp, the frames go to /tmp/out.
        if (!line.recordDir.empty())
            line.recordDir = absolutePath(line.recordDir);
        std::string why;
        if (!enterFolder(line.folder, why)) {
            fail("cannot use the folder %s", why);
            return 1;
        }
    }
    showFps = line.showFps;
    switch (line.mode) {
    case SaverMode::Help:
        printHelp();
        return 0;
    case SaverMode::Version:
        std::printf("%s %s\n", programName, SAVER_VERSION);
        return 0;
    case SaverMode::PasswordChange:
        return 0;
    case SaverMode::Record:
        return runRecording(line);
    default:
        break;
    }

    // Owns the display only when it is opened here; one passed in stays the caller's.
    std::unique_ptr<DisplayBackend> screen;
    if (display == nullptr) {
        std::string why;
        screen = DisplayChoice::open(line.display, why);
        if (screen == nullptr) {
            fail("no display to show this mode (%s); --record DIR runs without one", why);
            return 1;
        }
        display = screen.get();
    }
    setDisplayBackend(display);
    // The saver is told its screen before its window is created, so the number is known by the
    // first message. The dialog has no placement to ask about.
    if (line.mode != SaverMode::Configure)
        ScreenSaverSetScreen(display->screenNumber(placementFor(line)));
    int exitCode = line.mode == SaverMode::Configure ? runConfiguration()
                                                     : runSaver(line.mode, placementFor(line));
    // The installed pointer is dropped before screen goes out of scope and destroys the display
    // behind it.
    setDisplayBackend(nullptr);
    return exitCode;
}
