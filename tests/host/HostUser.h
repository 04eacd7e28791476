#pragma once
// An ordinary user for the tests against the real xscreensaver, which will not run hacks as
// root: a fresh account (made with useradd, removed afterwards) when the tests run as root, else
// the user running them. Either way it gets an empty home folder of its own, and its commands
// run with a clean environment, as from a login: HOME, USER, a plain PATH and the display.

#include <string>
#include <sys/types.h>
#include <vector>

class HostUser {
public:
    HostUser();
    ~HostUser();
    HostUser(const HostUser&) = delete;
    HostUser& operator=(const HostUser&) = delete;

    bool ready() const { return !homeFolder.empty(); }
    const std::string& home() const { return homeFolder; }
    const std::string& name() const { return userName; }
    // The X display its commands see (":1").
    void setDisplay(const std::string& display) { displayName = display; }

    // Runs a shell command line as the user, in its home, and waits for it; the exit code (128 +
    // signal when killed). Standard output and error are kept in `output` when given.
    int run(const std::string& command, std::string* output = nullptr,
            const std::vector<std::string>& env = {}) const;
    // Starts one in the background with its output in the file; the process id (-1 on failure).
    pid_t start(const std::string& command, const std::string& logFile,
                const std::vector<std::string>& env = {}) const;
    // Gives the user what was made for it as root.
    void own(const std::string& path) const;

private:
    pid_t spawn(const std::string& command, int outputFd,
                const std::vector<std::string>& env) const;

    std::string userName;
    std::string homeFolder;
    std::string displayName;
    uid_t uid = 0;
    gid_t gid = 0;
    bool created = false;
};
