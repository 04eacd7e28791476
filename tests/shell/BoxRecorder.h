#pragma once
// Answers every message box and keeps its text. The next box can be held open for a number of
// the questions a box asks before each message it dispatches, so that timer messages reach the
// saver window from inside it; the boxes after it close at once.

#include <string>
#include <vector>

#include "platform/win32/MessageBoxResponder.h"
#include "platform/win32/WinUser.h"

class BoxRecorder : public MessageBoxResponder {
public:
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
