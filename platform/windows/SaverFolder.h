#pragma once
// The saver's own folder for its user: "Orbitalis" under the user's Local AppData. Windows
// starts a .scr in a folder its user may not write (System32, say), so the library runs the
// saver in this folder instead, and Ok writes settings.txt where the saver reads it.

// Makes the folder when missing and makes it the current directory; false, with the current
// directory as it was, when either cannot be done.
bool enterSaverFolder();
