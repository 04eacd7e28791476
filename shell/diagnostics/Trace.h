#pragma once

// The trace sink: the program hands it short diagnostic texts, and it keeps none of them. Nothing
// is shown, printed or written. A test binary that needs to see the texts links a trace of its
// own in place of this one.
void trace(const char* text);
