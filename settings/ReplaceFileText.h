#pragma once
// Giving a file new text in one step, so that a reader finds the old text or the new, never an
// empty file or a part of either. The POSIX and the Windows forms live in posix/ and windows/;
// the build compiles the one of its system.

#include <string_view>

// Replaces the text of the regular file `path`, or creates it. False, with the file left as it
// was, when the name is something other than a regular file, when the file may not be written,
// or when the new text cannot be put in its place whole.
bool replaceFileText(const char* path, std::string_view text);
