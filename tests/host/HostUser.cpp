/*
 * Sets up a user account and home folder for tests, then runs shell commands under that account
 * through fork and exec. The constructor fills in the name, ids and home folder that the other
 * methods read. Both ways of running a command go through spawn(): run() reads the output from a
 * pipe and waits, while start() sends it to a file and leaves the waiting to the caller. The
 * display must be set before a command starts, since spawn() copies it into the child's
 * environment.
 */
#include "tests/host/HostUser.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Turns a waitpid status into a shell-style code: a process ended by SIGTERM (15) gives 143.
int exitCode(int status) {
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

int runQuietly(const std::vector<std::string>& args) {
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only when exec fails; _exit keeps the child from running the parent's exit
        // handlers or flushing its copied stdio buffers.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return exitCode(status);
}

// useradd and userdel fail with 1 while another holds the lock of the password files, as the
// tests of this program do when they start beside each other.
bool retryWhileLocked(const std::vector<std::string>& args) {
    // Only code 1 is retried, up to 100 times with 100 ms pauses, so about ten seconds plus the
    // commands' own time.
    for (int attempt = 0; attempt < 100; ++attempt) {
        int code = runQuietly(args);
        if (code != 1)
            return code == 0;
        usleep(100 * 1000);
    }
    return false;
}

} // namespace

HostUser::HostUser() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "orbitalis-host-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the pattern then holds the real path.
    if (mkdtemp(pattern.data()) == nullptr)
        return;
    std::string home = pattern;
    if (geteuid() == 0) {
        userName = "orbhost" + std::to_string(getpid());
        if (!retryWhileLocked({"useradd", "--no-create-home", "--home-dir", home, "--shell",
                               "/bin/sh", "--user-group", userName})) {
            std::filesystem::remove_all(home);
            return;
        }
        // Set only once useradd has succeeded, so the destructor never deletes an account it did
        // not make.
        created = true;
    } else {
        const passwd* self = getpwuid(geteuid());
        userName = self != nullptr ? self->pw_name : "";
    }
    const passwd* entry = getpwnam(userName.c_str());
    if (entry == nullptr)
        return;
    uid = entry->pw_uid;
    gid = entry->pw_gid;
    // mkdtemp creates the folder with mode 0700; this lets other accounts read and enter it.
    std::filesystem::permissions(home, std::filesystem::perms(0755));
    if (chown(home.c_str(), uid, gid) != 0)
        return;
    // Assigned last, because ready() tests this field: an early return above leaves it empty.
    homeFolder = home;
}

HostUser::~HostUser() {
    if (created)
        retryWhileLocked({"userdel", userName});
    if (!homeFolder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(homeFolder, ignored);
    }
}

void HostUser::own(const std::string& path) const {
    if (geteuid() == 0)
        runQuietly({"chown", "-R", std::to_string(uid) + ":" + std::to_string(gid), path});
}

pid_t HostUser::spawn(const std::string& command, int outputFd,
                      const std::vector<std::string>& env) const {
    std::vector<std::string> environment = {
        "HOME=" + homeFolder, "USER=" + userName, "LOGNAME=" + userName,
        "PATH=/usr/local/bin:/usr/bin:/bin", "DISPLAY=" + displayName};
    // A variable given replaces the one of the same name.
    for (const std::string& given : env) {
        // The name keeps its '=', so "PATH=/x" replaces "PATH=..." but not a longer name that
        // begins with PATH.
        std::string name = given.substr(0, given.find('=') + 1);
        bool replaced = false;
        for (std::string& e : environment) {
            if (e.rfind(name, 0) == 0) {
                e = given;
                replaced = true;
            }
        }
        if (!replaced)
            environment.push_back(given);
    }
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    setsid();
    dup2(outputFd, STDOUT_FILENO);
    dup2(outputFd, STDERR_FILENO);
    int null = open("/dev/null", O_RDONLY);
    dup2(null, STDIN_FILENO);
    // The user id goes last: after setuid the process may no longer change its groups.
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0))
        _exit(126);
    if (chdir(homeFolder.c_str()) != 0)
        _exit(126);
    std::vector<char*> envp;
    for (const std::string& e : environment)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    execve("/bin/sh", const_cast<char* const*>(argv), envp.data());
    _exit(127);
}

int HostUser::run(const std::string& command, std::string* output,
                  const std::vector<std::string>& env) const {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return -1;
    pid_t pid = spawn(command, pipeFds[1], env);
    // The parent's write end must be closed, or the read loop would never see end of file.
    close(pipeFds[1]);
    std::string text;
    char buffer[4096];
    ssize_t got = 0;
    // Draining the pipe before waitpid keeps a command with much output from blocking on a full
    // pipe.
    while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(got));
    close(pipeFds[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    if (output != nullptr)
        *output = text;
    return exitCode(status);
}

pid_t HostUser::start(const std::string& command, const std::string& logFile,
                      const std::vector<std::string>& env) const {
    int fd = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    // A failed change of owner matters only as root; otherwise the file already belongs to the
    // user.
    if (fchown(fd, uid, gid) != 0 && geteuid() == 0) {
        close(fd);
        return -1;
    }
    pid_t pid = spawn(command, fd, env);
    close(fd);
    return pid;
}
