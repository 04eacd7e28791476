// The window system paints dialogs for every backend: the headless display's text is a block per
// character in 6 x 13 cells, so what lands where can be read off the presented pixels.

#include <gtest/gtest.h>

#include "platform/display/HeadlessDisplay.h"
#include "platform/win32/CommCtrl.h"
#include "platform/win32/ControlGeometry.h"
#include "platform/win32/DialogTemplate.h"
#include "platform/win32/InstalledDisplay.h"
#include "platform/win32/WindowObject.h"

namespace {
constexpr std::uint32_t face = 0xD4D0C8;
constexpr std::uint32_t black = 0x000000;
constexpr std::uint32_t white = 0xFFFFFF;

constexpr DWORD child = WS_CHILD | WS_VISIBLE;
// In pixels (6 x 13 base units): the first static is at (6, 6), 90 x 13; the narrow one at
// (105, 6), 30 x 13, too small for its text; the check box at (6, 32); the button at (6, 65),
// 60 x 22.
const DialogItemTemplate items[] = {
    {WC_STATIC, 10, "AB CD", 4, 4, 60, 8, child | SS_LEFT},
    {WC_STATIC, 13, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 70, 4, 20, 8, child | SS_LEFT},
    {WC_BUTTON, 11, "X", 4, 20, 60, 10, child | WS_TABSTOP | BS_AUTOCHECKBOX},
    {WC_BUTTON, 12, "Ok", 4, 40, 40, 14, child | WS_TABSTOP | BS_PUSHBUTTON},
};
const DialogTemplate dialogs[] = {
    {3001, "Painted", WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 0, 100, 60, "MS Sans Serif", 8,
     items, 4},
};
const ModuleResources resources{dialogs, 1, nullptr, 0};
ModuleObject module{&resources};

INT_PTR CALLBACK quietDialog(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

class DialogPaintingTest : public ::testing::Test {
protected:
    void SetUp() override {
        setDisplayBackend(&display);
        dialog = CreateDialogParamA(&module, MAKEINTRESOURCEA(3001), nullptr, quietDialog, 0);
        ASSERT_NE(dialog, nullptr);
        CheckDlgButton(dialog, 11, BST_CHECKED);
        settle();
    }
    void TearDown() override {
        DestroyWindow(dialog);
        settle();
        setDisplayBackend(nullptr);
    }
    // Lets the window system reach its wait, where changed dialogs are painted.
    static void settle() {
        MSG msg{};
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) != FALSE) {
        }
    }
    std::uint32_t pixel(int x, int y) const {
        return display.lastFrame(dialog)[static_cast<std::size_t>(y) * dialog->width + x] &
               0xFFFFFF;
    }
    // The middle of the tick's first stroke in the check box.
    POINT tick() const {
        const WindowObject& box = *GetDlgItem(dialog, 11);
        RECT square = ControlGeometry::checkBox(box);
        return {box.x + square.left + 3, box.y + square.top + 6};
    }
    HeadlessDisplay display;
    HWND dialog = nullptr;
};

TEST_F(DialogPaintingTest, ControlsAndTextLandInTheirBoxes) {
    ASSERT_EQ(display.lastFrame(dialog).size(),
              static_cast<std::size_t>(dialog->width) * dialog->height);
    EXPECT_EQ(pixel(0, 0), face);
    EXPECT_EQ(pixel(dialog->width - 1, dialog->height - 1), face);
    // "AB CD": the first character's block is black, the space between the words is not.
    EXPECT_EQ(pixel(6 + 2, 6 + 6), black);
    EXPECT_EQ(pixel(6 + 2 * 6 + 2, 6 + 6), face);
    // A text taller than its box is cut at the box's edge.
    EXPECT_EQ(pixel(105 + 2, 6 + 6), black);
    EXPECT_EQ(pixel(105 + 2, 6 + 13 + 6), face);
    EXPECT_EQ(pixel(tick().x, tick().y), black);
    // A raised button: light at its top left, dark at its bottom right.
    EXPECT_EQ(pixel(6, 65), white);
    EXPECT_EQ(pixel(6 + 59, 65 + 21), 0x404040u);
}

TEST_F(DialogPaintingTest, DialogIsPaintedAgainOnlyWhenItsLookChanges) {
    long painted = display.framesPresented(dialog);
    EXPECT_GE(painted, 1);
    settle();
    EXPECT_EQ(display.framesPresented(dialog), painted);
    CheckDlgButton(dialog, 11, BST_UNCHECKED);
    settle();
    EXPECT_EQ(display.framesPresented(dialog), painted + 1);
    EXPECT_EQ(pixel(tick().x, tick().y), white);
}
} // namespace
