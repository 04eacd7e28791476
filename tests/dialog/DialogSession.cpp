/*
 * Runs the configuration dialog inside the test process and plays the user's part. Each action
 * hands input to one shared headless display and then drains the message queue, so a caption or
 * thumb read afterwards already shows the effect. The constructor installs that display as the
 * backend and the destructor takes it out again, so one session has to end before the next one
 * opens. The settings helpers use the current directory, which ScratchDirectory must have changed
 * beforehand.
 */
#include "tests/dialog/DialogSession.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/display/HeadlessDisplay.h"
#include "platform/scrnsave/ScrnSave.h"
#include "platform/win32/CommCtrl.h"
#include "platform/win32/ControlGeometry.h"
#include "platform/win32/DialogTemplate.h"
#include "platform/win32/InstalledDisplay.h"

namespace {

ModuleObject programModule{&programResources};

// The display the dialog opens on: no screen, input handed in as a user would give it.
HeadlessDisplay& headless() {
    // Built on first use and kept until the process ends, so the sessions share one display.
    static HeadlessDisplay display;
    return display;
}

INT_PTR CALLBACK configureDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return ScreenSaverConfigureDialog(dialog, message, wParam, lParam);
}

} // namespace

ScratchDirectory::ScratchDirectory() {
    char buffer[PATH_MAX];
    // If the current directory cannot be read, previous stays empty and the destructor does not
    // try to go back.
    if (getcwd(buffer, sizeof buffer) != nullptr) {
        previous = buffer;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "orbitalis-dialog-XXXXXX");
    // mkdtemp replaces the X's in place, so pattern holds the real path from here on.
    if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) {
        ADD_FAILURE() << "no scratch directory at " << pattern;
        return;
    }
    directory = pattern;
}

