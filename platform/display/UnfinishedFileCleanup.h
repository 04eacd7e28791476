#pragma once
// Removes the file being written when a signal that asks the process to end arrives (SIGTERM,
// the normal way to stop a saver; SIGINT from a terminal; SIGHUP), so that a recording stopped
// that way leaves no half-written file. The signal then ends the process as it would have
// without this. One file at a time; naming it copies the path into a fixed buffer, so the
// handler needs nothing that is not safe in a signal handler, and a frame allocates nothing.

class UnfinishedFileCleanup {
public:
    // Puts the handlers in place for the signals the process does not ignore.
    static void install();
    // Puts back what was there before install().
    static void uninstall();

    // `path` is being written from now on; false when the path is too long to keep.
    static bool begin(const char* path);
    // The file is whole under its final name, or gone.
    static void end();
};
