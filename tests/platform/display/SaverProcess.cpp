/*
 * Runs a program as a child process with its standard output on a pipe, gathers what it prints as
 * whole lines, and kills it in the destructor if its end was not yet collected. The constructor
 * forks; waitForLine and waitForExit then both drain the pipe through readAvailable, which moves
 * bytes into partial and finished lines into seen. Lines stay in seen, so a wait also finds one
 * that an earlier call read.
 */
#include "tests/platform/display/SaverProcess.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

SaverProcess::SaverProcess(const std::vector<std::string>& args,
                           const std::vector<std::string>& env) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return;
    pid = fork();
    if (pid == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        setenv("TEST_SAVER_PRINT", "1", 1);
        for (const std::string& e : env)
            putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv;
        std::string program = TEST_SAVER_PATH;
        argv.push_back(program.data());
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only when execv fails. _exit ends the forked copy without running the exit
        // handlers or flushing the stdio buffers it shares with the test process.
        _exit(127);
    }
    // The parent must drop its own write end, or read would never report end of file once the
    // child is gone.
    close(pipeEnds[1]);
    output = pipeEnds[0];
}

SaverProcess::~SaverProcess() {
    if (pid > 0 && status == -1) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    if (output >= 0)
        close(output);
}

void SaverProcess::readAvailable(int timeoutMs) {
    pollfd fd{output, POLLIN, 0};
    if (output < 0 || poll(&fd, 1, timeoutMs) <= 0)
        return;
    char buffer[4096];
    ssize_t got = read(output, buffer, sizeof buffer);
    if (got <= 0) {
        close(output);
        output = -1;
        return;
    }
    partial.append(buffer, static_cast<std::size_t>(got));
    std::size_t end;
    // One read may bring several lines or half of one: "A\nB" puts "A" in seen and leaves "B" in
    // partial until its newline comes.
    while ((end = partial.find('\n')) != std::string::npos) {
        seen.push_back(partial.substr(0, end));
        partial.erase(0, end + 1);
    }
}

bool SaverProcess::waitForLine(const std::string& line, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (std::find(seen.begin(), seen.end(), line) != seen.end())
            return true;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0 || output < 0)
            return std::find(seen.begin(), seen.end(), line) != seen.end();
        readAvailable(static_cast<int>(std::min<long>(left, 100)));
    }
}

int SaverProcess::waitForExit(int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (status == -1 && pid > 0) {
        int raw = 0;
        if (waitpid(pid, &raw, WNOHANG) == pid) {
            // A child ended by a signal gives 128 plus its number, so SIGKILL (9) reads as 137.
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            break;
        }
        if (std::chrono::steady_clock::now() > deadline)
            return -1;
        readAvailable(50);
    }
    // The pipe can still hold the last lines after the exit, so it is read to its end before the
    // caller looks at them.
    while (output >= 0)
        readAvailable(100);
    return status;
}

std::string SaverProcess::transcript() const {
    std::string text;
    for (const std::string& line : seen)
        text += line + "\n";
    return text;
}
