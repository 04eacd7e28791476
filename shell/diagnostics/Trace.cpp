#include "shell/diagnostics/Trace.h"

// Alone in its file, so that a test's own trace takes its place at link time.
void trace(const char* /*text*/) {}