// Leaves the directory before deleting it. Owner permissions are added first so that a directory a
// test made read-only can still be removed, and errors go to a variable because a destructor must
// not throw.
ScratchDirectory::~ScratchDirectory() {
    if (!previous.empty() && chdir(previous.c_str()) != 0) {
        ADD_FAILURE() << "cannot return to " << previous;
    }
    if (!directory.empty()) {
        std::error_code ignored;
        std::filesystem::permissions(directory, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(directory, ignored);
    }
}

// Binary mode keeps bytes such as those of the garbled test case as given. A failed ASSERT returns
// from this function only, not from the calling test.
void writeSettingsText(const std::string& text) {
    std::ofstream file("settings.txt", std::ios::binary | std::ios::trunc);
    file << text;
    ASSERT_TRUE(file.good()) << "cannot write settings.txt";
}

// No value means there is no file that can be opened, which differs from a file without content.
std::optional<std::string> readSettingsText() {
    std::ifstream file("settings.txt", std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The backend is set before any window exists. A failure on the way is recorded and leaves the
// dialog null, which opened() reports.
DialogSession::DialogSession() {
    setDisplayBackend(&headless());
    if (RegisterDialogClasses(&programModule) != TRUE) {
        ADD_FAILURE() << "RegisterDialogClasses did not return TRUE";
        return;
    }
    // CreateDialogParamA returns at once instead of running a message loop of its own, so the test
    // decides when messages are handled.
    dialog = CreateDialogParamA(&programModule, MAKEINTRESOURCEA(DLG_SCRNSAVECONFIGURE), nullptr,
                                configureDialog, 0);
    if (dialog == nullptr) {
        ADD_FAILURE() << "dialog 2003 did not open";
        return;
    }
    pump();
}

// The window is destroyed and its last messages are handled while the display is still installed;
// only then is the backend cleared.
DialogSession::~DialogSession() {
    if (dialog != nullptr) {
        DestroyWindow(dialog);
        pump();
    }
    setDisplayBackend(nullptr);
}

bool DialogSession::ended() const {
    return dialog != nullptr && dialog->ended;
}

// -1 marks a dialog that never opened, apart from the 0 the tests expect after either button.
INT_PTR DialogSession::result() const {
    return dialog != nullptr ? dialog->result : -1;
}

std::string DialogSession::caption(int id) const {
    char text[256];
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

int DialogSession::thumb(int trackbar) const {
    return static_cast<int>(SendDlgItemMessageA(dialog, trackbar, TBM_GETPOS, 0, 0));
}

bool DialogSession::checked(int checkBox) const {
    return IsDlgButtonChecked(dialog, checkBox) == BST_CHECKED;
}

WindowObject& DialogSession::control(int id) const {
    HWND item = GetDlgItem(dialog, id);
    EXPECT_NE(item, nullptr) << "no control " << id;
    return *item;
}

void DialogSession::mouse(UINT message, int x, int y) {
    // The flags name the buttons held once the event has happened: none after a release, the left
    // one during a press or a drag.
    WPARAM buttons = message == WM_LBUTTONUP ? 0 : MK_LBUTTON;
    headless().input().message(dialog, message, buttons,
                               MAKELPARAM(static_cast<WORD>(static_cast<std::int16_t>(x)),
                                          static_cast<WORD>(static_cast<std::int16_t>(y))));
    pump();
}

void DialogSession::click(int id) {
    const WindowObject& item = control(id);
    int x = item.x + item.width / 2;
    int y = item.y + item.height / 2;
    // A check box is clicked on its square, not in the middle of the control. The square's
    // rectangle is relative to the control, so the control's origin is added.
    if (item.kind == WindowKind::CheckBox) {
        RECT box = ControlGeometry::checkBox(item);
        x = item.x + (box.left + box.right) / 2;
        y = item.y + (box.top + box.bottom) / 2;
    }
    mouse(WM_LBUTTONDOWN, x, y);
    mouse(WM_LBUTTONUP, x, y);
}

void DialogSession::dragThumb(int trackbar, int position) {
    const WindowObject& item = control(trackbar);
    RECT thumb = ControlGeometry::thumb(item);
    int grabX = item.x + (thumb.left + thumb.right) / 2;
    int y = item.y + (thumb.top + thumb.bottom) / 2;
    // The pixel whose position lies nearest the one asked for; a long range has more positions
    // than pixels.
    int bestX = 0;
    int bestDistance = INT_MAX;
    for (int localX = 0; localX < item.width; ++localX) {
        int distance = std::abs(ControlGeometry::positionAt(item, localX) - position);
        // The strict comparison keeps the leftmost of equally near pixels. With, say, 1000
        // positions on 200 pixels the drag can land a few steps off, so a test that needs an exact
        // value should use a short range or the arrow keys.
        if (distance < bestDistance) {
            bestDistance = distance;
            bestX = localX;
        }
    }
    mouse(WM_LBUTTONDOWN, grabX, y);
    mouse(WM_MOUSEMOVE, item.x + bestX, y);
    mouse(WM_LBUTTONUP, item.x + bestX, y);
}

void DialogSession::key(WPARAM virtualKey) {
    headless().input().key(dialog, virtualKey);
    pump();
}

void DialogSession::tabTo(int id) {
    const WindowObject* target = &control(id);
    // The limit of one Tab more than there are children allows a full round from any starting
    // point and ends the loop when the control cannot be reached; the check below then reports it.
    for (std::size_t i = 0; i <= dialog->children.size() && dialog->focus != target; ++i) {
        key(VK_TAB);
    }
    EXPECT_EQ(dialog->focus, target) << "Tab does not reach control " << id;
}

void DialogSession::closeBox() {
    headless().input().message(dialog, WM_CLOSE, 0, 0);
    pump();
}

// PeekMessageA returns when the queue is empty, where GetMessageA would wait and hang the test.
// The null window takes messages for the controls as well as the dialog, and those posted by
// handlers are handled in the same loop.
void DialogSession::pump() {
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) != FALSE) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}
