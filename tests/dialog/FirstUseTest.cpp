// The dialog's record before any opening: its own process, since the record lives for the
// whole process.

#include <gtest/gtest.h>

#include <vector>

#include "resources/ConfigureDialogIds.h"
#include "tests/dialog/DialogSession.h"

namespace {

// Opens the dialog in a scratch directory, checks what it shows, then clicks Ok with no control
// moved, so the text written can come only from the opening values. A test added to this process
// after this one would no longer see a first opening.
TEST(ConfigurationDialogFirstUse, OkAtOnceWithoutAFileWritesTheDialogDefaults) {
    ScratchDirectory scratch;
    DialogSession session;
    ASSERT_TRUE(session.opened());

    EXPECT_EQ(session.caption(IDC_PLANET_COUNT_CAPTION), "# of Planets: 10");
    EXPECT_EQ(session.caption(IDC_STAR_MASS_CAPTION), "Star mass: 1000 x total planet mass");
    EXPECT_EQ(session.caption(IDC_MIN_DISTANCE_CAPTION), "Minimum Start Distance: 1.000000");
    EXPECT_EQ(session.caption(IDC_MAX_DISTANCE_CAPTION), "Maximum Start Distance: 20.000000");
    EXPECT_EQ(session.caption(IDC_MAX_MASS_CAPTION), "Maximum Planet Mass: 100");
    EXPECT_EQ(session.caption(IDC_MIN_MASS_CAPTION), "Minimum Planet Mass: 1");
    std::vector<int> thumbs = {
        session.thumb(IDC_PLANET_COUNT_TRACKBAR), session.thumb(IDC_STAR_MASS_TRACKBAR),
        session.thumb(IDC_MIN_DISTANCE_TRACKBAR), session.thumb(IDC_MAX_DISTANCE_TRACKBAR),
        session.thumb(IDC_MAX_MASS_TRACKBAR),     session.thumb(IDC_MIN_MASS_TRACKBAR)};
    // Distance thumbs count hundredths: 100 stands for the caption's 1.000000 and 2000 for
    // 20.000000. The other four equal their captions' numbers.
    EXPECT_EQ(thumbs, (std::vector<int>{10, 1000, 100, 2000, 100, 1}));
    EXPECT_FALSE(session.checked(IDC_GRAVITATION_CHECKBOX));

    session.click(IDC_OK_BUTTON);
    EXPECT_TRUE(session.ended());
    EXPECT_EQ(session.result(), 0);
    // Same order as the thumbs, with distances back in whole units, then 0 for the unchecked box.
    EXPECT_EQ(readSettingsText(), "10 1000 1 20 100 1 0");
}

} // namespace
