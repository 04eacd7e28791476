#pragma once
// Opening a file by name only when the name is a regular file. A FIFO, a device or a directory
// in its place is never opened in a way that could block or read from it: settings.txt and
// "c:\output.txt" are plain files, and anything else there is not ours to touch.

#include <cstdio>

enum class FileLookup {
    Opened,     // a regular file, now open
    Absent,     // nothing by that name
    NotRegular, // a directory, FIFO, device or socket by that name
    Refused,    // a regular file that could not be opened (permissions, too many files, ...)
};

// Opens the file for reading as text; null unless `lookup` is Opened. A symbolic link is
// followed: the file it names is read. A save that writes into the file itself is waited for.
std::FILE* openRegularForReading(const char* path, FileLookup& lookup);

// Opens the file for writing as text, created (as fopen creates, under the umask) or emptied;
// null when the name is something other than a regular file (a symbolic link included, which
// is never followed) or the file cannot be opened.
std::FILE* openRegularForWriting(const char* path);
