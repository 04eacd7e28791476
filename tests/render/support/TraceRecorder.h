/*
 * Collects trace texts for a test: construction registers the object as the trace observer, and
 * destruction sets the observer to null rather than restoring an earlier one.
 */
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "shell/diagnostics/TraceObserver.h"

// Sees every text passed to trace while it lives.
class TraceRecorder : public TraceObserver {
public:
    TraceRecorder() { setTraceObserver(this); }
    // What is registered is this object's address; a copy's destructor would clear it while the
    // original still lives.
    TraceRecorder(const TraceRecorder&) = delete;
    TraceRecorder& operator=(const TraceRecorder&) = delete;
    ~TraceRecorder() override { setTraceObserver(nullptr); }

    void traced(const char* text) override { texts.emplace_back(text); }
    long count(const std::string& text) const {
        return std::count(texts.begin(), texts.end(), text);
    }

    std::vector<std::string> texts;
};
