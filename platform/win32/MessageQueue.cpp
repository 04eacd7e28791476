/*
 * Keeps posted messages in a first-in, first-out ring, while a quit request sits apart as a flag
 * and a code, so a full ring cannot block it.
 */
#include "platform/win32/MessageQueue.h"

bool MessageQueue::post(const MSG& msg) {
    if (count == capacity)
        return false;
    // With head 4095 and count 2, the slot is 4097 % 4096 = 1.
    ring[(head + count) % capacity] = msg;
    ++count;
    return true;
}

bool MessageQueue::take(MSG& msg) {
    if (count == 0)
        return false;
    msg = ring[head];
    head = (head + 1) % capacity;
    --count;
    return true;
}

bool MessageQueue::front(MSG& msg) const {
    if (count == 0)
        return false;
    msg = ring[head];
    return true;
}

void MessageQueue::postQuit(int exitCode) {
    quitPosted = true;
    quitCode = exitCode;
}

bool MessageQueue::takeQuit(MSG& msg) {
    if (!quitPosted)
        return false;
    quitPosted = false;
    msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(quitCode), 0, 0, {0, 0}};
    return true;
}
