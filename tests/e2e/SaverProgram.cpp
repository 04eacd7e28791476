/*
 * Starts a program with fork and exec, its output redirected to two files, and follows it through
 * one cached exit status. While status is -1 the child has not been reaped; waitForExit is the one
 * place that reaps it and records status and peak memory, and running(), stop() and the destructor
 * all go through it. The output files can be read at any time, but are complete only once the
 * child has ended.
 */
#include "tests/e2e/SaverProgram.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
std::string readWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
} // namespace

SaverProgram::SaverProgram(const std::string& dir, const std::vector<std::string>& args,
                           bool withDisplay, const std::string& programPath,
                           const std::vector<std::string>& environment)
    : directory(dir) {
    pid = fork();
    // The parent leaves here, and so does a failed fork, with pid at -1. Everything below runs in
    // the child, which must end in execv or _exit and never return into the test.
    if (pid != 0) {
        return;
    }
    if (chdir(directory.c_str()) != 0) {
        _exit(126);
    }
    // The relative names land in the run's directory because chdir came first.
    const int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0) {
        _exit(126);
    }
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    close(out);
    close(err);
    if (!withDisplay) {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
    }
    // Applied after the display variables are removed, so an entry here can set them again.
    for (const std::string& entry : environment) {
        const std::size_t eq = entry.find('=');
        setenv(entry.substr(0, eq).c_str(), entry.substr(eq + 1).c_str(), 1);
    }
    std::string program = programPath;
    std::vector<char*> argv;
    argv.push_back(program.data());
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails. The parent still sees started() as true and learns of the
    // failure from exit code 127.
    _exit(127);
}

SaverProgram::~SaverProgram() {
    if (running()) {
        stop();
    }
}

bool SaverProgram::running() {
    return pid > 0 && status == -1 && waitForExit(0) == -1;
}

int SaverProgram::waitForExit(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (status == -1 && pid > 0) {
        int raw = 0;
        rusage usage{};
        // The child is polled before the deadline is checked, so a timeout of 0 still notices one
        // that has ended.
        if (wait4(pid, &raw, WNOHANG, &usage) == pid) {
            // A child ended by SIGTERM, signal 15, gives 143.
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            peak = usage.ru_maxrss;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status;
}

int SaverProgram::stop() {
    // Once reaped, the pid may belong to another process, so no signal is sent.
    if (pid <= 0 || status != -1) {
        return status;
    }
    kill(pid, SIGTERM);
    if (waitForExit(5000) == -1) {
        kill(pid, SIGKILL);
        waitForExit(5000);
    }
    return status;
}

long SaverProgram::residentKiB() const {
    std::istringstream lines(readWhole("/proc/" + std::to_string(pid) + "/status"));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            // atol skips the blanks after the six characters of "VmRSS:" and stops before the
            // unit.
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

std::string SaverProgram::output() const {
    return readWhole(directory + "/stdout.txt");
}

std::string SaverProgram::errors() const {
    return readWhole(directory + "/stderr.txt");
}
