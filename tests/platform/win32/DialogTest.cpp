/*
 * Checks the dialog manager and its controls by creating one dialog from a template in memory and
 * sending it keys, mouse messages and control messages. The dialog procedure records the
 * notifications that reach it in notes, and a test compares what was added since a point it
 * remembered. Control state is read back through the dialog functions, so each action is checked
 * both by its notification and by its effect. The fixture creates a fresh modeless dialog for each
 * test; one test also runs modal ones. Many tests carry the trackbar position or the focus from
 * one step to the next, so the order of steps matters.
 */
#include <string>
#include <vector>

#include "platform/win32/CommCtrl.h"
#include "platform/win32/ControlGeometry.h"
#include "platform/win32/DialogTemplate.h"
#include "platform/win32/WindowObject.h"
#include "tests/platform/win32/WindowSystemFixture.h"

namespace {
constexpr DWORD child = WS_CHILD | WS_VISIBLE;
// Tab follows this order and not the ids: 11, 12, 13, 14, then 11 again. The static texts have no
// WS_TABSTOP and are passed over. The count in the template below must match the number of
// entries.
const DialogItemTemplate items[] = {
    {WC_STATIC, 10, "Caption", 7, 7, 100, 8, child | SS_LEFT},
    {WC_BUTTON, 11, "Cancel", 100, 80, 50, 14, child | WS_TABSTOP | BS_PUSHBUTTON},
    {TRACKBAR_CLASS, 12, "", 7, 20, 130, 13, child | WS_TABSTOP | TBS_HORZ | TBS_NOTICKS},
    {WC_STATIC, IDC_STATIC, "no tab stop", 7, 40, 100, 8, child | SS_LEFT},
    {WC_BUTTON, 13, "Check me", 7, 50, 100, 10, child | WS_TABSTOP | BS_AUTOCHECKBOX},
    {WC_BUTTON, 14, "Ok", 7, 80, 50, 14, child | WS_TABSTOP | BS_PUSHBUTTON},
};
const DialogTemplate dialogs[] = {
    {2003, "Test dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_MODALFRAME, 0, 0,
     200, 100, "MS Sans Serif", 8, items, 6},
};
const ModuleResources resources{dialogs, 1, nullptr, 0};
ModuleObject module{&resources};

struct Notification {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<Notification> notes;
INT_PTR endOnCommand = -1; // the id whose WM_COMMAND ends the dialog with the id as result

// Records three kinds of message and gives the trackbar its range of 1 to 100, which the expected
// positions below rely on. Other messages get FALSE, which leaves them to the default handling.
INT_PTR CALLBACK recordingDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG || message == WM_COMMAND || message == WM_HSCROLL)
        notes.push_back({message, wParam, lParam});
    if (message == WM_INITDIALOG) {
        SendDlgItemMessageA(dialog, 12, TBM_SETRANGE, TRUE, MAKELPARAM(1, 100));
        // TRUE lets the dialog manager put the focus on the control it passed in wParam.
        return TRUE;
    }
    if (message == WM_COMMAND && static_cast<INT_PTR>(LOWORD(wParam)) == endOnCommand)
        EndDialog(dialog, LOWORD(wParam));
    return FALSE;
}

class DialogTest : public WindowSystemFixture {
protected:
    void SetUp() override {
        WindowSystemFixture::SetUp();
        // Cleared before the dialog is created, because WM_INITDIALOG is recorded during creation
        // and has to be the first entry.
        notes.clear();
        // LOWORD gives 0 to 65535, so -1 matches no id and the dialog stays open whatever is
        // pressed.
        endOnCommand = -1;
        dialog = CreateDialogParamA(&module, MAKEINTRESOURCEA(2003), nullptr, recordingDialog, 42);
        ASSERT_NE(dialog, nullptr);
    }
    void TearDown() override {
        // The dialog goes before the base fixture takes down the window system it lives in.
        DestroyWindow(dialog);
        WindowSystemFixture::TearDown();
    }
    // Dereferences the result, so the id must be one of the template's.
    WindowObject& item(int id) { return *GetDlgItem(dialog, id); }
    int focusedId() { return dialog->focus != nullptr ? dialog->focus->id : 0; }
    void key(WPARAM vk) { SendMessageA(dialog, WM_KEYDOWN, vk, 0); }
    // Posts the three messages in order and then pumps three, so Tab is handled while Shift is
    // down and Shift is up again before the next key.
    void shiftTab() {
        PostMessageA(dialog, WM_KEYDOWN, VK_SHIFT, 0);
        PostMessageA(dialog, WM_KEYDOWN, VK_TAB, 0);
        PostMessageA(dialog, WM_KEYUP, VK_SHIFT, 0);
        pump(3);
    }
    // A mouse message at a point of a control, in the dialog's pixels.
    void mouse(UINT message, int id, int x, int y) {
        // x and y count from the control's corner; adding its position gives the dialog
        // coordinates that the message carries.
        WindowObject& control = item(id);
        SendMessageA(
            dialog, message, 0,
            MAKELPARAM(static_cast<WORD>(control.x + x), static_cast<WORD>(control.y + y)));
    }
    // Returns copies, so the result stays valid when later messages make notes grow.
    std::vector<Notification> since(std::size_t first) const {
        return {notes.begin() + static_cast<long>(first), notes.end()};
    }
    HWND dialog = nullptr;
};

