/*
 * Replaces MessageBoxA by one that opens no window: it appends the call to one process-wide list,
 * turning null strings into empty ones, and answers IDOK at once.
 */
#include "platform/win32/WinUser.h"
#include "tests/render/support/MessageBoxLog.h"

std::vector<MessageBoxCall>& messageBoxCalls() {
    static std::vector<MessageBoxCall> calls;
    return calls;
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    messageBoxCalls().push_back(MessageBoxCall{owner, text != nullptr ? text : "",
                                               caption != nullptr ? caption : "", type});
    return IDOK;
}
