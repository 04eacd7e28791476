/*
 * Checks how the seven settings values travel between a record and the text file settings.txt, in
 * both directions. Reading tests start from a marker record, so a field that the reader did not
 * reach still shows the marker's value. Writing tests compare the exact text, or read it back and
 * compare records. The remaining tests cover the file itself: its permissions, and its contents
 * after a write that could not finish.
 */
#include "settings/Settings.h"

#include <cmath>
#include <csignal>
#include <filesystem>
#include <limits>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/ScopedWorkingDirectory.h"
#include "tests/support/SettingsRecord.h"

namespace {

// A record no file in these tests holds, to show which fields a read left alone.
Settings marker() {
    return settingsRecord(-7, -7, -7.5f, -7.5f, -7, -7, -7);
}

class SettingsFile : public ::testing::Test {
protected:
    ScopedWorkingDirectory directory;

    // Expects success for whatever the contents are, even an empty file: readSettings reports
    // whether there was a file to read, not whether it got any values out of it.
    Settings readFrom(const std::string& contents) {
        ScopedWorkingDirectory::writeFile("settings.txt", contents);
        Settings s = marker();
        EXPECT_TRUE(readSettings(s));
        return s;
    }
};

TEST_F(SettingsFile, AbsentFileLeavesTheRecordUntouched) {
    Settings s = marker();
    EXPECT_FALSE(readSettings(s));
    expectSame(s, marker());
}

TEST_F(SettingsFile, WritesTheSevenValuesWithOneSpaceBetweenAndNothingAfter) {
    writeSettings(settingsRecord(10, 1000, 1.0f, 20.0f, 100, 1, 0));
    // The order in the file is planet count, star mass factor, minimum and maximum distance, then
    // maximum planet mass before minimum, and gravitation last.
    EXPECT_EQ(ScopedWorkingDirectory::readFile("settings.txt"), "10 1000 1 20 100 1 0");

    writeSettings(settingsRecord(100, 2000, 1.5f, 0.1f, 1000, 999, 1));
    EXPECT_EQ(ScopedWorkingDirectory::readFile("settings.txt"), "100 2000 1.5 0.1 1000 999 1");

    // %g: six significant digits, trailing zeros dropped, exponent form for large values.
    writeSettings(settingsRecord(-3, 0, 12.34f, 1234567.0f, 0, -1, 2));
    // Digits past the sixth are lost for good: this distance would read back as 1234570.
    EXPECT_EQ(ScopedWorkingDirectory::readFile("settings.txt"), "-3 0 12.34 1.23457e+06 0 -1 2");
}

TEST_F(SettingsFile, WritingReplacesThePreviousContents) {
    // Longer than the new text, so any old bytes that were not cut off would show behind it.
    ScopedWorkingDirectory::writeFile("settings.txt", std::string(200, 'x'));
    writeSettings(settingsRecord(1, 1, 0.1f, 0.2f, 1, 1, 0));
    EXPECT_EQ(ScopedWorkingDirectory::readFile("settings.txt"), "1 1 0.1 0.2 1 1 0");
}

TEST_F(SettingsFile, EveryDistanceOfTheDialogsSlidersReadsBackExactly) {
    // The two distances run in opposite directions, from 0.1 up to 20 and from 20 down to 0.1.
    // Position 1234, for example, writes 12.34 and 7.76. None needs more than four significant
    // digits, so the six that %g keeps lose nothing and the same float comes back.
    for (int position = 10; position <= 2000; ++position) {
        Settings written =
            settingsRecord(position % 100 + 1, position, static_cast<float>(position) / 100.0f,
                           static_cast<float>(2010 - position) / 100.0f, 1000, 1, position % 2);
        writeSettings(written);
        Settings read = marker();
        ASSERT_TRUE(readSettings(read));
        expectSame(read, written);
        // Stops at the first position that fails, which would otherwise be followed by up to two
        // thousand more reports.
        if (::testing::Test::HasFailure()) {
            FAIL() << "position " << position;
        }
    }
}

TEST_F(SettingsFile, DistanceRaisedByATenthReadsBackWithinOneFloatStep) {
    // The sum is rounded as a float and then printed as 20.1, whose nearest float need not be that
    // sum. One step, about 0.0000019 at this size, is therefore allowed.
    float maxDistance = 20.0f + 0.1f;
    writeSettings(settingsRecord(10, 1000, 20.0f, maxDistance, 100, 1, 0));
    Settings read = marker();
    ASSERT_TRUE(readSettings(read));
    EXPECT_LE(std::fabs(read.maxStartDistance - maxDistance),
              std::nextafter(maxDistance, 100.0f) - maxDistance);
}

TEST_F(SettingsFile, AnyWhiteSpaceSeparatesValuesAndExtraValuesAreIgnored) {
    const Settings expected = settingsRecord(12, 900, 1.25f, 7.5f, 300, 20, 1);
    // The last two forms go beyond spacing: text after the seventh value is never examined, even
    // if it is no number, and a plus sign or an exponent is accepted, so 75e-1 is 7.5.
    const char* forms[] = {
        "12 900 1.25 7.5 300 20 1",
        "12\n900\n1.25\n7.5\n300\n20\n1\n",
        "12\t900\t1.25\t7.5\t300\t20\t1",
        "  \n\t 12   900\r\n1.25 \v\f 7.5\n\n300 20     1   ",
        "12 900 1.25 7.5 300 20 1 55 66 not-a-number",
        "+12 900 1.25e0 75e-1 300 20 1",
    };
    for (const char* form : forms) {
        SCOPED_TRACE(form);
        expectSame(readFrom(form), expected);
    }
}

TEST_F(SettingsFile, ReadingStopsAtTheFirstMissingOrGarbledValue) {
    // Fields that a case does not reach are expected to keep the marker's values. A garbled value
    // ends the read for good: in "5 600 abc 9 100 10 1" the valid numbers after abc are not used.
    // White space is not required between values, though: 1.5.2 splits into 1.5 and .2, so the 3
    // after it becomes the maximum planet mass.
    Settings m = marker();
    struct Case {
        std::string contents;
        Settings expected;
    } cases[] = {
        {"", m},
        {"5 600 2 9",
         settingsRecord(5, 600, 2.0f, 9.0f, m.maxPlanetMass, m.minPlanetMass, m.planetGravitation)},
        {"5 600 abc 9 100 10 1",
         settingsRecord(5, 600, m.minStartDistance, m.maxStartDistance, m.maxPlanetMass,
                        m.minPlanetMass, m.planetGravitation)},
        // A number runs up to the first character that cannot continue it.
        {"5x 600", settingsRecord(5, m.starMassFactor, m.minStartDistance, m.maxStartDistance,
                                  m.maxPlanetMass, m.minPlanetMass, m.planetGravitation)},
        {"5 6 1.5.2 3 4 1", settingsRecord(5, 6, 1.5f, 0.2f, 3, 4, 1)},
        {"- 600", m},
        {"3 4 . 2", settingsRecord(3, 4, m.minStartDistance, m.maxStartDistance, m.maxPlanetMass,
                                   m.minPlanetMass, m.planetGravitation)},
        {"3 4 in 2", settingsRecord(3, 4, m.minStartDistance, m.maxStartDistance, m.maxPlanetMass,
                                    m.minPlanetMass, m.planetGravitation)},
        {"3 4 infinit 2", settingsRecord(3, 4, m.minStartDistance, m.maxStartDistance,
                                         m.maxPlanetMass, m.minPlanetMass, m.planetGravitation)},
        {std::string("7 8\0 9", 6).c_str(),
         settingsRecord(7, 8, m.minStartDistance, m.maxStartDistance, m.maxPlanetMass,
                        m.minPlanetMass, m.planetGravitation)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contents.c_str());
        expectSame(readFrom(c.contents), c.expected);
    }
}

TEST_F(SettingsFile, NumbersBeyondTheirTypeSaturate) {
    Settings s = readFrom("99999999999999999999 -99999999999 1e999 -1e999 2147483647 "
                          "-2147483648 0001");
    // A number out of range counts as read and is clamped, so the values after it still land in
    // their own fields. The two int limits themselves come through exactly, and leading zeros do
    // not change the last value.
    EXPECT_EQ(s.planetCount, std::numeric_limits<int>::max());
    EXPECT_EQ(s.starMassFactor, std::numeric_limits<int>::min());
    EXPECT_EQ(s.minStartDistance, std::numeric_limits<float>::infinity());
    EXPECT_EQ(s.maxStartDistance, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(s.maxPlanetMass, std::numeric_limits<int>::max());
    EXPECT_EQ(s.minPlanetMass, std::numeric_limits<int>::min());
    EXPECT_EQ(s.planetGravitation, 1);
}

TEST_F(SettingsFile, AVeryLongNumberIsNotReadAndLeavesTheRestAlone) {
    Settings s = readFrom("4 5 " + std::string(5000, '1') + " 6");
    EXPECT_EQ(s.planetCount, 4);
    EXPECT_EQ(s.starMassFactor, 5);
    // Unlike the twenty-digit number that saturates, 5000 digits end the read, so the 6 behind
    // them is not taken for the maximum distance either.
    EXPECT_EQ(s.minStartDistance, marker().minStartDistance);
    EXPECT_EQ(s.maxStartDistance, marker().maxStartDistance);
}

// What %g prints for a distance that is not finite reads back, and the values after it too.
TEST_F(SettingsFile, DistancesThatAreNotFiniteReadAsTheWriterWritesThem) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* text;
        float value;
    } cases[] = {
        {"inf", inf},      {"-inf", -inf},      {"+inf", inf},  {"INF", inf},
        {"Infinity", inf}, {"-infinity", -inf}, {"inf\n", inf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Settings s = readFrom(std::string("3 4 ") + c.text + " 2 5 6 1");
        EXPECT_EQ(s.minStartDistance, c.value);
        // Shows that the whole word was consumed: had the reader stopped after the "inf" of
        // "Infinity", the letters left over would have ended the read here.
        EXPECT_EQ(s.maxStartDistance, 2.0f);
        EXPECT_EQ(s.minPlanetMass, 6);
        EXPECT_EQ(s.planetGravitation, 1);
    }
    for (const char* text : {"nan", "-nan", "NaN", "+NAN"}) {
        SCOPED_TRACE(text);
        const Settings s = readFrom(std::string("3 4 ") + text + " 2 5 6 1");
        // NaN compares unequal even to itself, so it needs isnan rather than a comparison with an
        // expected value.
        EXPECT_TRUE(std::isnan(s.minStartDistance));
        EXPECT_EQ(s.planetGravitation, 1);
    }

    // A hand-edited 1e39 is infinite as a float; written back and read again, nothing after it
    // falls back.
    Settings edited = readFrom("12 900 1e39 -1e39 300 20 1");
    writeSettings(edited);
    EXPECT_EQ(ScopedWorkingDirectory::readFile("settings.txt"), "12 900 inf -inf 300 20 1");
    Settings again = marker();
    ASSERT_TRUE(readSettings(again));
    expectSame(again, edited);

    writeSettings(settingsRecord(1, 2, std::nanf(""), 3.0f, 4, 5, 1));
    again = marker();
    ASSERT_TRUE(readSettings(again));
    EXPECT_TRUE(std::isnan(again.minStartDistance));
    EXPECT_EQ(again.maxStartDistance, 3.0f);
    EXPECT_EQ(again.planetGravitation, 1);
}

// A new file gets the permissions fopen would give it; a replaced one keeps its own.
TEST_F(SettingsFile, WritingKeepsTheFilesPermissions) {
    namespace fs = std::filesystem;
    // With this mask a new file asked for with 0666 gets 0640. The mask belongs to the whole
    // process, so it is put back right after the write.
    const mode_t previousMask = umask(027);
    writeSettings(settingsRecord(10, 1000, 1.0f, 20.0f, 100, 1, 0));
    umask(previousMask);
    EXPECT_EQ(fs::status("settings.txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // 0664 differs from the 0640 the file was created with, so the check below can tell kept
    // permissions from those first ones.
    fs::permissions("settings.txt", fs::perms::owner_read | fs::perms::owner_write |
                                        fs::perms::group_read | fs::perms::group_write |
                                        fs::perms::others_read);
    writeSettings(settingsRecord(11, 1000, 1.0f, 20.0f, 100, 1, 0));
    EXPECT_EQ(ScopedWorkingDirectory::readFile("settings.txt"), "11 1000 1 20 100 1 0");
    EXPECT_EQ(fs::status("settings.txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::group_write | fs::perms::others_read);
}

} // namespace

// A write that fails halfway (here: a file-size limit of a few bytes, as a full disk would)
// keeps the previous file whole and leaves no staging file behind.
TEST_F(SettingsFile, AWriteThatFailsHalfwayKeepsThePreviousFile) {
    ScopedWorkingDirectory::writeFile("settings.txt", "5 500 2 4 50 5 1");
    // The size limit applies to a whole process, and an unprivileged one cannot raise a lowered
    // hard limit again, so only a child takes it on.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // By default this signal ends the process; ignored, it lets the write return an error that
        // writeSettings has to handle.
        std::signal(SIGXFSZ, SIG_IGN);
        // Four bytes hold no more than the "100 " at the start of the new text.
        const rlimit limit{4, 4};
        setrlimit(RLIMIT_FSIZE, &limit);
        writeSettings(settingsRecord(100, 2000, 1.5f, 19.5f, 1000, 999, 1));
        // Leaves at once, so the child neither goes on with the rest of the tests nor flushes
        // output buffers copied from the parent.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(ScopedWorkingDirectory::readFile("settings.txt"), "5 500 2 4 50 5 1");
    // The iterator skips the dot entries, so the one entry expected is settings.txt.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                            std::filesystem::directory_iterator()),
              1)
        << "a staging file was left behind";
}
