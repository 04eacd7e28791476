/*
 * Checks the configuration dialog from end to end: a test writes settings.txt, opens a dialog on
 * it, acts as a user would, and compares captions, thumbs and the file afterwards. The dialog
 * keeps a record in memory between openings, so the fixture resets that record before each test
 * and puts the test in its own directory. Several tests open a second dialog in a later block,
 * where the file and record left by the first are part of what is tested.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/win32/CommCtrl.h"
#include "resources/ConfigureDialogIds.h"
#include "tests/dialog/DialogSession.h"

namespace {

// The members follow the order of the numbers in settings.txt, with the maximum mass before the
// minimum. Both captionsOf and the braced lists in the tests fill them by position, so a
// reordering has to be made in all of them.
struct Shown {
    std::string planetCount;
    std::string starMass;
    std::string minDistance;
    std::string maxDistance;
    std::string maxMass;
    std::string minMass;
};

Shown captionsOf(const DialogSession& session) {
    return {session.caption(IDC_PLANET_COUNT_CAPTION), session.caption(IDC_STAR_MASS_CAPTION),
            session.caption(IDC_MIN_DISTANCE_CAPTION), session.caption(IDC_MAX_DISTANCE_CAPTION),
            session.caption(IDC_MAX_MASS_CAPTION),     session.caption(IDC_MIN_MASS_CAPTION)};
}

// Uses the same order as Shown. Distance thumbs count hundredths, so 2000 stands for a distance of
// 20.
std::vector<int> thumbsOf(const DialogSession& session) {
    return {session.thumb(IDC_PLANET_COUNT_TRACKBAR), session.thumb(IDC_STAR_MASS_TRACKBAR),
            session.thumb(IDC_MIN_DISTANCE_TRACKBAR), session.thumb(IDC_MAX_DISTANCE_TRACKBAR),
            session.thumb(IDC_MAX_MASS_TRACKBAR),     session.thumb(IDC_MIN_MASS_TRACKBAR)};
}

// Compares field by field with non-fatal checks, so one run reports each caption that differs.
void expectCaptions(const DialogSession& session, const Shown& expected) {
    Shown shown = captionsOf(session);
    EXPECT_EQ(shown.planetCount, expected.planetCount);
    EXPECT_EQ(shown.starMass, expected.starMass);
    EXPECT_EQ(shown.minDistance, expected.minDistance);
    EXPECT_EQ(shown.maxDistance, expected.maxDistance);
    EXPECT_EQ(shown.maxMass, expected.maxMass);
    EXPECT_EQ(shown.minMass, expected.minMass);
}

// The dialog's record outlives each dialog; every test starts from the same record by opening
// the dialog once on a known file and cancelling it.
class ConfigurationDialogTest : public ::testing::Test {
protected:
    // The scratch member is already constructed when this runs, so the priming file is written in
    // the temporary directory and not where the tests were started.
    void SetUp() override { primeRecord(); }

    // Leaves "10 1000 1 20 100 1 0" in the record and no settings file.
    static void primeRecord() {
        writeSettingsText("10 1000 1 20 100 1 0");
        DialogSession priming;
        // A failed ASSERT returns from primeRecord alone; the test that called it still goes on.
        ASSERT_TRUE(priming.opened());
        priming.click(IDC_CANCEL_BUTTON);
        ASSERT_TRUE(priming.ended());
        // With the file gone, a test that writes none of its own sees how the dialog opens without
        // one.
        std::remove("settings.txt");
    }

    // GoogleTest builds a new fixture object for each test, so each gets an empty directory, which
    // is removed after the test body and its sessions are done.
    ScratchDirectory scratch;
};

// A maximum read at or below its minimum is raised above it at once: shown, and written on Ok.
TEST_F(ConfigurationDialogTest, EachMaximumIsRaisedAboveItsMinimum) {
    // The text holds planet count, star mass, minimum distance, maximum distance, maximum mass,
    // minimum mass and gravitation, in that order. The written text is what Ok must leave in the
    // file.
    struct Case {
        const char* text;
        const char* maxDistance;
        int maxDistanceThumb;
        const char* maxMass;
        int maxMassThumb;
        const char* written;
    };
    // Masses are raised to minimum + 1 and distances to minimum + 0.1. In the last case both pairs
    // are equal, so 5 and 5 become 5 and 5.1, and 50 and 50 become 51 and 50.
    const Case cases[] = {
        // The maximum mass passes the end of its trackbar; the thumb stops at 1000.
        {"10 1000 1 20 100 1000 0", "Maximum Start Distance: 20.000000", 2000,
         "Maximum Planet Mass: 1001", 1000, "10 1000 1 20 1001 1000 0"},
        {"10 1000 20 5 100 1 0", "Maximum Start Distance: 20.100000", 2000,
         "Maximum Planet Mass: 100", 100, "10 1000 20 20.1 100 1 0"},
        {"10 1000 5 5 50 50 0", "Maximum Start Distance: 5.100000", 510, "Maximum Planet Mass: 51",
         51, "10 1000 5 5.1 51 50 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        writeSettingsText(c.text);
        DialogSession session;
        EXPECT_EQ(session.caption(IDC_MAX_DISTANCE_CAPTION), c.maxDistance);
        EXPECT_EQ(session.thumb(IDC_MAX_DISTANCE_TRACKBAR), c.maxDistanceThumb);
        EXPECT_EQ(session.caption(IDC_MAX_MASS_CAPTION), c.maxMass);
        EXPECT_EQ(session.thumb(IDC_MAX_MASS_TRACKBAR), c.maxMassThumb);
        session.click(IDC_OK_BUTTON);
        EXPECT_TRUE(session.ended());
        EXPECT_EQ(readSettingsText(), c.written);
    }
}

// The correction also applies while dragging. With a minimum mass of 50, a maximum dragged to
// about 20 returns to 51; with a minimum distance of 5, a thumb dragged to about 300, a distance
// of 3, returns to 510. The drags need not hit their positions exactly, since any value below the
// minimum gives the same result.
TEST_F(ConfigurationDialogTest, DraggingAMaximumBelowItsMinimumSpringsBack) {
    writeSettingsText("10 1000 5 10 100 50 0");
    DialogSession session;
    session.dragThumb(IDC_MAX_MASS_TRACKBAR, 20);
    EXPECT_EQ(session.caption(IDC_MAX_MASS_CAPTION), "Maximum Planet Mass: 51");
    EXPECT_EQ(session.thumb(IDC_MAX_MASS_TRACKBAR), 51);
    session.dragThumb(IDC_MAX_DISTANCE_TRACKBAR, 300);
    EXPECT_EQ(session.caption(IDC_MAX_DISTANCE_CAPTION), "Maximum Start Distance: 5.100000");
    EXPECT_EQ(session.thumb(IDC_MAX_DISTANCE_TRACKBAR), 510);
    session.click(IDC_OK_BUTTON);
    EXPECT_EQ(readSettingsText(), "10 1000 5 5.1 51 50 0");
}

TEST_F(ConfigurationDialogTest, ADistanceBetweenTrackbarStepsIsShownUntilATrackbarMoves) {
    writeSettingsText("10 1000 1.234 2.236 100 1 0");
    {
        DialogSession session;
        EXPECT_EQ(session.caption(IDC_MIN_DISTANCE_CAPTION), "Minimum Start Distance: 1.234000");
        // 1.234 is 123.4 steps of 0.01 and rounds down to 123, while 2.236 is 223.6 steps and
        // rounds up to 224. The two values together tell rounding from truncation.
        EXPECT_EQ(session.thumb(IDC_MIN_DISTANCE_TRACKBAR), 123);
        // The thumb stands at the nearest step, not the one below.
        EXPECT_EQ(session.caption(IDC_MAX_DISTANCE_CAPTION), "Maximum Start Distance: 2.236000");
        EXPECT_EQ(session.thumb(IDC_MAX_DISTANCE_TRACKBAR), 224);
        session.click(IDC_OK_BUTTON);
        // No trackbar has moved, so Ok writes the values as they were read and not the rounded
        // thumb positions.
        EXPECT_EQ(readSettingsText(), "10 1000 1.234 2.236 100 1 0");
    }
    {
        // Moving a different trackbar takes every value from its trackbar.
        DialogSession session;
        session.dragThumb(IDC_PLANET_COUNT_TRACKBAR, 30);
        EXPECT_EQ(session.caption(IDC_PLANET_COUNT_CAPTION), "# of Planets: 30");
        EXPECT_EQ(session.caption(IDC_MIN_DISTANCE_CAPTION), "Minimum Start Distance: 1.230000");
        session.click(IDC_OK_BUTTON);
        // The distances now come from thumbs 123 and 224, although only the planet count was
        // dragged.
        EXPECT_EQ(readSettingsText(), "30 1000 1.23 2.24 100 1 0");
    }
}

// No file is written here, so the dialog starts from a star mass of 1000 and gravitation off. One
// press of the right arrow adds 1, and the space bar works both the check box and the button.
TEST_F(ConfigurationDialogTest, KeyboardAloneMovesATrackbarAndPressesOk) {
    DialogSession session;
    session.tabTo(IDC_STAR_MASS_TRACKBAR);
    session.key(VK_RIGHT);
    EXPECT_EQ(session.caption(IDC_STAR_MASS_CAPTION), "Star mass: 1001 x total planet mass");
    session.tabTo(IDC_GRAVITATION_CHECKBOX);
    session.key(VK_SPACE);
    EXPECT_TRUE(session.checked(IDC_GRAVITATION_CHECKBOX));
    session.tabTo(IDC_OK_BUTTON);
    session.key(VK_SPACE);
    EXPECT_TRUE(session.ended());
    EXPECT_EQ(readSettingsText(), "10 1001 1 20 100 1 1");
}

TEST_F(ConfigurationDialogTest, CancelDiscardsEveryChangeTheCheckBoxIncluded) {
    writeSettingsText("7 500 2.5 9 300 20 1");
    DialogSession session;
    EXPECT_TRUE(session.checked(IDC_GRAVITATION_CHECKBOX));
    session.click(IDC_GRAVITATION_CHECKBOX);
    EXPECT_FALSE(session.checked(IDC_GRAVITATION_CHECKBOX));
    session.dragThumb(IDC_PLANET_COUNT_TRACKBAR, 50);
    session.click(IDC_CANCEL_BUTTON);
    EXPECT_TRUE(session.ended());
    // Ok ends the dialog with 0 as well, so the result does not tell the buttons apart; the
    // unchanged file does.
    EXPECT_EQ(session.result(), 0);
    EXPECT_EQ(readSettingsText(), "7 500 2.5 9 300 20 1");
}

TEST_F(ConfigurationDialogTest, TheCheckBoxSetsTheGravitationWrittenOnOk) {
    DialogSession session;
    EXPECT_FALSE(session.checked(IDC_GRAVITATION_CHECKBOX));
    session.click(IDC_GRAVITATION_CHECKBOX);
    session.click(IDC_OK_BUTTON);
    EXPECT_EQ(readSettingsText(), "10 1000 1 20 100 1 1");
}

// Enter, Escape and the close box all go to the same open dialog before anything is checked. The
// file is compared too, since a key could save without closing, and the final Ok shows that the
// dialog still responds.
TEST_F(ConfigurationDialogTest, OnlyItsOwnTwoButtonsEndTheDialog) {
    writeSettingsText("7 500 2.5 9 300 20 1");
    DialogSession session;
    session.key(VK_RETURN);
    session.key(VK_ESCAPE);
    session.closeBox();
    EXPECT_FALSE(session.ended());
    EXPECT_TRUE(IsWindow(session.window()));
    EXPECT_EQ(readSettingsText(), "7 500 2.5 9 300 20 1");
    session.click(IDC_OK_BUTTON);
    EXPECT_TRUE(session.ended());
    EXPECT_EQ(session.result(), 0);
}

// The first dialog leaves 7 planets and gravitation 1 in the record. Once the file is gone the
// planet count is back at 10, but the check box stays ticked, so Ok writes the default numbers
// with a final 1.
TEST_F(ConfigurationDialogTest, WithoutAFileTheGravitationKeepsWhatTheLastOpeningLeft) {
    writeSettingsText("7 500 2.5 9 300 20 1");
    {
        DialogSession session;
        session.click(IDC_CANCEL_BUTTON);
    }
    std::remove("settings.txt");
    DialogSession session;
    EXPECT_EQ(session.caption(IDC_PLANET_COUNT_CAPTION), "# of Planets: 10");
    EXPECT_TRUE(session.checked(IDC_GRAVITATION_CHECKBOX));
    session.click(IDC_OK_BUTTON);
    EXPECT_EQ(readSettingsText(), "10 1000 1 20 100 1 1");
}

// Values outside the trackbar ranges are shown as read, the thumbs stop at the ends, and Ok
// writes them back; the first trackbar movement replaces all six by the thumb positions.
TEST_F(ConfigurationDialogTest, ValuesOutsideTheRangesAreShownAsReadUntilATrackbarMoves) {
    writeSettingsText("500 -3 0.01 99 5000 0 1");
    {
        DialogSession session;
        expectCaptions(session,
                       {"# of Planets: 500", "Star mass: -3 x total planet mass",
                        "Minimum Start Distance: 0.010000", "Maximum Start Distance: 99.000000",
                        "Maximum Planet Mass: 5000", "Minimum Planet Mass: 0"});
        // Each thumb stops at the nearer end: 500 planets at 100, a star mass of -3 at 1, a
        // distance of 0.01 at 10 (0.1), 99 at 2000 (20), and the masses 5000 and 0 at 1000 and 1.
        EXPECT_EQ(thumbsOf(session), (std::vector<int>{100, 1, 10, 2000, 1000, 1}));
        session.click(IDC_OK_BUTTON);
        EXPECT_EQ(readSettingsText(), "500 -3 0.01 99 5000 0 1");
    }
    {
        DialogSession session;
        session.tabTo(IDC_MIN_MASS_TRACKBAR);
        session.key(VK_RIGHT);
        session.click(IDC_OK_BUTTON);
        // The minimum mass thumb stood at 1 and moved to 2. The other five numbers are the thumb
        // positions listed above, and gravitation keeps its 1 because no trackbar holds it.
        EXPECT_EQ(readSettingsText(), "100 1 0.1 20 1000 2 1");
    }
}

// A file cut short or holding text that is not a number still opens the dialog; the values read
// before the fault are shown, the rest keep what the last opening left in the record.
TEST_F(ConfigurationDialogTest, ShortOrGarbledFilesShowWhatWasRead) {
    struct Case {
        const char* text;
        const char* planetCount; // null where the text is not a number: it may read as 0
        const char* minDistance;
    };
    // Reading stops at the first fault: in the fourth case the 3.5 after the word is never
    // reached, so the minimum distance stays at the record's 1.
    const Case cases[] = {
        {"", "# of Planets: 10", "Minimum Start Distance: 1.000000"},
        {"42", "# of Planets: 42", "Minimum Start Distance: 1.000000"},
        {"42 77 3.5", "# of Planets: 42", "Minimum Start Distance: 3.500000"},
        {"42 seven 3.5 4 5 6 1", "# of Planets: 42", "Minimum Start Distance: 1.000000"},
        {"\x01\xff\xfe garbage", nullptr, "Minimum Start Distance: 1.000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case needs a fresh record. Without this, the 3.5 read in the third case would still
        // be there in the fourth, where 1 is expected.
        primeRecord();
        writeSettingsText(c.text);
        DialogSession session;
        ASSERT_TRUE(session.opened());
        if (c.planetCount != nullptr) {
            EXPECT_EQ(session.caption(IDC_PLANET_COUNT_CAPTION), c.planetCount);
        }
        EXPECT_EQ(session.caption(IDC_MIN_DISTANCE_CAPTION), c.minDistance);
        // No case gets as far as a fourth number, so the maximum distance is the record's 20
        // throughout.
        EXPECT_EQ(session.caption(IDC_MAX_DISTANCE_CAPTION), "Maximum Start Distance: 20.000000");
        session.click(IDC_CANCEL_BUTTON);
    }
}

// Extreme numbers must neither crash nor overflow: the captions show them, the thumbs stop at
// the ends of their ranges and the corrections stay within what the fields can hold.
TEST_F(ConfigurationDialogTest, ExtremeNumbersAreShownWithoutOverflow) {
    writeSettingsText("2147483647 -2147483648 1e39 -3e38 2147483647 2147483647 -1");
    DialogSession session;
    ASSERT_TRUE(session.opened());
    EXPECT_EQ(session.caption(IDC_PLANET_COUNT_CAPTION), "# of Planets: 2147483647");
    EXPECT_EQ(session.caption(IDC_MIN_MASS_CAPTION), "Minimum Planet Mass: 2147483647");
    // The minimum mass is already the largest int, so minimum + 1 does not fit and the maximum
    // stays equal to it.
    EXPECT_EQ(session.caption(IDC_MAX_MASS_CAPTION), "Maximum Planet Mass: 2147483647");
    // 1e39 is beyond the largest float, about 3.4e38, and reads as infinity. The maximum of -3e38
    // lies below it and is raised, and infinity + 0.1 is still infinity.
    EXPECT_EQ(session.caption(IDC_MIN_DISTANCE_CAPTION), "Minimum Start Distance: inf");
    EXPECT_EQ(session.caption(IDC_MAX_DISTANCE_CAPTION), "Maximum Start Distance: inf");
    EXPECT_EQ(thumbsOf(session), (std::vector<int>{100, 1, 2000, 2000, 1000, 1000}));
    session.click(IDC_OK_BUTTON);
    EXPECT_TRUE(session.ended());
}

} // namespace
