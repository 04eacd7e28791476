#include "tests/e2e/DisplayProxy.h"

#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

// X servers listen on "/tmp/.X11-unix/XN", in the abstract namespace as well as in the file
// system; Xlib tries the abstract name first.
sockaddr_un abstractAddress(int number, socklen_t& length) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    std::memcpy(address.sun_path + 1, path.data(), path.size());
    length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + path.size());
    return address;
}

int connectToServer(const std::string& display) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    socklen_t length = 0;
    const sockaddr_un address = abstractAddress(std::stoi(display.substr(1)), length);
    if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
        return fd;
    }
    if (fd >= 0) {
        close(fd);
    }
    return -1;
}

// Passes what `from` has to `to`; false once either side is done.
bool pass(int from, int to) {
    char buffer[65536];
    const ssize_t got = read(from, buffer, sizeof buffer);
    if (got <= 0) {
        return false;
    }
    for (ssize_t sent = 0; sent < got;) {
        const ssize_t n = send(to, buffer + sent, std::size_t(got - sent), MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        sent += n;
    }
    return true;
}

} // namespace

DisplayProxy::DisplayProxy(const std::string& server) : serverPath(server) {
    if (pipe2(wake, O_CLOEXEC) != 0) {
        return;
    }
    // A number no server has: binding the abstract name is what claims it.
    for (int number = 200; number < 1000 && name.empty(); ++number) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        socklen_t length = 0;
        const sockaddr_un address = abstractAddress(number, length);
        if (fd >= 0 && access(("/tmp/.X" + std::to_string(number) + "-lock").c_str(), F_OK) != 0 &&
            bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
            listen(fd, 8) == 0) {
            listener = fd;
            name = ":" + std::to_string(number);
        } else if (fd >= 0) {
            close(fd);
        }
    }
    if (!name.empty()) {
        worker = std::thread([this] { run(); });
    }
}

DisplayProxy::~DisplayProxy() {
    if (worker.joinable()) {
        const char quit = 'q';
        (void)!write(wake[1], &quit, 1);
        worker.join();
    }
    for (int fd : {listener, wake[0], wake[1]}) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

void DisplayProxy::cut() {
    const char order = 'c';
    (void)!write(wake[1], &order, 1);
}

void DisplayProxy::run() {
    struct Pair {
        int client;
        int server;
    };
    std::vector<Pair> pairs;
    bool cutNow = false;
    for (;;) {
        // After the cut only the server's side is read: poll skips the negative descriptors,
        // which keeps each pair's results where the loop below looks for them.
        std::vector<pollfd> watched = {{wake[0], POLLIN, 0}, {cutNow ? -1 : listener, POLLIN, 0}};
        for (const Pair& p : pairs) {
            watched.push_back({cutNow ? -1 : p.client, POLLIN, 0});
            watched.push_back({p.server, POLLIN, 0});
        }
        if (poll(watched.data(), watched.size(), -1) < 0) {
            continue;
        }
        if (watched[0].revents != 0) {
            char order = 0;
            if (read(wake[0], &order, 1) != 1 || order == 'q') {
                break;
            }
            // Shutting down our reading side makes every later write of the client's fail with
            // EPIPE. What it wrote before still goes to the server (the socket hands over what it
            // holds after the shutdown), and the answers still come back: a client that was
            // waiting for a reply at the cut gets it, so it always meets the cut in a write and
            // never waits for ever on a request the cut swallowed.
            for (const Pair& p : pairs) {
                shutdown(p.client, SHUT_RD);
                while (pass(p.client, p.server)) {
                }
            }
            cutNow = true;
            continue;
        }
        if (watched[1].revents != 0) {
            const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            const int server = client >= 0 ? connectToServer(serverPath) : -1;
            if (server >= 0) {
                pairs.push_back({client, server});
                ++accepted;
            } else if (client >= 0) {
                close(client);
            }
            continue;
        }
        for (std::size_t i = 0; i < pairs.size();) {
            const pollfd& c = watched[2 + 2 * i];
            const pollfd& s = watched[3 + 2 * i];
            const bool open = (c.revents == 0 || pass(pairs[i].client, pairs[i].server)) &&
                              (s.revents == 0 || pass(pairs[i].server, pairs[i].client));
            if (open) {
                ++i;
                continue;
            }
            close(pairs[i].client);
            close(pairs[i].server);
            pairs.erase(pairs.begin() + std::ptrdiff_t(i));
            // The poll results after this pair no longer line up with the pairs.
            break;
        }
    }
    for (const Pair& p : pairs) {
        close(p.client);
        close(p.server);
    }
}
