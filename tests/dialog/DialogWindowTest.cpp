// The configuration dialog as a user meets it: the program started with /c in a folder of its
// own on a real X server, a trackbar dragged and Ok clicked with real pointer input, the
// settings file read afterwards, and screenshots of the dialog taken on the way.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/win32/CommCtrl.h"
#include "platform/win32/ControlGeometry.h"
#include "platform/win32/WindowObject.h"

#ifndef ORBITALIS_DIALOG_PROGRAM
#error "ORBITALIS_DIALOG_PROGRAM names the program to start with /c"
#endif

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string run(const std::string& command) {
    std::string output;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            output += buffer;
        }
        pclose(pipe);
    }
    while (!output.empty() && (output.back() == '\n' || output.back() == ' ')) {
        output.pop_back();
    }
    return output;
}

bool xdotool(const std::string& arguments) {
    return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

// The program under test, started in a directory and waited for or ended at the end.
class Program {
public:
    // No argument when `argument` is empty.
    Program(const std::string& path, const std::string& argument, const std::string& directory) {
        std::fflush(nullptr);
        pid = fork();
        if (pid == 0) {
            if (chdir(directory.c_str()) != 0) {
                _exit(126);
            }
            if (argument.empty()) {
                execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
            } else {
                execl(path.c_str(), path.c_str(), argument.c_str(), static_cast<char*>(nullptr));
            }
            _exit(127);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program() {
        if (pid > 0 && !exited) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    // The exit code once the program has ended, or nothing after the timeout.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout) {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                exited = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(20ms);
        }
        return std::nullopt;
    }

private:
    pid_t pid = -1;
    bool exited = false;
};

// The visible window of a process with the given title, waited for.
std::string findWindow(const std::string& title, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        std::string ids = run("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null");
        if (!ids.empty()) {
            return ids.substr(0, ids.find('\n'));
        }
        std::this_thread::sleep_for(50ms);
    }
    return {};
}

struct Size {
    int width = 0;
    int height = 0;
};

Size windowSize(const std::string& window) {
    std::istringstream lines(run("xdotool getwindowgeometry --shell " + window));
    Size size;
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("WIDTH=", 0) == 0) {
            size.width = std::atoi(line.c_str() + 6);
        } else if (line.rfind("HEIGHT=", 0) == 0) {
            size.height = std::atoi(line.c_str() + 7);
        }
    }
    return size;
}

// A screenshot as RGB rows, taken through ImageMagick's import as a binary PPM.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    bool load(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        std::string magic;
        int maxValue = 0;
        file >> magic >> width >> height >> maxValue;
        file.get();
        if (magic != "P6" || maxValue != 255 || width <= 0 || height <= 0) {
            return false;
        }
        rgb.resize(static_cast<std::size_t>(width) * height * 3);
        file.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
        return file.good();
    }

    // The pixels of a rectangle, one value per pixel, for comparing regions.
    std::vector<unsigned> region(RECT r) const {
        std::vector<unsigned> pixels;
        for (int y = std::max(0, static_cast<int>(r.top)); y < std::min(height, int(r.bottom));
             ++y) {
            for (int x = std::max(0, static_cast<int>(r.left)); x < std::min(width, int(r.right));
                 ++x) {
                const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
                pixels.push_back(p[0] << 16 | p[1] << 8 | p[2]);
            }
        }
        return pixels;
    }
};

bool takeScreenshot(const std::string& window, const std::string& path, Screenshot& shot) {
    return std::system(
               ("import -window " + window + " -depth 8 ppm:" + path + " 2>/dev/null").c_str()) ==
               0 &&
           shot.load(path);
}

