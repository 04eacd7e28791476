#pragma once

// The trace sink: the program hands it short diagnostic texts, and it keeps none of them. Nothing
// is shown, printed or written. Only a test's TraceObserver ever sees the texts.
void trace(const char* text);
