// Orbitalis under the real xscreensaver 6 as an ordinary user would run it: installed with the
// README's command, started by the daemon from the README's programs line, previewed the ways
// the settings program and the daemon start a hack, its option file and manual page as
// installed. Everything runs on an X server of the test's own.

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/e2e/Picture.h"
#include "tests/e2e/PrivateXServer.h"
#include "tests/e2e/SystemLook.h"
#include "tests/host/HostUser.h"
#include "tests/support/CommandOutput.h"

// After the test framework: Xlib defines None, a name the framework uses.
#include <X11/Xlib.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Starting and drawing a first frame takes well under a second; this covers a loaded machine.
constexpr auto kPatience = std::chrono::seconds(60);

std::string readFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The first line of the README's indented code blocks that starts with the given text.
std::string readmeLine(const std::string& start) {
    std::istringstream lines(readFile(ORBITALIS_SOURCE_DIR "/README.md"));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("    ", 0) == 0 && line.substr(4).rfind(start, 0) == 0)
            return line.substr(4);
    }
    return "";
}

template <typename Condition> bool waitFor(Condition condition, Clock::duration patience) {
    const auto deadline = Clock::now() + patience;
    while (!condition()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

bool processGone(pid_t pid) {
    std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    if (stat.empty())
        return true;
    std::size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

// The process running the given program, or -1.
pid_t processOf(const std::string& program) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::error_code unreadable;
        fs::path exe = fs::read_symlink(entry.path() / "exe", unreadable);
        if (!unreadable && exe == program && !processGone(std::stoi(name)))
            return std::stoi(name);
    }
    return -1;
}

class XscreensaverHostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server = new PrivateXServer();
        user = new HostUser();
        if (!user->ready() || server->display().empty())
            return;
        user->setDisplay(server->display());
        // The README installs from the release build; the test installs the build under test.
        std::string install = readmeLine("cmake --install");
        std::size_t build = install.find("build/release");
        if (build == std::string::npos)
            return;
        install.replace(build, std::string("build/release").size(), ORBITALIS_BUILD_DIR);
        // As the test's own user: cmake notes what it installed in the build folder.
        std::string command = "cd '" ORBITALIS_SOURCE_DIR "' && HOME='" + user->home() +
                              "' sh -c '" + install + "' >/dev/null";
        installed = std::system(command.c_str()) == 0;
        user->own(user->home() + "/.local");
    }
    static void TearDownTestSuite() {
        delete user;
        delete server;
        user = nullptr;
        server = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(user->ready()) << "no user to run the host as";
        ASSERT_FALSE(server->display().empty()) << "the X server did not start";
        ASSERT_TRUE(installed) << "the README's install command failed";
        const char* previous = std::getenv("DISPLAY");
        savedDisplay = previous != nullptr ? previous : "";
        setenv("DISPLAY", server->display().c_str(), 1);
    }
    void TearDown() override { setenv("DISPLAY", savedDisplay.c_str(), 1); }

    static std::string home() { return user->home(); }
    static std::string program() { return home() + "/.local/bin/orbitalis"; }
    static std::string folder() { return home() + "/.config/orbitalis"; }

    // The environment the sanitizers need, passed on to the user's commands.
    static std::vector<std::string> sanitizerEnvironment() {
        std::vector<std::string> env;
        for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
            if (const char* value = std::getenv(name))
                env.push_back(std::string(name) + "=" + value);
        }
        return env;
    }

    // The README's programs line as its user writes it: their home folder for /home/you.
    static std::string readmeProgramsLine() {
        std::string line = readmeLine("\"Orbitalis\"");
        const std::string placeholder = "/home/you";
        std::size_t at = line.find(placeholder);
        if (at != std::string::npos)
            line.replace(at, placeholder.size(), home());
        return line;
    }

    // The user's ~/.xscreensaver: the given settings, then a programs list of the one line.
    static void writeXscreensaverFile(const std::string& settings, const std::string& line) {
        {
            std::ofstream file(home() + "/.xscreensaver");
            file << settings << "programs:\t\\\n  " << line << "\n\n";
        }
        user->own(home() + "/.xscreensaver");
    }

    // Starts the daemon with its output in log, and waits until it takes commands; -1 when it
    // did not start or ended (the reason is in the log).
    static pid_t startDaemon(const std::string& log, const std::vector<std::string>& env) {
        pid_t daemon = user->start("exec xscreensaver -no-splash -verbose", log, env);
        if (daemon <= 0)
            return -1;
        // The daemon is ready for commands once its first check of the password program has
        // ended. The test only reads its log until then: a command, or a look at its window's
        // properties, that comes while it is still starting can make it end at once, as if
        // another daemon ran.
        bool ended = false;
        auto ready = [&] {
            ended = waitpid(daemon, nullptr, WNOHANG) == daemon;
            return ended || readFile(log).find("xscreensaver-auth exited") != std::string::npos;
        };
        if (!waitFor(ready, kPatience) || ended) {
            if (!ended) {
                kill(daemon, SIGTERM);
                waitpid(daemon, nullptr, 0);
            }
            return -1;
        }
        return daemon;
    }

    static void stopDaemon(pid_t daemon, const std::vector<std::string>& env) {
        user->run("xscreensaver-command -exit", nullptr, env);
        if (!waitFor([&] { return waitpid(daemon, nullptr, WNOHANG) == daemon; }, kPatience)) {
            kill(daemon, SIGTERM);
            waitpid(daemon, nullptr, 0);
        }
    }

    // Ends what is left of the user's savers, whoever started them.
    static void endSavers() {
        for (pid_t left = processOf(program()); left > 0; left = processOf(program())) {
            kill(left, SIGKILL);
            waitFor([&] { return processGone(left); }, kPatience);
        }
    }

    static PrivateXServer* server;
    static HostUser* user;
    static bool installed;
    std::string savedDisplay;
};

