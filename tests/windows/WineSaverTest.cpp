// The Windows build as Windows runs it, under Wine on an X server of the test's own: inside a
// host's preview window and the configuration dialog, and the settings files' Windows calls.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/RunFolder.h"
#include "tests/support/CommandOutput.h"
#include "tests/windows/WineSession.h"

namespace {
namespace fs = std::filesystem;

TEST(WineSaverTest, APreviewFillsItsHostsWindowAndEndsWithIt) {
    WineSession wine(640, 480);
    ASSERT_TRUE(wine.ready());
    RunFolder folder;
    auto host = wine.start({WineSession::built("preview_host.exe"),
                            WineSession::windowsPath(WineSession::built("orbitalis.scr"))},
                           folder.path().string());
    ASSERT_TRUE(host->started());
    // The host waits for the saver's window itself and measures how soon the saver ends.
    EXPECT_EQ(host->waitForExit(180000), 0) << host->output() << host->errors();
    EXPECT_NE(host->output().find("\"Orbitalis\" fills the 320x240 preview window"),
              std::string::npos)
        << host->output();
}

// The text of settings.txt in the saver's folder; "" when there is none.
std::string settingsText() {
    std::ifstream file(fs::path(WineSession::saverFolder()) / "settings.txt", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// How many files and folders the saver's folder holds.
int filesInSaverFolder() {
    std::error_code error;
    int count = 0;
    for (auto it = fs::directory_iterator(WineSession::saverFolder(), error);
         !error && it != fs::directory_iterator(); it.increment(error)) {
        ++count;
    }
    return count;
}

// Opens the dialog, waits for it, types the keys into it and waits for the saver to end.
void runDialog(WineSession& wine, const RunFolder& folder, const std::string& keys) {
    auto saver = wine.start({WineSession::built("orbitalis.scr"), "/c"}, folder.path().string());
    ASSERT_TRUE(saver->started());
    const std::string found =
        commandOutput("timeout 120 xdotool search --sync --onlyvisible --name '^Dialogmo$'");
    ASSERT_NE(found, "") << "no window named Dialogmo\n" << saver->errors();
    // Keys go where the X server's focus is, which Wine moves to the dialog once it is active.
    const std::string dialog = found.substr(0, found.find('\n'));
    for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         commandOutput("xdotool getwindowfocus").find(dialog) != 0 &&
         std::chrono::steady_clock::now() < deadline;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    commandOutput("xdotool key --delay 100 " + keys);
    EXPECT_EQ(saver->waitForExit(10000), 0) << "the dialog did not end on Ok";
}

// The dialog opens with the focus on its first control, Cancel; Ok is the next, the planets'
// trackbar the one after. Space presses a button; an arrow key moves a trackbar one step.
TEST(WineSaverTest, TheDialogsSecondOkLeavesItsValueInTheUsersFolder) {
    WineSession wine(640, 480);
    ASSERT_TRUE(wine.ready());
    ASSERT_NE(WineSession::saverFolder(), "");
    std::error_code ignored;
    fs::remove_all(WineSession::saverFolder(), ignored);
    RunFolder folder;

    runDialog(wine, folder, "Tab space");
    EXPECT_EQ(settingsText(), "10 1000 1 20 100 1 0");

    runDialog(wine, folder, "Tab Tab Right shift+Tab space");
    EXPECT_EQ(settingsText(), "11 1000 1 20 100 1 0");
    // Nothing else is left in the folder: no staged copy of either save.
    EXPECT_EQ(filesInSaverFolder(), 1);
    // Nor anything where the saver was started: Windows starts it in a folder of its own.
    EXPECT_FALSE(fs::exists(folder.path() / "settings.txt"));
}

// The settings files' Windows calls, checked on their own by the Windows program that holds
// each case (tests/windows/programs/FileCallsCheck.cpp): it prints each check that fails.
TEST(WineSaverTest, TheSettingsFilesWindowsCallsHoldTheirCases) {
    WineSession wine(640, 480);
    ASSERT_TRUE(wine.ready());
    RunFolder folder;
    auto check = wine.start({WineSession::built("file_calls_check.exe")}, folder.path().string());
    ASSERT_TRUE(check->started());
    EXPECT_EQ(check->waitForExit(120000), 0) << check->output() << check->errors();
}
// A value of the user's registry as Wine's reg shows it ("" when it is not there).
std::string registryValue(WineSession& wine, const std::string& key, const std::string& value) {
    RunFolder folder;
    auto reg = wine.start({"reg", "query", key, "/v", value}, folder.path().string());
    if (reg->waitForExit(60000) != 0) {
        return "";
    }
    const std::string shown = reg->output();
    const std::string::size_type type = shown.find("REG_SZ");
    if (type == std::string::npos) {
        return "";
    }
    const std::string::size_type start = shown.find_first_not_of(' ', type + 6);
    return shown.substr(start, shown.find_first_of("\r\n", start) - start);
}

bool runsToItsEnd(WineSession& wine, const std::vector<std::string>& line) {
    RunFolder folder;
    auto program = wine.start(line, folder.path().string());
    return program->started() && program->waitForExit(120000) == 0;
}

// The installer needs no administrator: the saver goes into the user's own programs folder,
// and it becomes the current screen saver only when the user says so (/CURRENT when silent).
// The uninstaller takes it all away again, and the current saver with it.
TEST(WineSaverTest, TheInstallerInstallsForTheUserAndMakesItCurrentOnlyWhenAsked) {
    WineSession wine(640, 480);
    ASSERT_TRUE(wine.ready());
    const std::string desktop = "HKCU\\Control Panel\\Desktop";
    const std::string uninstallKey =
        "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orbitalis";
    const fs::path installed =
        fs::path(WineSession::saverFolder()).parent_path() / "Programs/Orbitalis";
    std::error_code ignored;
    fs::remove_all(installed, ignored);
    runsToItsEnd(wine, {"reg", "delete", desktop, "/v", "SCRNSAVE.EXE", "/f"});

    ASSERT_TRUE(runsToItsEnd(wine, {ORBITALIS_SETUP, "/S"}));
    EXPECT_TRUE(fs::is_regular_file(installed / "orbitalis.scr"));
    EXPECT_TRUE(fs::is_regular_file(installed / "README.md"));
    EXPECT_TRUE(fs::is_regular_file(installed / "LICENSE"));
    EXPECT_EQ(registryValue(wine, desktop, "SCRNSAVE.EXE"), "");
    EXPECT_NE(registryValue(wine, uninstallKey, "UninstallString"), "");

    ASSERT_TRUE(runsToItsEnd(wine, {ORBITALIS_SETUP, "/S", "/CURRENT"}));
    const std::string current = registryValue(wine, desktop, "SCRNSAVE.EXE");
    EXPECT_NE(current.find("\\AppData\\Local\\Programs\\"), std::string::npos) << current;

    // The uninstaller runs on from a copy of itself and returns at once; the folder goes after,
    // and its entry in the list of programs last of all.
    ASSERT_TRUE(runsToItsEnd(wine, {(installed / "uninstall.exe").string(), "/S"}));
    const auto finished = [&] {
        return !fs::exists(installed) &&
               registryValue(wine, uninstallKey, "UninstallString").empty();
    };
    for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         !finished() && std::chrono::steady_clock::now() < deadline;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_FALSE(fs::exists(installed));
    EXPECT_EQ(registryValue(wine, desktop, "SCRNSAVE.EXE"), "");
    EXPECT_EQ(registryValue(wine, uninstallKey, "UninstallString"), "");
}
} // namespace