TEST_F(DialogTest, InitDialogGetsFirstTabStopAndParamAndFocusGoesThere) {
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes[0].message, WM_INITDIALOG);
    // Button 11 is the second item, but the static text before it is no tab stop. The 42 checked
    // below is the parameter that SetUp passed at creation.
    EXPECT_EQ(notes[0].wParam, reinterpret_cast<WPARAM>(GetDlgItem(dialog, 11)));
    EXPECT_EQ(notes[0].lParam, 42);
    EXPECT_EQ(focusedId(), 11);
}

TEST_F(DialogTest, DialogUnitsBecomePixelsThroughTheFont) {
    // Windows in memory use base units of 6 x 13 pixels.
    EXPECT_EQ(dialog->width, 200 * 6 / 4);
    // Integer division drops the fraction: 100 * 13 / 8 is 162.5 and gives 162, and 7 * 6 / 4 is
    // 10.5 and gives 10. Rounding to nearest would fail here.
    EXPECT_EQ(dialog->height, 100 * 13 / 8);
    EXPECT_EQ(item(12).x, 7 * 6 / 4);
    EXPECT_EQ(item(12).y, 20 * 13 / 8);
    EXPECT_EQ(item(12).width, 130 * 6 / 4);
    EXPECT_EQ(item(12).height, 13 * 13 / 8);
}

TEST_F(DialogTest, TabAndShiftTabFollowTemplateOrderSkippingStaticsAndWrap) {
    std::vector<int> forward;
    for (int i = 0; i < 5; ++i) {
        key(VK_TAB);
        forward.push_back(focusedId());
    }
    // The focus starts on 11, so the fourth Tab wraps back to it and the fifth ends on 12. Going
    // back from there gives 11 and then wraps to 14.
    EXPECT_EQ(forward, (std::vector<int>{12, 13, 14, 11, 12}));
    shiftTab();
    EXPECT_EQ(focusedId(), 11);
    shiftTab();
    EXPECT_EQ(focusedId(), 14);
}

TEST_F(DialogTest, TrackbarRangeClampsPositionAndGetPosReadsIt) {
    // The position was never set, so it sits at the lower end of the range.
    EXPECT_EQ(SendDlgItemMessageA(dialog, 12, TBM_GETPOS, 0, 0), 1);
    struct Case {
        LPARAM set;
        LRESULT expected;
    };
    for (Case c : {Case{50, 50}, Case{100, 100}, Case{101, 100}, Case{0, 1}, Case{-5, 1}}) {
        SendDlgItemMessageA(dialog, 12, TBM_SETPOS, TRUE, c.set);
        EXPECT_EQ(SendDlgItemMessageA(dialog, 12, TBM_GETPOS, 0, 0), c.expected) << c.set;
    }
    // 1500 is cut to 100 at once, so the wider range set next does not bring it back. A range of
    // 200 to 300 then lifts the 100 to 200.
    SendDlgItemMessageA(dialog, 12, TBM_SETPOS, TRUE, 1500);
    SendDlgItemMessageA(dialog, 12, TBM_SETRANGE, TRUE, MAKELPARAM(10, 2000));
    EXPECT_EQ(SendDlgItemMessageA(dialog, 12, TBM_GETPOS, 0, 0), 100);
    SendDlgItemMessageA(dialog, 12, TBM_SETRANGE, TRUE, MAKELPARAM(200, 300));
    EXPECT_EQ(SendDlgItemMessageA(dialog, 12, TBM_GETPOS, 0, 0), 200);
    // Setting the position sends no notification.
    for (const Notification& n : notes)
        EXPECT_NE(n.message, static_cast<UINT>(WM_HSCROLL));
}