PrivateXServer* XscreensaverHostTest::server = nullptr;
HostUser* XscreensaverHostTest::user = nullptr;
bool XscreensaverHostTest::installed = false;

// The daemon's settings of these tests: one saver, started only when asked, shown at once.
const char* const kOneSaverAtOnce = "mode:\tone\nselected:\t0\nlock:\tFalse\nsplash:\tFalse\n"
                                    "fade:\tFalse\nunfade:\tFalse\ntimeout:\t1:00:00\n";

TEST_F(XscreensaverHostTest, ReadmeProgramsLineRunsUnderTheDaemonAndEndsOnDeactivation) {
    const std::string line = readmeProgramsLine();
    ASSERT_FALSE(line.empty()) << "no programs line in the README";
    writeXscreensaverFile(kOneSaverAtOnce, line);
    const std::string log = home() + "/daemon.log";
    pid_t daemon = startDaemon(log, sanitizerEnvironment());
    ASSERT_GT(daemon, 0) << readFile(log);

    std::string said;
    ASSERT_EQ(user->run("xscreensaver-command -select 1", &said), 0) << said;
    pid_t saver = -1;
    ASSERT_TRUE(waitFor([&] { return (saver = processOf(program())) > 0; }, kPatience))
        << readFile(log);
    SystemLook look;
    auto drawn = [&] {
        Picture screen;
        if (!screen.takeScreenshot())
            return false;
        look = lookAtSystem(screen, 0, 0, screen.width(), screen.height());
        return look.starPixels >= 30 && look.litAround >= 50;
    };
    EXPECT_TRUE(waitFor(drawn, kPatience)) << look.describe() << "\n" << readFile(log);

    // Its files are in its own folder, and nowhere else.
    std::error_code error;
    EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(saver) + "/cwd", error), folder());
    EXPECT_TRUE(fs::exists(folder() + "/c:\\output.txt"));
    EXPECT_FALSE(fs::exists(home() + "/c:\\output.txt"));

    ASSERT_EQ(user->run("xscreensaver-command -deactivate", &said), 0) << said;
    // The daemon hands the deactivation to its graphics process, which stops the saver with
    // SIGTERM and logs it. That process sometimes takes seconds to act on the daemon's request
    // when it has only just started; the saver's part is to end at once on the signal, so the
    // 2 s count from the moment the signal was sent.
    const std::string killing = "killing pid " + std::to_string(saver);
    EXPECT_TRUE(
        waitFor([&] { return readFile(log).find(killing) != std::string::npos; }, kPatience))
        << readFile(log);
    const auto asked = Clock::now();
    EXPECT_TRUE(waitFor([&] { return processGone(saver); }, std::chrono::seconds(2)))
        << "still running 2 s after the daemon stopped it";
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked).count();
    RecordProperty("deactivation_ms", static_cast<int>(took));

    stopDaemon(daemon, {});
    const std::string written = readFile(log);
    EXPECT_NE(written.find("orbitalis"), std::string::npos) << written;
    EXPECT_EQ(written.find("crashed"), std::string::npos) << written;
    // Stopped with SIGTERM, it "exited normally with SIGTERM"; nothing else may be said of it.
    std::regex badEnd("pid " + std::to_string(saver) + "[^\\n]*(crash|status|abnormal|core)");
    EXPECT_FALSE(std::regex_search(written, badEnd)) << written;
}

