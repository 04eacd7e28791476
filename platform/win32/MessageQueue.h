#pragma once
// The thread's queue of posted messages: a fixed ring, so posting never allocates. Posting to
// a full queue fails, as it does on the platform.

#include <array>
#include <cstddef>

#include "platform/win32/WinUser.h"

class MessageQueue {
public:
    static constexpr std::size_t capacity = 4096;

    bool post(const MSG& msg);
    bool take(MSG& msg);
    bool front(MSG& msg) const;
    bool empty() const { return count == 0; }
    std::size_t size() const { return count; }

    void postQuit(int exitCode);
    bool quitPending() const { return quitPosted; }
    // The quit message, once posted messages are gone.
    bool takeQuit(MSG& msg);

private:
    std::array<MSG, capacity> ring{};
    std::size_t head = 0;
    std::size_t count = 0;
    bool quitPosted = false;
    int quitCode = 0;
};
