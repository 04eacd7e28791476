#pragma once
// On Windows the screen saver library's contract is the SDK's own declaration of it; the
// library itself is ours (platform/windows), as the SDK here ships none.
#include <windows.h>

#include <scrnsave.h>
