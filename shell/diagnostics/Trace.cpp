#include "shell/diagnostics/Trace.h"

#include "shell/diagnostics/TraceObserver.h"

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