TEST_F(DialogTest, KeysMoveTheFocusedTrackbarAndEachMoveSendsHScroll) {
    key(VK_TAB);
    ASSERT_EQ(focusedId(), 12);
    SendDlgItemMessageA(dialog, 12, TBM_SETPOS, TRUE, 50);
    struct Case {
        WPARAM key;
        WORD code;
        LRESULT position;
    };
    // Each case starts where the one before ended. A page is 19 positions in this range, from 50
    // to 69 and back. At either end a further key leaves the position alone but still sends its
    // notification.
    const Case cases[] = {{VK_RIGHT, TB_LINEDOWN, 51}, {VK_DOWN, TB_LINEDOWN, 52},
                          {VK_LEFT, TB_LINEUP, 51},    {VK_UP, TB_LINEUP, 50},
                          {VK_NEXT, TB_PAGEDOWN, 69},  {VK_PRIOR, TB_PAGEUP, 50},
                          {VK_END, TB_BOTTOM, 100},    {VK_RIGHT, TB_LINEDOWN, 100},
                          {VK_HOME, TB_TOP, 1},        {VK_LEFT, TB_LINEUP, 1}};
    for (const Case& c : cases) {
        std::size_t before = notes.size();
        key(c.key);
        auto sent = since(before);
        ASSERT_EQ(sent.size(), 1u) << c.key;
        EXPECT_EQ(sent[0].message, static_cast<UINT>(WM_HSCROLL));
        EXPECT_EQ(LOWORD(sent[0].wParam), c.code);
        EXPECT_EQ(sent[0].lParam, reinterpret_cast<LPARAM>(GetDlgItem(dialog, 12)));
        EXPECT_EQ(SendDlgItemMessageA(dialog, 12, TBM_GETPOS, 0, 0), c.position) << c.key;
    }
}

TEST_F(DialogTest, SpaceTogglesTheCheckBoxAndPressesButtons) {
    key(VK_TAB);
    key(VK_TAB);
    ASSERT_EQ(focusedId(), 13);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 13), BST_UNCHECKED);
    std::size_t before = notes.size();
    key(VK_SPACE);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 13), BST_CHECKED);
    key(VK_SPACE);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 13), BST_UNCHECKED);
    key(VK_TAB);
    key(VK_SPACE);
    auto sent = since(before);
    // Clearing the check box counts as a click just like setting it, so the two spaces there and
    // the one on Ok make three.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].wParam, MAKEWPARAM(13, BN_CLICKED));
    EXPECT_EQ(sent[1].wParam, MAKEWPARAM(13, BN_CLICKED));
    EXPECT_EQ(sent[2].wParam, MAKEWPARAM(14, BN_CLICKED));
    EXPECT_EQ(sent[2].lParam, reinterpret_cast<LPARAM>(GetDlgItem(dialog, 14)));
}

