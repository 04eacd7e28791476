// Template 2003 and the string table as the dialog manager finds them.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "platform/scrnsave/ScrnSave.h"
#include "platform/win32/CommCtrl.h"
#include "platform/win32/DialogTemplate.h"
#include "resources/ConfigureDialogIds.h"

namespace {

const DialogTemplate* configureTemplate() {
    for (int i = 0; i < programResources.dialogCount; ++i) {
        if (programResources.dialogs[i].resourceId == DLG_SCRNSAVECONFIGURE) {
            return &programResources.dialogs[i];
        }
    }
    return nullptr;
}

bool isClass(const DialogItemTemplate& item, const char* name) {
    return std::strcmp(item.className, name) == 0;
}

TEST(ProgramResources, TheConfigureDialogIsAModalPopUpWithTitleBarAndSystemMenu) {
    const DialogTemplate* dialog = configureTemplate();
    ASSERT_NE(dialog, nullptr);
    EXPECT_STREQ(dialog->caption, "Dialogmo");
    EXPECT_EQ(dialog->cx, 334);
    EXPECT_EQ(dialog->cy, 230);
    EXPECT_STREQ(dialog->fontName, "MS Sans Serif");
    EXPECT_EQ(dialog->pointSize, 8);
    DWORD frame = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    EXPECT_EQ(dialog->style & frame, frame);
    EXPECT_EQ(dialog->itemCount, 17);
}

// What the dialog's behaviour rests on: every id the procedure uses is there once, with the
// kind it expects; tab stops on everything but the static texts; trackbars without ticks, the
// first with its thumb pointing down, the others with both sides; no default button; every
// control inside the dialog.
TEST(ProgramResources, TheControlsHaveTheKindsAndStylesTheDialogNeeds) {
    const DialogTemplate* dialog = configureTemplate();
    ASSERT_NE(dialog, nullptr);
    std::set<int> trackbars = {IDC_PLANET_COUNT_TRACKBAR, IDC_STAR_MASS_TRACKBAR,
                               IDC_MIN_DISTANCE_TRACKBAR, IDC_MAX_DISTANCE_TRACKBAR,
                               IDC_MAX_MASS_TRACKBAR,     IDC_MIN_MASS_TRACKBAR};
    std::set<int> captions = {IDC_PLANET_COUNT_CAPTION, IDC_STAR_MASS_CAPTION,
                              IDC_MIN_DISTANCE_CAPTION, IDC_MAX_DISTANCE_CAPTION,
                              IDC_MAX_MASS_CAPTION,     IDC_MIN_MASS_CAPTION};
    std::set<int> seen;
    int notes = 0;
    for (int i = 0; i < dialog->itemCount; ++i) {
        const DialogItemTemplate& item = dialog->items[i];
        SCOPED_TRACE("control " + std::to_string(item.id));
        EXPECT_EQ(item.style & (WS_CHILD | WS_VISIBLE), WS_CHILD | WS_VISIBLE);
        EXPECT_GE(item.x, 0);
        EXPECT_GE(item.y, 0);
        EXPECT_LE(item.x + item.cx, dialog->cx);
        EXPECT_LE(item.y + item.cy, dialog->cy);
        if (item.id == IDC_STATIC) {
            ++notes;
        } else {
            EXPECT_TRUE(seen.insert(item.id).second) << "id used twice";
        }

        bool isStatic = isClass(item, WC_STATIC);
        EXPECT_EQ((item.style & WS_TABSTOP) != 0, !isStatic);
        if (isStatic) {
            EXPECT_TRUE(item.id == IDC_STATIC || captions.count(item.id) == 1);
        } else if (isClass(item, TRACKBAR_CLASS)) {
            EXPECT_EQ(trackbars.count(item.id), 1u);
            EXPECT_NE(item.style & TBS_NOTICKS, 0u);
            DWORD sides = item.id == IDC_PLANET_COUNT_TRACKBAR ? TBS_BOTTOM : TBS_BOTH;
            EXPECT_EQ(item.style & TBS_BOTH, sides);
        } else {
            ASSERT_TRUE(isClass(item, WC_BUTTON));
            DWORD kind = item.style & 0x0F;
            if (item.id == IDC_GRAVITATION_CHECKBOX) {
                EXPECT_EQ(kind, BS_AUTOCHECKBOX);
                EXPECT_STREQ(item.text, "Allow Planet-Planet Gravitation");
            } else {
                EXPECT_TRUE(item.id == IDC_OK_BUTTON || item.id == IDC_CANCEL_BUTTON);
                EXPECT_EQ(kind, BS_PUSHBUTTON) << "a plain push button, not the default one";
            }
        }
    }
    EXPECT_EQ(notes, 2);
    EXPECT_EQ(seen.size(), 15u);
    // The two buttons carry ids of their own, not the standard Ok and Cancel.
    EXPECT_EQ(seen.count(IDOK) + seen.count(IDCANCEL), 0u);
}

TEST(ProgramResources, StringOneIsTheSaversName) {
    ASSERT_EQ(programResources.stringCount, 1);
    EXPECT_EQ(programResources.strings[0].id, 1u);
    EXPECT_STREQ(programResources.strings[0].text, "Orbitalis");
}

} // namespace
