/*
 * Registers itself as the trace observer when built and clears the observer, without restoring an
 * earlier one, when destroyed, so two logs must not overlap.
 */
#pragma once
// Keeps every text passed to trace while installed.

#include <string>
#include <vector>

#include "shell/diagnostics/TraceObserver.h"

class TraceLog : public TraceObserver {
public:
    TraceLog() { setTraceObserver(this); }
    ~TraceLog() override { setTraceObserver(nullptr); }
    TraceLog(const TraceLog&) = delete;
    TraceLog& operator=(const TraceLog&) = delete;

    void traced(const char* text) override { texts.emplace_back(text); }

    std::vector<std::string> texts;
};
