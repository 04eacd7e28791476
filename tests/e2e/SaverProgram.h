#pragma once
// The orbitalis program run as a child process in a directory of the test's choosing, its
// standard output and error kept in files there.

#include <string>
#include <sys/types.h>
#include <vector>

class SaverProgram {
public:
    // withDisplay false removes DISPLAY and WAYLAND_DISPLAY from the child's environment;
    // `environment` ("NAME=VALUE" each) is set in it on top.
    SaverProgram(const std::string& directory, const std::vector<std::string>& args,
                 bool withDisplay, const std::string& program = ORBITALIS_PATH,
                 const std::vector<std::string>& environment = {});
    ~SaverProgram();
    SaverProgram(const SaverProgram&) = delete;
    SaverProgram& operator=(const SaverProgram&) = delete;

    bool started() const { return pid > 0; }
    pid_t processId() const { return pid; }
    bool running();
    // The exit code (128 + signal when killed); -1 when it still runs after the time.
    int waitForExit(int timeoutMs);
    // Ends it with SIGTERM, then SIGKILL if it does not go; the exit code.
    int stop();
    // The child's resident memory now in KiB, from /proc; -1 when it cannot be read.
    long residentKiB() const;
    // The child's peak resident memory in KiB, once it has ended.
    long peakKiB() const { return peak; }

    std::string output() const;
    std::string errors() const;

private:
    std::string directory;
    pid_t pid = -1;
    int status = -1;
    long peak = -1;
};
