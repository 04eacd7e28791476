/*
 * Runs Windows programs under Wine by putting the display and prefix into the test process's own
 * environment, which child processes, shell tools included, inherit. The variables stay set after
 * the session ends.
 */
#include "tests/windows/WineSession.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

WineSession::WineSession(int width, int height)
    : server(std::to_string(width) + "x" + std::to_string(height) + "x24") {
    setenv("DISPLAY", server.display().c_str(), 1);
    setenv("WINEPREFIX", ORBITALIS_WINE_PREFIX, 1);
    // Wine's own notes are not the test's; a test that reads them sets its own channels.
    setenv("WINEDEBUG", "-all", 1);
    // An empty load order disables both DLLs, so Wine does not offer to install Mono or Gecko.
    setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
}

WineSession::~WineSession() {
    // The -w call waits until the killed wineserver is gone, so the next session starts a fresh
    // one.
    const std::string end = std::string("WINEPREFIX='") + ORBITALIS_WINE_PREFIX +
                            "' wineserver -k >/dev/null 2>&1; WINEPREFIX='" +
                            ORBITALIS_WINE_PREFIX + "' wineserver -w >/dev/null 2>&1";
    (void)std::system(end.c_str());
}

std::unique_ptr<SaverProgram> WineSession::start(const std::vector<std::string>& line,
                                                 const std::string& folder) {
    return std::make_unique<SaverProgram>(folder, line, true, ORBITALIS_WINE);
}

std::string WineSession::built(const std::string& program) {
    return std::string(ORBITALIS_WINDOWS_BIN) + "/" + program;
}

std::string WineSession::windowsPath(const std::string& path) {
    // Wine maps Z: to the Unix root by default, so path must be absolute: /a/b becomes Z:\a\b.
    std::string windows = "Z:" + path;
    for (char& c : windows) {
        if (c == '/') {
            c = '\\';
        }
    }
    return windows;
}

std::string WineSession::saverFolder() {
    std::error_code error;
    for (const auto& user :
         fs::directory_iterator(fs::path(ORBITALIS_WINE_PREFIX) / "drive_c/users", error)) {
        // The first entry other than Public wins, in unspecified order.
        if (user.path().filename() != "Public") {
            return (user.path() / "AppData/Local/Orbitalis").string();
        }
    }
    return "";
}
