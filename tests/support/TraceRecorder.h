#pragma once

#include <algorithm>
#include <string>
#include <vector>

// Every text passed to trace in this process, in order (a null text as an empty one). The test
// binary must link orbitalis_trace_recorder, whose trace keeps them, in place of the silent one.
std::vector<std::string>& tracedTexts();

// The texts traced from its construction on: it starts the process's record afresh.
class TraceRecorder {
public:
    TraceRecorder() { texts.clear(); }
    TraceRecorder(const TraceRecorder&) = delete;
    TraceRecorder& operator=(const TraceRecorder&) = delete;

    long count(const std::string& text) const {
        return std::count(texts.begin(), texts.end(), text);
    }

    std::vector<std::string>& texts = tracedTexts();
};
