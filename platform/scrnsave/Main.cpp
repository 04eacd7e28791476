/*
 * Hands the arguments to the library's entry and returns its exit code.
 */
#include "platform/scrnsave/ScreenSaverMain.h"

int main(int argc, char** argv) {
    return screenSaverMain(argc, argv);
}
