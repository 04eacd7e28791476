#include "tests/e2e/PrivateXServer.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

PrivateXServer::PrivateXServer(const std::vector<std::string>& screens,
                               const std::vector<std::string>& options) {
    int ready[2];
    if (pipe(ready) != 0) {
        return;
    }
    // -displayfd: the server picks a free display and writes its number there once it takes
    // connections.
    // -noreset: no reset when the last client leaves, as a desktop's server; a server that
    // resets refuses the connections that come meanwhile.
    // Made before the fork: the child only execs.
    std::vector<std::string> args = {"Xvfb",      "-displayfd", std::to_string(ready[1]),
                                     "-nolisten", "tcp",        "-noreset"};
    for (std::size_t i = 0; i < screens.size(); ++i) {
        args.insert(args.end(), {"-screen", std::to_string(i), screens[i]});
    }
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid = fork();
    if (pid == 0) {
        close(ready[0]);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDERR_FILENO);
        dup2(quiet, STDOUT_FILENO);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(ready[1]);
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (pid > 0 && std::chrono::steady_clock::now() < deadline) {
        pollfd wait{ready[0], POLLIN, 0};
        if (poll(&wait, 1, 100) <= 0) {
            continue;
        }
        char c = 0;
        const ssize_t got = read(ready[0], &c, 1);
        if (got <= 0 || c == '\n') {
            break;
        }
        number += c;
    }
    close(ready[0]);
    if (!number.empty()) {
        name = ":" + number;
    }
}

PrivateXServer::~PrivateXServer() {
    kill(SIGTERM);
}

void PrivateXServer::kill(int signal) {
    if (pid <= 0) {
        return;
    }
    ::kill(pid, signal);
    waitpid(pid, nullptr, 0);
    pid = -1;
}