TEST_F(DialogTest, CheckDlgButtonSetsStateWithoutNotifying) {
    std::size_t before = notes.size();
    EXPECT_TRUE(CheckDlgButton(dialog, 13, BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(dialog, 13), BST_CHECKED);
    EXPECT_TRUE(CheckDlgButton(dialog, 13, BST_UNCHECKED));
    EXPECT_EQ(IsDlgButtonChecked(dialog, 13), BST_UNCHECKED);
    // No control has the id 99, so the call reports failure instead of changing anything.
    EXPECT_FALSE(CheckDlgButton(dialog, 99, BST_CHECKED));
    EXPECT_EQ(notes.size(), before);
}

TEST_F(DialogTest, EnterEscapeAndCloseSendStandardIds) {
    std::size_t before = notes.size();
    key(VK_RETURN);
    key(VK_ESCAPE);
    SendMessageA(dialog, WM_CLOSE, 0, 0);
    auto sent = since(before);
    ASSERT_EQ(sent.size(), 3u);
    // The focus is on button 11, yet Enter reports IDOK and not that button's id. Escape and
    // closing the window both report IDCANCEL.
    EXPECT_EQ(LOWORD(sent[0].wParam), IDOK);
    EXPECT_EQ(LOWORD(sent[1].wParam), IDCANCEL);
    EXPECT_EQ(LOWORD(sent[2].wParam), IDCANCEL);
    EXPECT_TRUE(IsWindow(dialog)); // the dialog procedure decides whether it ends
}

TEST_F(DialogTest, TextsAreSetAndReadBackWithTruncation) {
    char buffer[8];
    // The size includes the closing null, so eight bytes hold seven characters: "Caption" just
    // fits and the longer text below is cut to "# of Pl". With a size of 1 there is room only for
    // the null, and the length is 0.
    EXPECT_EQ(GetDlgItemTextA(dialog, 10, buffer, sizeof buffer), 7u);
    EXPECT_STREQ(buffer, "Caption");
    EXPECT_TRUE(SetDlgItemTextA(dialog, 10, "# of Planets: 10"));
    EXPECT_EQ(GetDlgItemTextA(dialog, 10, buffer, sizeof buffer), 7u);
    EXPECT_STREQ(buffer, "# of Pl");
    EXPECT_EQ(GetDlgItemTextA(dialog, 10, buffer, 1), 0u);
    EXPECT_STREQ(buffer, "");
    EXPECT_FALSE(SetDlgItemTextA(dialog, 99, "x"));
    EXPECT_EQ(GetDlgItemTextA(dialog, 99, buffer, sizeof buffer), 0u);
    EXPECT_EQ(GetDlgItem(dialog, 99), nullptr);
}

TEST_F(DialogTest, ClickPressesAButtonOnlyWhenReleasedOverIt) {
    std::size_t before = notes.size();
    mouse(WM_LBUTTONDOWN, 14, 3, 3);
    // The press alone moves the focus; the click is reported only on release.
    EXPECT_EQ(focusedId(), 14);
    mouse(WM_LBUTTONUP, 14, 3, 3);
    mouse(WM_LBUTTONDOWN, 11, 3, 3);
    mouse(WM_MOUSEMOVE, 11, 300, 300);
    mouse(WM_LBUTTONUP, 11, 300, 300); // dragged off: no click
    mouse(WM_LBUTTONDOWN, 13, 3, 3);
    mouse(WM_LBUTTONUP, 13, 3, 3);
    auto sent = since(before);
    // Two clicks from three presses: the one that was dragged off button 11 reports nothing.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].wParam, MAKEWPARAM(14, BN_CLICKED));
    EXPECT_EQ(sent[1].wParam, MAKEWPARAM(13, BN_CLICKED));
    EXPECT_EQ(IsDlgButtonChecked(dialog, 13), BST_CHECKED);
}

TEST_F(DialogTest, DraggingTheThumbTracksAndClickingTheChannelPages) {
    WindowObject& bar = item(12);
    SendDlgItemMessageA(dialog, 12, TBM_SETPOS, TRUE, 50);
    RECT thumb = ControlGeometry::thumb(bar);
    int centreY = (thumb.top + thumb.bottom) / 2;
    std::size_t before = notes.size();
    // Pressing on the middle of the thumb takes hold of it without a notification of its own,
    // which is why only three are expected below.
    mouse(WM_LBUTTONDOWN, 12, (thumb.left + thumb.right) / 2, centreY);
    EXPECT_EQ(focusedId(), 12);
    // The pointer goes 40 pixels past the end of the channel, and the position stops at 100.
    mouse(WM_MOUSEMOVE, 12, ControlGeometry::channelRight(bar) + 40, centreY);
    EXPECT_EQ(SendDlgItemMessageA(dialog, 12, TBM_GETPOS, 0, 0), 100);
    mouse(WM_MOUSEMOVE, 12, ControlGeometry::channelLeft(bar), centreY);
    EXPECT_EQ(SendDlgItemMessageA(dialog, 12, TBM_GETPOS, 0, 0), 1);
    mouse(WM_LBUTTONUP, 12, 0, centreY);
    auto sent = since(before);
    ASSERT_EQ(sent.size(), 3u);
    // The high word carries the position: each move reports where the thumb is now, and the
    // release reports the final place once more.
    EXPECT_EQ(sent[0].wParam, MAKEWPARAM(TB_THUMBTRACK, 100));
    EXPECT_EQ(sent[1].wParam, MAKEWPARAM(TB_THUMBTRACK, 1));
    EXPECT_EQ(sent[2].wParam, MAKEWPARAM(TB_THUMBPOSITION, 1));
    // Beside the thumb, a click moves a page towards the click.
    mouse(WM_LBUTTONDOWN, 12, ControlGeometry::channelRight(bar), centreY);
    mouse(WM_LBUTTONUP, 12, ControlGeometry::channelRight(bar), centreY);
    // The drag left the position at 1, and one page of 19 to the right makes 20.
    EXPECT_EQ(SendDlgItemMessageA(dialog, 12, TBM_GETPOS, 0, 0), 20);
}

TEST_F(DialogTest, WheelMovesTheTrackbarUnderThePointerOneLineANotch) {
    SendDlgItemMessageA(dialog, 12, TBM_SETPOS, TRUE, 50);
    // The turn travels in the high word. Casting to WORD keeps the bits of a negative turn, so the
    // receiver has to read it back as signed.
    auto wheel = [&](int delta, int x, int y) {
        SendMessageA(dialog, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)),
                     MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
    };
    const WindowObject& bar = item(12);
    const int overX = bar.x + 5;
    const int overY = bar.y + 5;
    struct Case {
        int delta;
        std::vector<WORD> codes; // one WM_HSCROLL for each whole notch
        LRESULT position;
    };
    // The position carries over from case to case: 50, 49, 50, 53, 53, 52. The two halves, 60 and
    // 60, add up to one notch of 120, so only the second one moves the thumb.
    const Case cases[] = {
        {WHEEL_DELTA, {TB_LINEUP}, 49},    // away from the user: toward the start
        {-WHEEL_DELTA, {TB_LINEDOWN}, 50}, // toward the user
        {-3 * WHEEL_DELTA, {TB_LINEDOWN, TB_LINEDOWN, TB_LINEDOWN}, 53},
        {WHEEL_DELTA / 2, {}, 53}, // half a notch waits for the other half
        {WHEEL_DELTA / 2, {TB_LINEUP}, 52},
    };
    for (const Case& c : cases) {
        std::size_t before = notes.size();
        wheel(c.delta, overX, overY);
        auto sent = since(before);
        ASSERT_EQ(sent.size(), c.codes.size()) << c.delta;
        for (std::size_t i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(sent[i].message, static_cast<UINT>(WM_HSCROLL));
            EXPECT_EQ(LOWORD(sent[i].wParam), c.codes[i]);
        }
        EXPECT_EQ(SendDlgItemMessageA(dialog, 12, TBM_GETPOS, 0, 0), c.position) << c.delta;
    }
    // Away from any trackbar the wheel moves the focused one, and nothing when a button has it.
    key(VK_TAB); // the trackbar
    ASSERT_EQ(focusedId(), 12);
    // The point 1, 1 lies over no trackbar, so the focused one moves from 52 to 51.
    wheel(WHEEL_DELTA, 1, 1);
    EXPECT_EQ(SendDlgItemMessageA(dialog, 12, TBM_GETPOS, 0, 0), 51);
    key(VK_TAB);
    key(VK_TAB); // the Ok button
    std::size_t before = notes.size();
    wheel(WHEEL_DELTA, 1, 1);
    EXPECT_TRUE(since(before).empty());
    // At the end of the range the thumb stays, as it does for the arrow keys.
    SendDlgItemMessageA(dialog, 12, TBM_SETPOS, TRUE, 1);
    wheel(WHEEL_DELTA, overX, overY);
    EXPECT_EQ(SendDlgItemMessageA(dialog, 12, TBM_GETPOS, 0, 0), 1);
}

