#pragma once
// A configuration dialog opened from template 2003 on the headless display, driven the way a
// user drives it: clicks and keys arrive as the display's input, and what the user would see is
// read back from the controls. Every session runs in a fresh temporary current directory, where
// settings.txt lives.

#include <optional>
#include <string>

#include "platform/win32/WindowObject.h"

// A fresh directory made the current one for the lifetime of the object.
class ScratchDirectory {
public:
    ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    ~ScratchDirectory();

    const std::string& path() const { return directory; }

private:
    std::string previous;
    std::string directory;
};

// settings.txt in the current directory.
void writeSettingsText(const std::string& text);
std::optional<std::string> readSettingsText();

class DialogSession {
public:
    // Opens the dialog as the screen saver library does, after RegisterDialogClasses.
    DialogSession();
    DialogSession(const DialogSession&) = delete;
    DialogSession& operator=(const DialogSession&) = delete;
    ~DialogSession();

    HWND window() const { return dialog; }
    bool opened() const { return dialog != nullptr; }
    // Whether the dialog procedure ended the dialog, and with which result.
    bool ended() const;
    INT_PTR result() const;

    std::string caption(int id) const;
    int thumb(int trackbar) const;
    bool checked(int checkBox) const;

    // Mouse: a click in the middle of a control; a trackbar thumb dragged to a position.
    void click(int id);
    void dragThumb(int trackbar, int position);
    // Keyboard: a key pressed and released while the dialog has the focus.
    void key(WPARAM virtualKey);
    // Focus moved with the keyboard to a control.
    void tabTo(int id);
    // The close box in the title bar.
    void closeBox();

private:
    WindowObject& control(int id) const;
    void mouse(UINT message, int x, int y);
    void pump();

    HWND dialog = nullptr;
};
