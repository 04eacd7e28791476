#include "tests/host/PrivateXServer.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

PrivateXServer::PrivateXServer(int width, int height) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return;
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    pid = fork();
    if (pid == 0) {
        // The server writes its display number to this descriptor once it accepts clients.
        dup2(fds[1], 3);
        int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        // No reset when the last client leaves, as a desktop's server: a server that resets
        // refuses the connections that come meanwhile.
        execlp("Xvfb", "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-noreset", "-br", "-screen",
               "0", screen.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    // Xvfb starts in well under a second; a minute covers a machine under heavy load.
    while (poll(&wait, 1, 60000) > 0) {
        char c = 0;
        if (read(fds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close(fds[0]);
    if (!number.empty())
        name = ":" + number;
}

PrivateXServer::~PrivateXServer() {
    if (pid > 0) {
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
    }
}