TEST_F(DialogTest, ModalDialogRunsUntilEndDialogAndReturnsItsResult) {
    // Makes the recording procedure end the dialog when id 14 is reported, with 14 as the result.
    endOnCommand = 14;
    // The click arrives from a timer while the modal loop runs.
    UINT_PTR timer = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) {
        // Finds the modal dialog: the newest live dialog with the test's caption.
        for (const Notification& n : notes) {
            if (n.message == WM_INITDIALOG && n.lParam == 7) {
                // wParam of WM_INITDIALOG is the control that gets the focus, so its parent is the
                // dialog. The parameter 7 tells the modal dialog from the fixture's own, which was
                // created with 42.
                HWND box = reinterpret_cast<HWND>(n.wParam)->parent;
                SendMessageA(box, WM_COMMAND, MAKEWPARAM(14, BN_CLICKED), 0);
            }
        }
    });
    ASSERT_NE(timer, 0u);
    EXPECT_EQ(DialogBoxParamA(&module, MAKEINTRESOURCEA(2003), nullptr, recordingDialog, 7), 14);
    KillTimer(nullptr, timer);
    // A template that does not exist and a missing module both give -1, which cannot be mistaken
    // for the id of a button. The modeless call below reports the same failure with a null window.
    EXPECT_EQ(DialogBoxParamA(&module, MAKEINTRESOURCEA(2004), nullptr, recordingDialog, 7), -1);
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(2003), nullptr, recordingDialog, 7), -1);
    EXPECT_EQ(CreateDialogParamA(&module, "#2004", nullptr, recordingDialog, 0), nullptr);
}

TEST_F(DialogTest, InitCommonControlsChecksItsRecord) {
    // The record is two 4-byte fields, so 8 is its true size; a record that states 4 is refused,
    // and so is a null pointer.
    INITCOMMONCONTROLSEX init{8, 0};
    EXPECT_TRUE(InitCommonControlsEx(&init));
    INITCOMMONCONTROLSEX wrong{4, 0};
    EXPECT_FALSE(InitCommonControlsEx(&wrong));
    EXPECT_FALSE(InitCommonControlsEx(nullptr));
}
} // namespace
