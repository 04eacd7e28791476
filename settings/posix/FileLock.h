#pragma once
// An advisory lock on an open file (flock) that waits a bounded time: readers of settings.txt
// take it shared, a save that must write into the file itself takes it exclusive. Anyone who
// may read the file may also hold its lock, so nobody waits on it for ever.

enum class LockResult {
    Locked,      // held until the file is closed
    Busy,        // someone else held it for the whole wait
    Unsupported, // the file system keeps no such locks
};

// `exclusive`: a lock for writing; otherwise one of many for reading.
LockResult lockFile(int fd, bool exclusive, int waitMs);
