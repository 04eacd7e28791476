#pragma once
// Answers every message box and keeps its text and caption. A box asks for an answer before
// each message it dispatches; holdNextOpenFor makes the next box answer "not yet" that many
// times, so that timer messages reach the saver window while it is open. Later boxes close at
// once. It answers the boxes opened while it lives.

#include <string>
#include <vector>

#include "platform/win32/MessageBoxResponder.h"
#include "platform/win32/WinUser.h"

class BoxRecorder : public MessageBoxResponder {
public:
    BoxRecorder() { setMessageBoxResponder(this); }
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;
    ~BoxRecorder() override { setMessageBoxResponder(nullptr); }

    void opened(HWND, const char* text, const char* caption, UINT) override {
        texts.emplace_back(text != nullptr ? text : "");
        captions.emplace_back(caption != nullptr ? caption : "");
        questionsLeft = holdNextOpenFor;
        holdNextOpenFor = 0;
    }
    int answer() override {
        if (questionsLeft > 0) {
            --questionsLeft;
            return 0;
        }
        return IDOK;
    }

    std::vector<std::string> texts;
    std::vector<std::string> captions;
    int holdNextOpenFor = 0;

private:
    int questionsLeft = 0;
};
