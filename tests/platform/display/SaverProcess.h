#pragma once
// The test saver run as a program of its own, with its notes read from its standard output.

#include <string>
#include <sys/types.h>
#include <vector>

class SaverProcess {
public:
    SaverProcess(const std::vector<std::string>& args, const std::vector<std::string>& env = {});
    ~SaverProcess();
    SaverProcess(const SaverProcess&) = delete;
    SaverProcess& operator=(const SaverProcess&) = delete;

    // Waits until the saver has printed this line; false when it did not within the time.
    bool waitForLine(const std::string& line, int timeoutMs);
    // The exit code once the saver has ended; -1 when it still runs after the time.
    int waitForExit(int timeoutMs);
    const std::vector<std::string>& lines() const { return seen; }
    std::string transcript() const;

private:
    void readAvailable(int timeoutMs);

    pid_t pid = -1;
    int output = -1;
    std::string partial;
    std::vector<std::string> seen;
    int status = -1;
};
