#pragma once
// A small saver and configuration dialog for testing the screen saver library without the
// real program: the saver presents a moving gradient through the installed presenter on a
// 33 ms timer; the dialog has a text, a trackbar, a check box and two buttons. Both note what
// they see in testSaverLog, and print it when TEST_SAVER_PRINT is set. With TEST_SAVER_MESSAGEBOX
// set, the third tick shows a message box.

#include <string>
#include <vector>

#include "platform/win32/WinUser.h"

// Dialog control ids of the test dialog 2003.
constexpr int testCaptionId = 100;
constexpr int testTrackbarId = 101;
constexpr int testCheckBoxId = 102;
constexpr int testOkId = 103;
constexpr int testCancelId = 104;

struct TestSaverHooks {
    // Called on every tick with its number (from 1); a test injects input from here.
    void (*onTick)(HWND window, int tick) = nullptr;
    // The saver closes its own window on this tick (0: never).
    int closeOnTick = 0;
    BOOL registerResult = TRUE;
    bool presents = true; // false: ticks come but no frame is presented
};

extern TestSaverHooks testSaverHooks;
extern std::vector<std::string> testSaverLog;
extern int testSaverTicks;
