#pragma once
// Kernel calls the system makes.

#include "platform/win32/WinTypes.h"

// Milliseconds since the system started, a 32-bit count that wraps after about 49.7 days.
DWORD GetTickCount();
