/*
 * Passes each traced text to the installed observer, or drops it when none is installed.
 */
#include "shell/Trace.h"

#include "shell/TraceObserver.h"

namespace {
TraceObserver* observer = nullptr;
}

void setTraceObserver(TraceObserver* newObserver) {
    observer = newObserver;
}

void trace(const char* text) {
    if (observer != nullptr) {
        observer->traced(text != nullptr ? text : "");
    }
}
