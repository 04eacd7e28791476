#pragma once
// A window handle: an opaque pointer to the window system's record of a window. Only the window
// system sees inside the record; everyone else passes the handle on.

struct WindowObject;
using HWND = WindowObject*;
