#pragma once

#include <string>
#include <vector>

#include "platform/win32/WinUser.h"

// A test binary linked with the support library has its own MessageBoxA: no box appears, the
// call is kept here and the box answers IDOK at once.
struct MessageBoxCall {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
};

std::vector<MessageBoxCall>& messageBoxCalls();
