/*
 * Checks how trace files get their names, how a listing of them is ordered, and what saving and
 * the save question change. The tests share the global device record: the counter and hour offset
 * in its settings, with the hand-set shell clock, feed traceName, while sortTraceNames reorders
 * device.files.dirList in place. Building a name moves the counter on even when the name does not
 * fit or the save fails, so a test sets the counter before the first name it checks.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "display/framebuffer.h"
#include "runtime/device_state.h"
#include "storage/trace_name.h"
#include "support/device_fixture.h"
#include "trace/trace_save.h"

namespace fs = std::filesystem;

namespace {

class TraceNameTest : public DeviceTest {
protected:
    // Each call uses up one trace number, so two calls in a row give different names.
    std::string name(const char* folder = "trace/Work orders/") {
        char out[128];
        EXPECT_TRUE(traceName(folder, ".bmp", out, sizeof out));
        return out;
    }

    // Clears the whole slot and copies at most kDirNameSize - 1 characters, so a longer name is
    // cut and still ends in a zero. Slots past the given names keep their contents.
    void setNames(const std::vector<std::string>& names) {
        for (size_t i = 0; i < names.size(); ++i) {
            std::memset(device.files.dirList[i], 0, kDirNameSize);
            std::strncpy(device.files.dirList[i], names[i].c_str(), kDirNameSize - 1);
        }
    }

    // Each fixed-size slot becomes a string up to its first zero byte, so the results compare by
    // text.
    std::vector<std::string> names(size_t n) const {
        return {device.files.dirList, device.files.dirList + n};
    }
};

}  // namespace

// The clock's 08:05:09 with an offset of -2 gives 06, the month comes before the day, and the
// second call finds the counter already at 8.
TEST_F(TraceNameTest, NumberDateAndTime) {
    device.settings.traceCounter = 7;
    device.settings.clockOffsetHours = -2;
    shell.clock = {2026, 3, 2, 8, 5, 9};
    EXPECT_EQ(name(), "trace/Work orders/7. 03.02.2026 06-05-09.bmp");
    EXPECT_EQ(device.settings.traceCounter, 8);
    EXPECT_EQ(name(), "trace/Work orders/8. 03.02.2026 06-05-09.bmp");
}

TEST_F(TraceNameTest, HourOffsetIsBroughtIntoTheDayOnce) {
    // 24 is added or subtracted once: an offset of more than a day leaves the hour outside
    // 0..23, as the clock display shows it. (Reading the settings holds the offset within a
    // day, so no file brings one.)
    const struct {
        int32_t hour;
        int16_t offset;
        // Kept as text because the hour can leave two digits: 20 + 30 = 50, less 24 is 26, but 5 -
        // 50 = -45, plus 24 is -21.
        const char* hh;
    } cases[] = {{8, 0, "08"},    {1, -2, "23"},       {23, 2, "01"}, {0, -24, "00"},
                 {0, 24, "00"},   {23, 23, "22"},      {5, 30, "11"}, {20, 30, "26"},
                 {5, -50, "-21"}, {12, 32767, "32755"}};
    for (const auto& c : cases) {
        // name() moves the counter on, so without this reset the second case would begin with "1."
        // instead of "0.".
        device.settings.traceCounter = 0;
        device.settings.clockOffsetHours = c.offset;
        shell.clock = {2026, 12, 31, c.hour, 0, 0};
        // The date is not moved with the hour.
        EXPECT_EQ(name(""), std::string("0. 12.31.2026 ") + c.hh + "-00-00.bmp")
            << c.hour << " " << c.offset;
    }
}

TEST_F(TraceNameTest, NameThatDoesNotFitStillUsesTheNumber) {
    device.settings.traceCounter = 41;
    char out[20];
    // The folder alone is 23 characters, more than the 20 bytes of out.
    EXPECT_FALSE(traceName("trace/Spectrum scanner/", ".bmp", out, sizeof out));
    EXPECT_EQ(device.settings.traceCounter, 42);
}

TEST_F(TraceNameTest, SortNewestFirst) {
    const struct {
        const char* name;
        std::vector<std::string> before;
        std::vector<std::string> after;
    } cases[] = {
        {"10, 9, 100",
         {"10. a.bmp", "9. b.bmp", "100. c.bmp"},
         {"100. c.bmp", "10. a.bmp", "9. b.bmp"}},
        // Selection sort: the first of equal largest is taken, and the exchange reorders
        // the equal "3"s.
        {"equal numbers",
         {"3. a.bmp", "3. b.bmp", "9. c.bmp"},
         {"9. c.bmp", "3. b.bmp", "3. a.bmp"}},
        {"no digits count as 0",
         {"notes.bmp", "-1. x.bmp", "2. y.bmp", "12abc.bmp"},
         {"12abc.bmp", "2. y.bmp", "notes.bmp", "-1. x.bmp"}},
        {"leading blanks and a sign as atoi reads them",
         {" 5. a.bmp", "+6. b.bmp", "4. c.bmp"},
         {"+6. b.bmp", " 5. a.bmp", "4. c.bmp"}},
        {"huge numbers do not wrap",
         {"1. a.bmp", "99999999999999. b.bmp"},
         {"99999999999999. b.bmp", "1. a.bmp"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setNames(c.before);
        sortTraceNames(static_cast<int32_t>(c.before.size()));
        EXPECT_EQ(names(c.before.size()), c.after);
    }
}

TEST_F(TraceNameTest, SortTouchesOnlyTheCountedNames) {
    setNames({"1. a.bmp", "2. b.bmp", "3. c.bmp"});
    // 3 is the largest number but lies past the count, so it stays last; the negative count after
    // it changes nothing.
    sortTraceNames(2);
    EXPECT_EQ(names(3), (std::vector<std::string>{"2. b.bmp", "1. a.bmp", "3. c.bmp"}));
    sortTraceNames(-5);
    EXPECT_EQ(names(3), (std::vector<std::string>{"2. b.bmp", "1. a.bmp", "3. c.bmp"}));
    sortTraceNames(100000);  // bounded to the 255 slots
    EXPECT_EQ(names(1), (std::vector<std::string>{"3. c.bmp"}));
}

TEST_F(TraceNameTest, SaveTwiceInOneSecondGivesTwoFiles) {
    // saveTrace does not make a missing folder, as the failed save below shows.
    fs::create_directories("trace/Spectrum scanner");
    device.settings.traceCounter = 0;
    saveTrace("trace/Spectrum scanner/");
    saveTrace("trace/Spectrum scanner/");
    EXPECT_EQ(device.settings.traceCounter, 2);
    for (const char* file : {"trace/Spectrum scanner/0. 03.02.2026 08-05-09.bmp",
                             "trace/Spectrum scanner/1. 03.02.2026 08-05-09.bmp"}) {
        SCOPED_TRACE(file);
        // The fatal check comes first because file_size throws on a missing file.
        ASSERT_TRUE(fs::exists(file));
        EXPECT_EQ(fs::file_size(file), 38518u);
    }
}

TEST_F(TraceNameTest, FailedSaveIsSilentButCounted) {
    device.settings.traceCounter = 5;
    saveTrace("trace/Leakage detector/");  // the folder does not exist
    EXPECT_EQ(device.settings.traceCounter, 6);
    EXPECT_FALSE(fs::exists("trace"));
}

TEST_F(TraceNameTest, SaveQuestionLeavesTheIndexPlane) {
    initPalette();
    initDrawingState();
    device.brightnessFactor = 1.0;
    device.fkeyMenuEnabled = 0;
    // Neighbouring pixels differ, so a box filled with one index could not leave the plane as it
    // was.
    for (int i = 0; i < kScreenPixels; ++i) device.display.indexPlane[i] = i % 16;
    std::vector<uint8_t> plane(device.display.indexPlane,
                               device.display.indexPlane + kScreenPixels);
    askSaveTrace();
    EXPECT_EQ(device.display.indexPlaneFrozen, 1);
    EXPECT_EQ(std::memcmp(device.display.indexPlane, plane.data(), kScreenPixels), 0);
    // Widest line "to save file?" is 104 pixels: the box spans x 57..182, y 146..194.
    EXPECT_EQ(pixel(58, 147), 0xFBFB00u);  // yellow fill
    // One sample on each side of the box: left, right, top and bottom.
    EXPECT_EQ(pixel(57, 170), 0u);         // black frame
    EXPECT_EQ(pixel(182, 170), 0u);
    EXPECT_EQ(pixel(120, 194), 0u);
    EXPECT_EQ(pixel(120, 146), 0u);
    // Soft keys "Yes", "", "", "No": light grey bar with separators at 60, 120 and 180.
    EXPECT_EQ(pixel(100, 10), 0xE3E3E3u);
    for (int x : {60, 120, 180}) EXPECT_EQ(pixel(x, 10), 0x8B2B2Bu) << x;
}
