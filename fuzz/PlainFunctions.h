#pragma once
// Forced into every file of the fuzz build. Clang 14 cannot build per-processor versions of a
// function here (none for templates, and callers in other files miss the version picker), and
// the fuzzers need only the plain one: the attribute becomes a harmless one.
#define target_clones(...) unused
