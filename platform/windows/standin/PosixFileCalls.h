#pragma once
// A stand-in until the settings files have their Windows form: just enough of the POSIX file
// calls for settings/RegularFile.cpp and settings/Settings.cpp to compile on Windows. Opening
// does not wait on anything there, the sync is the C runtime's _commit, and permissions are
// left as Windows gives them. Replacing an existing settings.txt fails on Windows (rename does
// not replace), which the Windows form of the files mends.

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#define O_NONBLOCK 0
#define O_NOCTTY 0
#define O_CLOEXEC 0
#define F_GETFL 3
#define F_SETFL 4
inline int fcntl(int, int, ...) {
    return 0;
}
inline int fsync(int fd) {
    return _commit(fd);
}
inline int fchmod(int, int) {
    return 0;
}