// The settings program's own check for a program, told to leave out those it does not find
// (ignoreUninstalledPrograms): it lists, selects and previews the one entry only when it finds
// the entry's program installed, and otherwise falls back to one of its own hacks.
TEST_F(XscreensaverHostTest, ReadmeProgramsLineShowsAsInstalledInTheSettingsProgram) {
    const std::string line = readmeProgramsLine();
    ASSERT_FALSE(line.empty()) << "no programs line in the README";
    writeXscreensaverFile("mode:\tone\nselected:\t0\nignoreUninstalledPrograms:\tTrue\n", line);
    // The command of the line, as the settings program names it: without the entry's name, the
    // line's end and the blanks between words.
    std::smatch entry;
    ASSERT_TRUE(std::regex_search(line, entry, std::regex("^\"[^\"]*\"\\s+(.*?)\\s*\\\\n\\\\$")))
        << line;
    const std::string command = std::regex_replace(entry[1].str(), std::regex("\\s+"), " ");

    const std::string log = home() + "/settings-program.log";
    pid_t settings = user->start("exec xscreensaver-settings --debug", log, sanitizerEnvironment());
    ASSERT_GT(settings, 0);
    const std::regex scheduled("scheduling preview \"([^\"]*)\"");
    std::smatch first;
    std::string text;
    EXPECT_TRUE(waitFor(
        [&] {
            text = readFile(log);
            return std::regex_search(text, first, scheduled);
        },
        kPatience))
        << text;
    kill(settings, SIGTERM);
    waitpid(settings, nullptr, 0);
    endSavers();
    EXPECT_EQ(first.size() > 1 ? first[1].str() : "", command) << text;
}

// What the settings program writes for Orbitalis with every slider left at its default and both
// boxes unchecked: the program of the line it was given, then the option file's command, and no
// flag at all. Its run must be what the settings program shows, whatever settings.txt holds;
// and those defaults are the saver's own, which a run with no flags and no file uses.
TEST_F(XscreensaverHostTest, SettingsProgramsLineAtItsDefaultsRunsWhatItShows) {
    const std::string xml = readFile(home() + "/.local/share/xscreensaver/config/orbitalis.xml");
    std::smatch command;
    ASSERT_TRUE(std::regex_search(xml, command, std::regex("<command arg=\"([^\"]*)\"")));
    std::string arguments = command[1];
    // The mode is the test's own: each run records its frames.
    arguments = std::regex_replace(arguments, std::regex("(^| )--root( |$)"), " ");
    // What the settings program shows: each slider at its default, the gravitation box unchecked.
    std::string shown = "--no-gravitation";
    std::regex slider("<number\\b[^>]*\\barg=\"([^\" ]*) %\"[^>]*\\bdefault=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), slider);
         it != std::sregex_iterator(); ++it)
        shown += " " + (*it)[1].str() + " " + (*it)[2].str();
    ASSERT_NE(shown.find("--planets"), std::string::npos) << xml;

    // A settings.txt that differs from every default; and a folder without one.
    fs::create_directories(folder());
    {
        std::ofstream file(folder() + "/settings.txt");
        file << "50 1500 2 15 500 50 1";
    }
    const std::string empty = home() + "/no-settings";
    fs::create_directories(empty);
    user->own(folder());
    user->own(empty);

    struct Run {
        std::string name;
        std::string arguments;
        std::string output;
    };
    std::vector<Run> runs = {
        {"line", arguments, ""},
        {"shown", "--folder '" + folder() + "' " + shown, ""},
        {"plain", "--folder '" + empty + "'", ""},
    };
    auto frames = [&](const Run& run, int frame) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%06d.png", frame);
        return readFile(home() + "/frames-" + run.name + name);
    };
    // Started side by side, the runs draw the same system when they seed it in the same second:
    // an attempt that straddled two seconds is made again.
    auto sameSecond = [&] {
        for (const Run& run : runs) {
            if (run.output != runs[0].output)
                return false;
        }
        return true;
    };
    for (int attempt = 0; attempt < 5 && (attempt == 0 || !sameSecond()); ++attempt) {
        std::vector<pid_t> started;
        for (Run& run : runs) {
            fs::remove_all(home() + "/frames-" + run.name);
            started.push_back(
                user->start("exec " + program() + " " + run.arguments + " --record '" + home() +
                                "/frames-" + run.name + "' --frames 60 --every 30 --size 320x240",
                            home() + "/" + run.name + ".log", sanitizerEnvironment()));
        }
        for (std::size_t i = 0; i < runs.size(); ++i) {
            int status = -1;
            waitpid(started[i], &status, 0);
            runs[i].output = readFile(home() + "/" + runs[i].name + ".log");
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << runs[i].arguments << "\n"
                                                                       << runs[i].output;
        }
    }
    // The energy lines tell the planets' number, masses and start places; the frames tell the
    // motion, with or without gravitation between the planets.
    ASSERT_NE(runs[0].output.find("Required kinetic energy of planet 10: "), std::string::npos);
    EXPECT_EQ(runs[0].output.find("Required kinetic energy of planet 11: "), std::string::npos);
    for (const Run& run : runs) {
        SCOPED_TRACE(run.name + ": " + run.arguments);
        EXPECT_EQ(run.output, runs[1].output);
        for (int frame : {30, 60}) {
            EXPECT_FALSE(frames(run, frame).empty());
            EXPECT_TRUE(frames(run, frame) == frames(runs[1], frame)) << "frame " << frame;
        }
    }
    fs::remove(folder() + "/settings.txt");
}

