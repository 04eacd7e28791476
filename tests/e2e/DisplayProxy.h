#pragma once
// A display of the test's own that passes every byte between its clients and a real X server,
// until the test cuts it: from then on the clients' writes fail as a dead server's socket's do
// (EPIPE), while their reads see no end of the stream. What a client wrote before the cut is
// still answered, so a program waiting for a reply at that moment gets it; its next write then
// meets the lost connection, and not a read, which is what a server that dies between two
// requests does to a program in the middle of drawing.

#include <atomic>
#include <string>
#include <thread>

class DisplayProxy {
public:
    // server: the real server's display (":N"). The proxy answers on a free display number of
    // its own, on the abstract socket Xlib tries first.
    explicit DisplayProxy(const std::string& server);
    ~DisplayProxy();
    DisplayProxy(const DisplayProxy&) = delete;
    DisplayProxy& operator=(const DisplayProxy&) = delete;

    bool started() const { return !name.empty(); }
    // ":M", for DISPLAY.
    const std::string& display() const { return name; }
    // How many connections clients have made so far.
    int connections() const { return accepted.load(); }
    // From now on every client's write fails; the server's answers to what came before still
    // pass.
    void cut();

private:
    void run();

    std::string serverPath;
    std::string name;
    int listener = -1;
    int wake[2] = {-1, -1};
    std::atomic<int> accepted{0};
    std::thread worker;
};