// Screenshots taken until one satisfies `ready` or the timeout passes; the last one is kept.
template <typename Ready>
bool screenshotWhen(const std::string& window, const std::string& path, Screenshot& shot,
                    Ready ready) {
    auto deadline = std::chrono::steady_clock::now() + 5s;
    do {
        if (takeScreenshot(window, path, shot) && ready(shot)) {
            return true;
        }
        std::this_thread::sleep_for(100ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

bool uniform(const std::vector<unsigned>& pixels) {
    for (unsigned pixel : pixels) {
        if (pixel != pixels.front()) {
            return false;
        }
    }
    return true;
}

// Where template 2003's controls land on screen. The window's client area is the dialog's, so
// its size gives the dialog's base units back, and with them every control's rectangle, as the
// dialog manager computes it.
class DialogLayout {
public:
    explicit DialogLayout(Size client) {
        charWidth = (client.width * 4 + 334 / 2) / 334;
        charHeight = (client.height * 8 + 230 / 2) / 230;
    }

    RECT control(int x, int y, int cx, int cy) const {
        return RECT{toX(x), toY(y), toX(x) + toX(cx), toY(y) + toY(cy)};
    }

    // A trackbar of the template, laid out with its range and position, for its thumb.
    WindowObject trackbar(int x, int y, int cx, int cy, int low, int high, int position) const {
        WindowObject bar;
        bar.kind = WindowKind::Trackbar;
        bar.x = toX(x);
        bar.y = toY(y);
        bar.width = toX(cx);
        bar.height = toY(cy);
        bar.rangeMin = low;
        bar.rangeMax = high;
        bar.position = position;
        return bar;
    }

    bool plausible() const { return charWidth > 0 && charHeight > 0; }

private:
    int toX(int units) const { return units * charWidth / 4; }
    int toY(int units) const { return units * charHeight / 8; }

    int charWidth = 0;
    int charHeight = 0;
};

class DialogWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "no X display";
        }
        if (std::system("command -v xdotool >/dev/null && command -v import >/dev/null") != 0) {
            GTEST_SKIP() << "xdotool or ImageMagick's import is missing";
        }
        char pattern[] = "/tmp/orbitalis-dialog-window-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
    }

    void TearDown() override {
        if (!directory.empty() && !HasFailure()) {
            std::error_code ignored;
            fs::remove_all(directory, ignored);
        } else if (!directory.empty()) {
            std::printf("screenshots kept in %s\n", directory.c_str());
        }
    }

    std::optional<std::string> settingsText() const {
        std::ifstream file(directory + "/settings.txt", std::ios::binary);
        if (!file) {
            return std::nullopt;
        }
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::string directory;
};

TEST_F(DialogWindowTest, DraggingATrackbarAndClickingOkStoresTheNewValue) {
    Program program(ORBITALIS_DIALOG_PROGRAM, "/c", directory);
    std::string window = findWindow("Dialogmo", 10s);
    ASSERT_FALSE(window.empty()) << "no window titled Dialogmo appeared";

    DialogLayout layout(windowSize(window));
    ASSERT_TRUE(layout.plausible());
    RECT planetCaption = layout.control(7, 14, 130, 8);
    RECT starCaption = layout.control(7, 41, 130, 9);

    Screenshot before;
    // The first frame may take a moment to reach the screen.
    screenshotWhen(window, directory + "/before.ppm", before, [&](const Screenshot& shot) {
        return !uniform(shot.region(planetCaption)) && !uniform(shot.region(starCaption));
    });
    ASSERT_EQ(before.width, windowSize(window).width) << "no screenshot of the dialog";
    EXPECT_FALSE(uniform(before.region(planetCaption))) << "the planet caption shows nothing";
    EXPECT_FALSE(uniform(before.region(starCaption))) << "the star mass caption shows nothing";

    // Drag the thumb of the planet count (at 10 of 1 to 100) to the right end of its trackbar.
    WindowObject bar = layout.trackbar(7, 25, 130, 13, 1, 100, 10);
    RECT thumb = ControlGeometry::thumb(bar);
    int grabX = bar.x + (thumb.left + thumb.right) / 2;
    int grabY = bar.y + (thumb.top + thumb.bottom) / 2;
    int endX = bar.x + bar.width + 20;
    ASSERT_TRUE(xdotool("mousemove --window " + window + " " + std::to_string(grabX) + " " +
                        std::to_string(grabY)));
    ASSERT_TRUE(xdotool("mousedown 1"));
    for (int x = grabX; x <= endX; x += 15) {
        xdotool("mousemove --window " + window + " " + std::to_string(x) + " " +
                std::to_string(grabY));
    }
    ASSERT_TRUE(xdotool("mouseup 1"));

    Screenshot after;
    screenshotWhen(window, directory + "/after.ppm", after, [&](const Screenshot& shot) {
        return shot.region(planetCaption) != before.region(planetCaption);
    });
    EXPECT_FALSE(uniform(after.region(planetCaption)));
    EXPECT_NE(before.region(planetCaption), after.region(planetCaption))
        << "the planet caption did not change as the thumb moved";
    EXPECT_EQ(before.region(starCaption), after.region(starCaption));

    RECT ok = layout.control(7, 204, 51, 19);
    ASSERT_TRUE(xdotool("mousemove --window " + window + " " +
                        std::to_string((ok.left + ok.right) / 2) + " " +
                        std::to_string((ok.top + ok.bottom) / 2) + " click 1"));

    std::optional<int> exitCode = program.waitForExit(10s);
    ASSERT_TRUE(exitCode.has_value()) << "the dialog did not close on Ok";
    EXPECT_EQ(*exitCode, 0);
    EXPECT_EQ(settingsText(), "100 1000 1 20 100 1 0");
}

// The keyboard alone, and without an argument, which opens the dialog too.
TEST_F(DialogWindowTest, KeyboardAloneMovesAThumbAndCancelsWhileEnterAndEscapeDoNothing) {
    {
        std::ofstream file(directory + "/settings.txt", std::ios::binary);
        file << "7 500 2.5 9 300 20 1";
    }
    Program program(ORBITALIS_DIALOG_PROGRAM, "", directory);
    std::string window = findWindow("Dialogmo", 10s);
    ASSERT_FALSE(window.empty()) << "no window titled Dialogmo appeared";
    DialogLayout layout(windowSize(window));
    RECT planetCaption = layout.control(7, 14, 130, 8);
    Screenshot before;
    screenshotWhen(window, directory + "/before.ppm", before,
                   [&](const Screenshot& shot) { return !uniform(shot.region(planetCaption)); });

    ASSERT_TRUE(xdotool("windowfocus --sync " + window));
    ASSERT_TRUE(xdotool("key Escape Return"));
    EXPECT_FALSE(program.waitForExit(500ms).has_value()) << "Escape or Enter closed the dialog";

    // The focus starts on Cancel, the first tab stop; two tabs on is the planet count.
    ASSERT_TRUE(xdotool("key Tab Tab Right Right"));
    Screenshot moved;
    EXPECT_TRUE(screenshotWhen(window, directory + "/moved.ppm", moved,
                               [&](const Screenshot& shot) {
                                   return shot.region(planetCaption) !=
                                          before.region(planetCaption);
                               }))
        << "the arrow keys did not move the planet count";

    ASSERT_TRUE(xdotool("key shift+Tab shift+Tab space"));
    std::optional<int> exitCode = program.waitForExit(10s);
    ASSERT_TRUE(exitCode.has_value()) << "the dialog did not close on Cancel";
    EXPECT_EQ(*exitCode, 0);
    EXPECT_EQ(settingsText(), "7 500 2.5 9 300 20 1");
}

} // namespace
