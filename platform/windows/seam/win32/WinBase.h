#pragma once
// On Windows the tick count and the kernel's calls are the SDK's own.
#include <windows.h>
