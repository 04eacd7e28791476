#pragma once
// Xlib's handlers for the process's X connections. Both handlers are process-wide, so they
// cover every connection: the ones SDL opens (it keeps a second one for itself) as well as the
// saver's own window checks.
//
// - The connection is lost (the X server ended), found by a read or a write: one line on
//   standard error, and the process ends at once with status 1 (SIGPIPE is ignored from then
//   on, so a write finds it too). It must not return to Xlib, and must not run the program's
//   static destructors either, which would shut SDL down over the dead connection.
// - A window the saver draws into is gone (its owner destroyed it): noted, so that the display
//   ends the modes drawing into it; nothing is printed.

struct _XDisplay;

class XConnectionWatch {
public:
    // Installs both handlers. Called before SDL opens its connections: SDL puts back the error
    // handler it found when it shuts down, and this one must be in place then, because errors of
    // requests to a window that is gone still arrive as SDL closes its connections.
    // The line names the program as it was started.
    static void install();

    // True once after an error said a window is gone; the note is cleared.
    static bool takeWindowGone();

    // Takes the errors of requests already sent on `display` now, under this watch's handler.
    static void drain(_XDisplay* display);
};
