#pragma once
// On Windows the window system's types are the SDK's own.
#include <windows.h>
