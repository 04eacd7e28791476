#pragma once
// On Windows the window system's calls and messages are the SDK's own.
#include <windows.h>