// The daemon starts one saver on each screen, in the same second.
TEST_F(XscreensaverHostTest, TwoScreensUnderTheDaemonDrawSystemsOfTheirOwn) {
    PrivateXServer twoScreens(std::vector<std::string>{"640x480x24", "480x360x24"});
    ASSERT_TRUE(twoScreens.started());
    writeXscreensaverFile(kOneSaverAtOnce, readmeProgramsLine());
    std::vector<std::string> env = sanitizerEnvironment();
    env.push_back("DISPLAY=" + twoScreens.display());
    const std::string log = home() + "/two-screens.log";
    pid_t daemon = startDaemon(log, env);
    ASSERT_GT(daemon, 0) << readFile(log);
    std::string said;
    EXPECT_EQ(user->run("xscreensaver-command -select 1", &said, env), 0) << said;

    // Each saver writes one energy line for each of its ten planets.
    const std::regex energy("Required kinetic energy of planet (\\d+): (\\S+)");
    std::map<int, std::vector<std::string>> energies;
    std::string text;
    auto bothGenerated = [&] {
        text = readFile(log);
        energies.clear();
        for (auto it = std::sregex_iterator(text.begin(), text.end(), energy);
             it != std::sregex_iterator(); ++it)
            energies[std::stoi((*it)[1])].push_back((*it)[2]);
        return energies.size() == 10 && energies[10].size() == 2;
    };
    EXPECT_TRUE(waitFor(bothGenerated, kPatience)) << text;
    stopDaemon(daemon, env);
    endSavers();
    int same = 0;
    for (auto& [planet, values] : energies)
        same += values.size() == 2 && values[0] == values[1];
    EXPECT_EQ(same, 0) << text;
}

