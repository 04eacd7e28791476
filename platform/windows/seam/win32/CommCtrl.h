#pragma once
// On Windows the common controls are the SDK's own.
#include <windows.h>

#include <commctrl.h>
