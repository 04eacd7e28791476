#pragma once

// A test's view of the trace sink: while one is installed, every text passed to trace reaches it
// (a null text as an empty one). The program never installs one, so its texts go nowhere.
class TraceObserver {
public:
    virtual ~TraceObserver() = default;
    virtual void traced(const char* text) = 0;
};

// Installs the observer that sees trace's texts from now on; null removes it.
void setTraceObserver(TraceObserver* observer);
