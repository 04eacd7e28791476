#pragma once
// The screen saver library's entry: reads the command line, runs the mode it names and returns
// the process's exit code (0 on a normal end, 1 when the mode cannot run here, 2 for a bad
// command line).

int screenSaverMain(int argc, char** argv);

class DisplayBackend;
// The same on a display the caller chose (a test's headless one, say), for every mode but
// --record, which always runs without one; null chooses as screenSaverMain does.
int screenSaverMain(int argc, char** argv, DisplayBackend* display);