TEST_F(XscreensaverHostTest, PreviewFormsDrawIntoTheWindowTheyAreGiven) {
    Display* x = XOpenDisplay(server->display().c_str());
    ASSERT_NE(x, nullptr);
    const int left = 120;
    const int top = 90;
    const int width = 400;
    const int height = 300;
    Window window = XCreateSimpleWindow(x, DefaultRootWindow(x), left, top, width, height, 0, 0,
                                        BlackPixel(x, DefaultScreen(x)));
    XMapWindow(x, window);
    XSync(x, False);
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%lx", window);
    const std::string id = hex;
    const std::string decimal = std::to_string(window);
    const std::string variable = "XSCREENSAVER_WINDOW=" + id;
    struct Form {
        std::string arguments;
        bool withVariable;
    };
    const Form forms[] = {
        {"--root --window-id " + id, true}, // the settings program's preview
        {"--root", true},                   // the daemon's
        {"-root", true},
        {"--window-id " + id, false},
        {"-window-id " + decimal, false},
        {"/p " + decimal, false},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.arguments);
        XClearWindow(x, window);
        XSync(x, False);
        std::vector<std::string> env = sanitizerEnvironment();
        if (form.withVariable)
            env.push_back(variable);
        const std::string log = home() + "/preview.log";
        pid_t saver = user->start(
            "exec " + program() + " " + form.arguments + " --folder '" + folder() + "'", log, env);
        ASSERT_GT(saver, 0);
        SystemLook inside;
        int litOutside = 0;
        auto drawn = [&] {
            Picture screen;
            if (!screen.takeScreenshot())
                return false;
            inside = lookAtSystem(screen, left, top, width, height);
            litOutside = 0;
            for (int py = 0; py < screen.height(); ++py) {
                for (int px = 0; px < screen.width(); ++px) {
                    bool within = px >= left && px < left + width && py >= top && py < top + height;
                    litOutside += !within && (screen.pixel(px, py) & 0xFFFFFF) != 0;
                }
            }
            return inside.starPixels >= 10 && inside.litAround >= 20;
        };
        EXPECT_TRUE(waitFor(drawn, kPatience)) << inside.describe() << "\n" << readFile(log);
        EXPECT_EQ(litOutside, 0);
        // The host stops a hack with SIGTERM.
        kill(saver, SIGTERM);
        int status = 0;
        EXPECT_TRUE(waitFor([&] { return waitpid(saver, &status, WNOHANG) == saver; },
                            std::chrono::seconds(2)));
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << readFile(log);
    }
    XDestroyWindow(x, window);
    XCloseDisplay(x);
}

struct XmlNumber {
    std::string arg; // "--planets %"
    double low;
    double high;
};

TEST_F(XscreensaverHostTest, EveryOptionOfTheInstalledOptionFileIsAcceptedAtBothEnds) {
    const std::string xml = readFile(home() + "/.local/share/xscreensaver/config/orbitalis.xml");
    ASSERT_NE(xml.find("<screensaver name=\"orbitalis\""), std::string::npos) << xml;
    std::vector<XmlNumber> numbers;
    std::regex element("<number\\b[^>]*>");
    std::regex arg("arg=\"([^\"]*)\"");
    std::regex low("low=\"([^\"]*)\"");
    std::regex high("high=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), element);
         it != std::sregex_iterator(); ++it) {
        const std::string text = it->str();
        std::smatch a, l, h;
        ASSERT_TRUE(std::regex_search(text, a, arg) && std::regex_search(text, l, low) &&
                    std::regex_search(text, h, high))
            << text;
        numbers.push_back({a[1], std::stod(l[1]), std::stod(h[1])});
    }
    std::vector<std::string> switches;
    std::regex set("arg-set=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), set); it != std::sregex_iterator();
         ++it)
        switches.push_back((*it)[1]);
    std::smatch command;
    ASSERT_TRUE(std::regex_search(xml, command, std::regex("<command arg=\"([^\"]*)\"")));
    // The settings program runs what this names and the options: the folder must be in it, and
    // the word that the flags alone decide the run.
    EXPECT_EQ(command[1], "--root --folder ~/.config/orbitalis --ignore-settings-file");
    ASSERT_EQ(numbers.size(), 6u) << xml;
    ASSERT_EQ(switches.size(), 2u) << xml;

    const std::string record = program() + " --folder '" + folder() + "' --record '" + home() +
                               "/frames' --frames 1 --every 1 --size 32x24 ";
    fs::remove(folder() + "/settings.txt");
    auto runWith = [&](const std::string& options, std::string& output) {
        return user->run(record + options, &output, sanitizerEnvironment());
    };
    auto withValue = [](const std::string& arg, double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", value);
        std::string result = arg;
        return result.replace(result.find('%'), 1, text);
    };
    for (const XmlNumber& number : numbers) {
        for (double value : {number.low, number.high}) {
            std::string options = withValue(number.arg, value);
            std::string output;
            EXPECT_EQ(runWith(options, output), 0) << options << "\n" << output;
            if (number.arg.rfind("--planets ", 0) == 0) {
                // The flag reaches the planet system: one line for each planet.
                std::size_t lines = 0;
                for (std::size_t at = output.find("Required kinetic energy of planet ");
                     at != std::string::npos;
                     at = output.find("Required kinetic energy of planet ", at + 1))
                    ++lines;
                EXPECT_EQ(lines, static_cast<std::size_t>(value)) << options;
            }
        }
        // One step beyond either end is a usage error that names the flag.
        const double step = std::floor(number.low) == number.low &&
                                    std::floor(number.high) == number.high &&
                                    number.arg.find("distance") == std::string::npos
                                ? 1.0
                                : 0.01;
        for (double value : {number.low - step, number.high + step}) {
            std::string options = withValue(number.arg, value);
            std::string output;
            EXPECT_EQ(runWith(options, output), 2) << options << "\n" << output;
            EXPECT_NE(output.find(number.arg.substr(0, number.arg.find(' '))), std::string::npos)
                << output;
        }
    }
    for (const std::string& option : switches) {
        std::string output;
        EXPECT_EQ(runWith(option, output), 0) << option << "\n" << output;
    }
    // All of them at once, as the settings program writes a line.
    std::string all;
    for (const XmlNumber& number : numbers)
        all += withValue(number.arg, number.high) + " ";
    for (const std::string& option : switches)
        all += option + " ";
    std::string output;
    EXPECT_EQ(runWith(all, output), 0) << all << "\n" << output;
    // Flags are for one run: nothing was written into the settings file.
    EXPECT_FALSE(fs::exists(folder() + "/settings.txt"));
}

