#pragma once
// An X server (Xvfb) of the test's own, on a display number it picks itself, with a black root
// window, no reset when its last client leaves and no access control beyond the local machine: the
// host's daemon can grab and cover its screen without disturbing the other tests' server, and an
// ordinary user can reach it.

#include <string>
#include <sys/types.h>

class PrivateXServer {
public:
    PrivateXServer(int width, int height);
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // ":N", or empty when the server did not come up.
    const std::string& display() const { return name; }

private:
    pid_t pid = -1;
    std::string name;
};
