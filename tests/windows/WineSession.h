#pragma once
// One Wine test's session: a private X server, and the Windows programs the test starts under
// Wine in the prefix that the build's Wine tests share (made by the wine_prefix fixture). When
// the session ends, every process Wine runs in the prefix is ended through the prefix
// (wineserver -k), before the X server goes: the Wine tests run one at a time, so those are the
// test's own.

#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/PrivateXServer.h"
#include "tests/e2e/SaverProgram.h"

class WineSession {
public:
    WineSession(int width, int height);
    ~WineSession();
    WineSession(const WineSession&) = delete;
    WineSession& operator=(const WineSession&) = delete;

    bool ready() const { return server.started(); }
    const std::string& display() const { return server.display(); }

    // Starts a Windows program under Wine with its arguments, in a folder of the test's own,
    // where its output is kept. The program is a file's path or a name Wine knows (reg).
    std::unique_ptr<SaverProgram> start(const std::vector<std::string>& line,
                                        const std::string& folder);

    // The path of a program of the Windows build (its file name in that build's bin folder).
    static std::string built(const std::string& program);
    // The path Windows programs under Wine know a file by (Z:\...).
    static std::string windowsPath(const std::string& path);
    // The saver's own folder in the prefix: Orbitalis under the user's Local AppData.
    static std::string saverFolder();

private:
    PrivateXServer server;
};
