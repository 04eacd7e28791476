// The Windows program's resources against the Linux build's tables. windres compiled the one
// resource script and read its output back into a script, in which every id, style and class is
// a plain number or name; the generator turned that into tables (WindowsResourceTables.inc).
// Both builds must show the same dialog: a difference here means windres gave a statement
// meaning of its own (an implied style, say) that the Linux tables do not have.

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "platform/win32/DialogTemplate.h"

namespace compiled {
#include "WindowsResourceTables.inc"
} // namespace compiled

namespace {

// Window classes are named without regard to case; windres writes them in capitals.
std::string upper(const char* text) {
    std::string out = text;
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Ids are 16 bits in a compiled template, so -1 reads back as 65535.
WORD resourceWord(int id) {
    return static_cast<WORD>(id);
}

void expectSameItem(const DialogItemTemplate& windows, const DialogItemTemplate& ours) {
    EXPECT_EQ(upper(windows.className), upper(ours.className));
    EXPECT_EQ(resourceWord(windows.id), resourceWord(ours.id));
    EXPECT_STREQ(windows.text, ours.text);
    EXPECT_EQ(windows.x, ours.x);
    EXPECT_EQ(windows.y, ours.y);
    EXPECT_EQ(windows.cx, ours.cx);
    EXPECT_EQ(windows.cy, ours.cy);
    EXPECT_EQ(windows.style, ours.style);
}

TEST(WindowsResources, EveryDialogIsTheLinuxTemplateItemForItem) {
    ASSERT_EQ(compiled::kDialogCount, programResources.dialogCount);
    for (int d = 0; d < programResources.dialogCount; ++d) {
        const DialogTemplate& ours = programResources.dialogs[d];
        SCOPED_TRACE("dialog " + std::to_string(ours.resourceId));
        const DialogTemplate* windows = nullptr;
        for (int w = 0; w < compiled::kDialogCount; ++w) {
            if (compiled::kDialogs[w].resourceId == ours.resourceId)
                windows = &compiled::kDialogs[w];
        }
        ASSERT_NE(windows, nullptr) << "not in the Windows resources";
        EXPECT_STREQ(windows->caption, ours.caption);
        EXPECT_EQ(windows->style, ours.style);
        EXPECT_EQ(windows->x, ours.x);
        EXPECT_EQ(windows->y, ours.y);
        EXPECT_EQ(windows->cx, ours.cx);
        EXPECT_EQ(windows->cy, ours.cy);
        EXPECT_STREQ(windows->fontName, ours.fontName);
        EXPECT_EQ(windows->pointSize, ours.pointSize);
        ASSERT_EQ(windows->itemCount, ours.itemCount);
        for (int i = 0; i < ours.itemCount; ++i) {
            SCOPED_TRACE("item " + std::to_string(i));
            expectSameItem(windows->items[i], ours.items[i]);
        }
    }
}

TEST(WindowsResources, TheStringTableIsTheLinuxOne) {
    ASSERT_EQ(compiled::kStringCount, programResources.stringCount);
    for (int s = 0; s < programResources.stringCount; ++s) {
        const StringResource& ours = programResources.strings[s];
        bool found = false;
        for (int w = 0; w < compiled::kStringCount; ++w) {
            if (compiled::kStrings[w].id == ours.id) {
                EXPECT_STREQ(compiled::kStrings[w].text, ours.text);
                found = true;
            }
        }
        EXPECT_TRUE(found) << "string " << ours.id << " is not in the Windows resources";
    }
}

} // namespace
