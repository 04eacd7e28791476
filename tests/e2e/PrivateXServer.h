#pragma once
// An X server (Xvfb) of the test's own, on a display number it picks itself, so that a test
// can kill it or destroy its windows without touching the server other tests share.

#include <string>
#include <sys/types.h>
#include <vector>

class PrivateXServer {
public:
    // screen: the size and depth of its one screen, as Xvfb's -screen takes it.
    explicit PrivateXServer(const std::string& screen = "640x480x24")
        : PrivateXServer(std::vector<std::string>{screen}) {}
    // One screen of each size given, numbered in that order (":N.0", ":N.1", ...); options go
    // to Xvfb as they stand (for example {"-extension", "MIT-SHM"}: a server without it).
    explicit PrivateXServer(const std::vector<std::string>& screens,
                            const std::vector<std::string>& options = {});
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    bool started() const { return !name.empty(); }
    // ":N", for DISPLAY.
    const std::string& display() const { return name; }
    // Ends the server with the signal and waits for it to be gone.
    void kill(int signal);

private:
    pid_t pid = -1;
    std::string name;
};
