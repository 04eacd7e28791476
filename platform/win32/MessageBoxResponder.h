#pragma once
// Sees every message box and decides when it closes: a test seam. While a box is open the
// thread keeps dispatching its messages, as the modal box does; before each message the
// responder is asked for its answer, and the first nonzero answer closes the box with it.

#include "platform/win32/WinTypes.h"

class MessageBoxResponder {
public:
    virtual ~MessageBoxResponder() = default;
    virtual void opened(HWND owner, const char* text, const char* caption, UINT type) = 0;
    virtual int answer() = 0;
};

// The responder used from now on; null shows boxes through the display backend again.
void setMessageBoxResponder(MessageBoxResponder* responder);