// A command's output without the line end after it.
std::string trimmedOutput(const std::string& command) {
    std::string output = commandOutput(command);
    while (!output.empty() && (output.back() == '\n' || output.back() == ' '))
        output.pop_back();
    return output;
}

TEST_F(XscreensaverHostTest, DesktopEntryOpensTheDialogOnTheSaversFolder) {
    const std::string entry = readFile(home() + "/.local/share/applications/orbitalis.desktop");
    std::smatch exec;
    ASSERT_TRUE(std::regex_search(entry, exec, std::regex("\nExec=([^\n]*)"))) << entry;
    fs::remove(folder() + "/settings.txt");
    // A desktop session has the user's own programs on its path.
    std::vector<std::string> env = sanitizerEnvironment();
    env.push_back("PATH=" + home() + "/.local/bin:/usr/local/bin:/usr/bin:/bin");
    const std::string log = home() + "/dialog.log";
    pid_t dialog = user->start("exec " + exec[1].str(), log, env);
    ASSERT_GT(dialog, 0);
    const std::string id =
        trimmedOutput("timeout 60 xdotool search --sync --onlyvisible --pid " +
                      std::to_string(dialog) + " --name '^Dialogmo$' | tail -n 1");
    ASSERT_FALSE(id.empty()) << readFile(log);
    // The first tab stop is Cancel; Tab moves to Ok and Space presses it.
    commandOutput("xdotool windowfocus --sync " + id + " key Tab space");
    int status = -1;
    EXPECT_TRUE(waitFor([&] { return waitpid(dialog, &status, WNOHANG) == dialog; }, kPatience));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(log);
    std::ifstream written(folder() + "/settings.txt");
    std::string values;
    std::getline(written, values);
    EXPECT_EQ(values, "10 1000 1 20 100 1 0");
}

TEST_F(XscreensaverHostTest, ManualPageFormatsWithoutWarnings) {
    const std::string page = home() + "/.local/share/man/man6/orbitalis.6";
    std::string output;
    EXPECT_EQ(user->run("man -l '" + page + "' 2>/dev/null", &output, {"MANWIDTH=80"}), 0);
    EXPECT_NE(output.find("ORBITALIS(6)"), std::string::npos) << output;
    for (const char* section : {"SYNOPSIS", "MODES", "OPTIONS", "FILES", "EXIT STATUS"})
        EXPECT_NE(output.find(section), std::string::npos) << section;
    std::string warnings;
    EXPECT_EQ(
        user->run("man --warnings -l '" + page + "' 2>&1 >/dev/null", &warnings, {"MANWIDTH=80"}),
        0);
    EXPECT_EQ(warnings, "");
}

} // namespace
