/*
 * Appends to a function-local static list, made on first use, so tracing works even during static
 * initialisation.
 */
#include "tests/support/TraceRecorder.h"

#include "shell/diagnostics/Trace.h"

std::vector<std::string>& tracedTexts() {
    static std::vector<std::string> texts;
    return texts;
}

void trace(const char* text) {
    tracedTexts().emplace_back(text != nullptr ? text : "");
}
