// The GPS sentence reader in both dialects, its fix clock and the lock rule of the GPS step.
#include "detector/gps_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "device_fixture.h"
#include "display/framebuffer.h"
#include "display/lines.h"
#include "instrument/events.h"
#include "map/map.h"
#include "runtime/device_state.h"

namespace {

// A Furuno RMC sentence with every field at its fixed position.
std::string furuno(const std::string& time = "123456", char status = 'A',
                   const std::string& lat = "4807.0380", char ns = 'N',
                   const std::string& lon = "01131.0000", char ew = 'E',
                   const std::string& date = "181226", const std::string& tail = ",,,A*6A") {
    // The parts add up to fixed offsets: time at 7, status at 18, latitude at 20, longitude at 32,
    // date at 55 and, with the default tail, the mode letter at 64. An argument of another length
    // shifts every field after it.
    std::string s = "$GNRMC," + time + ".000," + status + "," + lat + "," + ns + "," + lon + "," +
                    ew + ",000.0,0.0," + date + tail;
    return s;
}

// A Connor GLL sentence followed by whatever `rmc` holds.
std::string connor(const std::string& rmc, const std::string& time = "123456",
                   const std::string& lat = "4807.038000", char ns = 'N',
                   const std::string& lon = "01131.000000", char ew = 'E') {
    return "$GPGLL," + lat + "," + ns + "," + lon + "," + ew + "," + time + ".000,A,A*7F\r\n" + rmc;
}

// Nine commas stand before the date, and the reader takes the date only after the ninth. Behind
// the 55 characters of the GLL sentence the text is 118 long, so fill() does not cut it.
const std::string kRmc = "$GPRMC,123456.000,A,4807.038000,N,01131.000000,E,0.0,0.0,181226";

class GpsReaderTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        // Hour 255 means no earlier fix. With any real hour the reader would count on from the
        // last fix and ignore the time in the sentence.
        device.detector.lastFix.clock.hour = 255;
    }
    void fill(const std::string& s) {
        // Cleared first, so that the end of a longer sentence from an earlier call cannot complete
        // a shorter one.
        std::memset(device.detector.gpsSentence, 0, sizeof device.detector.gpsSentence);
        std::memcpy(device.detector.gpsSentence, s.data(), std::min<size_t>(s.size(), 128));
    }
    const GpsFix& fix() const { return device.detector.fix; }
};

TEST_F(GpsReaderTest, SentencesStandAtTheirPositions) {
    const std::string f = furuno();
    EXPECT_EQ(f[18], 'A');
    EXPECT_EQ(f.substr(20, 4), "4807");
    EXPECT_EQ(f[30], 'N');
    EXPECT_EQ(f[43], 'E');
    EXPECT_EQ(f.substr(55, 6), "181226");
    EXPECT_EQ(f[64], 'A');
    const std::string c = connor(kRmc);
    EXPECT_EQ(c[19], 'N');
    EXPECT_EQ(c[34], 'E');
    EXPECT_EQ(c.substr(36, 6), "123456");
    EXPECT_EQ(c[47], 'A');
    EXPECT_EQ(c[49], 'A');
    EXPECT_LE(c.size(), 128u);
}

TEST_F(GpsReaderTest, FurunoFixGivesPositionDateAndTheNextSecond) {
    fill(furuno("123456", 'A', "4807.0380", 'S', "01131.0000", 'W'));
    ASSERT_EQ(readGpsSentence(), 1);
    // 48 degrees and 7.038 minutes are 48.1173 degrees, stored in millionths and negative for
    // south. The longitude 11.5166666... is cut, not rounded, to 11516666.
    EXPECT_EQ(fix().latitude, -48117300);
    EXPECT_EQ(fix().longitude, -11516666);  // 11 + 31/60 degrees west
    const MapPoint at = mercatorProject(-48.1173, -(11 + 31.0 / 60));
    EXPECT_EQ(fix().x, at.x);
    EXPECT_EQ(fix().y, at.y);
    EXPECT_EQ(fix().clock.year, 2026);
    EXPECT_EQ(fix().clock.month, 12);
    EXPECT_EQ(fix().clock.day, 18);
    EXPECT_EQ(fix().clock.hour, 12);
    EXPECT_EQ(fix().clock.minute, 34);
    EXPECT_EQ(fix().clock.second, 57);
    EXPECT_EQ(static_cast<int8_t>(fix().clock.lteLevel), -90);
    // An accepted fix is also kept as the last fix, from which the next sentence counts its
    // second.
    EXPECT_EQ(device.detector.lastFix.latitude, -48117300);
    EXPECT_EQ(device.detector.lastFix.clock.second, 57);
}

TEST_F(GpsReaderTest, LayoutMismatchesAreNoSentence) {
    struct Case {
        const char* what;
        std::string sentence;
        uint8_t module;
        int32_t result;
    };
    // Both variants only push the mode letter back and leave the fields before it alone. They are
    // 126 and 127 characters long, so fill() cuts neither and the one position between them
    // decides.
    std::string farMode = furuno();
    farMode.replace(61, 3, std::string(58, 'x') + ",,,");  // third comma at 121, mode at 122
    std::string tooFar = furuno();
    tooFar.replace(61, 3, std::string(59, 'x') + ",,,");  // mode at 123
    // Status and mode both accept A and D. For Connor the RMC sentence must be the last one in the
    // buffer and have nine commas before the date, so a trailing VTG sentence or a missing comma
    // gives -1.
    const Case cases[] = {
        {"empty buffer", "", 0, -1},
        {"empty buffer, Connor", "", 1, -1},
        {"status D", furuno("123456", 'D'), 0, 1},
        {"status V", furuno("123456", 'V'), 0, -1},
        {"hemisphere X", furuno("123456", 'A', "4807.0380", 'X'), 0, -1},
        {"east-west X", furuno("123456", 'A', "4807.0380", 'N', "01131.0000", 'X'), 0, -1},
        {"mode D", furuno("123456", 'A', "4807.0380", 'N', "01131.0000", 'E', "181226", ",,,D"), 0,
         1},
        {"mode N", furuno("123456", 'A', "4807.0380", 'N', "01131.0000", 'E', "181226", ",,,N"), 0,
         -1},
        {"two commas", furuno("123456", 'A', "4807.0380", 'N', "01131.0000", 'E', "181226", ",,A"),
         0, -1},
        {"mode at 122", farMode, 0, 1},
        {"mode at 123", tooFar, 0, -1},
        {"Connor sentence to Furuno", connor(kRmc), 0, -1},
        {"Furuno sentence to Connor", furuno(), 1, -1},
        {"Connor", connor(kRmc), 1, 1},
        {"Connor, any module but 0", connor(kRmc), 7, 1},
        {"Connor without RMC", connor(""), 1, -1},
        {"Connor with VTG last", connor(kRmc + "$GPVTG"), 1, -1},
        {"Connor with eight commas", connor("$GPRMC,,,,,,,,181226"), 1, -1},
    };
    for (const Case& c : cases) {
        device.detector.lastFix.clock.hour = 255;
        device.settings.gpsModule = c.module;
        // Cleared so that year 0 after a rejected sentence shows that the reader wrote no date.
        device.detector.fix = {};
        fill(c.sentence);
        EXPECT_EQ(readGpsSentence(), c.result) << c.what;
        if (c.result == -1) {
            EXPECT_EQ(fix().clock.year, 0) << c.what;
        }
    }
}

TEST_F(GpsReaderTest, ConnorTakesTheDateFromTheLastRmc) {
    device.settings.gpsModule = 1;
    // Two RMC sentences with different dates show which one is used: 040506 is 4 May 2006. The
    // time comes from the GLL part, and 23:59:58 goes up by one second.
    fill(connor("$GPRMC,,,,,,,,,010203$GPRMC,,,,,,,,,040506", "235958", "4807.038012", 'S'));
    ASSERT_EQ(readGpsSentence(), 1);
    EXPECT_EQ(fix().clock.day, 4);
    EXPECT_EQ(fix().clock.month, 5);
    EXPECT_EQ(fix().clock.year, 2006);
    EXPECT_EQ(fix().latitude, -48117300);  // the fifth decimal, 1e-5 minutes, is below 1e-6 degrees
    EXPECT_EQ(fix().clock.hour, 23);
    EXPECT_EQ(fix().clock.second, 59);
    // The sentence's own time counts only for the first fix; the hour is not wrapped.
    ASSERT_EQ(readGpsSentence(), 1);
    EXPECT_EQ(fix().clock.hour, 24);
    EXPECT_EQ(fix().clock.minute, 0);
    EXPECT_EQ(fix().clock.second, 0);

    // The date may start at position 120 but not at 121.
    ASSERT_EQ(connor("").size(), 55u);
    fill(connor("$GPRMC" + std::string(50, 'x') + ",,,,,,,,,010203"));
    EXPECT_EQ(readGpsSentence(), 1);
    EXPECT_EQ(fix().clock.day, 1);
    fill(connor("$GPRMC" + std::string(51, 'x') + ",,,,,,,,,010203"));
    EXPECT_EQ(readGpsSentence(), -1);
}

TEST_F(GpsReaderTest, GarbledDigitsStopAtTheEndsOfTheCoordinateRange) {
    // Digits are taken unchecked: 0xFF counts as 207, far beyond any latitude.
    fill(furuno("123456", 'A', std::string(2, '\xff') + "07.0380", 'S'));
    ASSERT_EQ(readGpsSentence(), 1);
    EXPECT_EQ(fix().latitude, INT32_MIN);
    EXPECT_EQ(fix().longitude, 11516666);
}

TEST_F(GpsReaderTest, FixClockCountsOneSecondPerSentence) {
    struct Step {
        const char* time;
        uint8_t hour, minute, second;
    };
    // 12:34:59 carries into the minute. The second sentence says midnight, but by then there is a
    // last fix, so the clock goes on to 12:35:01.
    const Step first[] = {{"123459", 12, 35, 0}, {"000000", 12, 35, 1}};
    for (const Step& s : first) {
        fill(furuno(s.time));
        ASSERT_EQ(readGpsSentence(), 1);
        EXPECT_EQ(fix().clock.hour, s.hour) << s.time;
        EXPECT_EQ(fix().clock.minute, s.minute) << s.time;
        EXPECT_EQ(fix().clock.second, s.second) << s.time;
    }
    device.detector.lastFix.clock.hour = 12;
    device.detector.lastFix.clock.minute = 59;
    device.detector.lastFix.clock.second = 59;
    fill(furuno());
    ASSERT_EQ(readGpsSentence(), 1);
    EXPECT_EQ(fix().clock.hour, 13);
    EXPECT_EQ(fix().clock.minute, 0);
    EXPECT_EQ(fix().clock.second, 0);
}

TEST_F(GpsReaderTest, LteByteFromTheReceiverPowerWhenSwitchedOn) {
    // A factor of 10 is 20 * log10(10) = 20 dB, and a power of 1000000 is 10 * log10(1000000) = 60
    // dB. The level is then 20 + 60 - 111 = -31.
    device.settings.calibrationN[2] = 10.0f;     // +20 dB
    device.detector.lteReceiverPower = 1000000;  // +60 dB
    fill(furuno());
    device.settings.lteLevel = 0;
    ASSERT_EQ(readGpsSentence(), 1);
    EXPECT_EQ(static_cast<int8_t>(fix().clock.lteLevel), -90);
    device.settings.lteLevel = 1;
    // The sentence is still in the buffer after a reading, so each call takes it again with the
    // settings of that moment.
    ASSERT_EQ(readGpsSentence(), 1);
    EXPECT_EQ(static_cast<int8_t>(fix().clock.lteLevel), -31);
    device.detector.lteReceiverPower = 1;  // 20 + 0 - 111 = -91: no lower than -90
    ASSERT_EQ(readGpsSentence(), 1);
    EXPECT_EQ(static_cast<int8_t>(fix().clock.lteLevel), -90);
    EXPECT_EQ(static_cast<int8_t>(device.detector.lastFix.clock.lteLevel), -90);
}

class GpsLockTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        device.deviceOn = 1;
        device.ScreenGroup = 1;  // the Trace group: the event reaches no screen
        device.detector.lastFix.clock.hour = 255;
    }
};

TEST_F(GpsLockTest, DemonstrationNeverLosesTheFixAndARealModuleDoes) {
    device.demoMode = 1;
    device.gpsFix = 1;
    processEvent(EventTick);
    EXPECT_EQ(device.gpsFix, 1);
    device.demoMode = 0;
    processEvent(EventGpsRefresh);
    EXPECT_EQ(device.gpsFix, 0);  // empty buffer: the fix is lost
    const std::string s = furuno();
    std::memcpy(device.detector.gpsSentence, s.data(), s.size());
    processEvent(EventTick);
    EXPECT_EQ(device.gpsFix, 1);
    // 56 in the sentence plus one: the reading that failed before it left the last fix unset, so
    // the sentence's own time is used.
    EXPECT_EQ(device.detector.fix.clock.second, 57);
}

TEST_F(GpsLockTest, ALostFixRedrawsTheMapScreensAtOnce) {
    device.demoMode = 0;
    device.brightnessFactor = 1.0;
    initPalette();
    initDrawingState();
    struct Case {
        uint8_t mode;
        int32_t displayType;
        bool redrawn;
    };
    for (const Case c : {Case{1, 3, true}, Case{1, 0, false}, Case{3, 0, true}}) {
        device.ScreenGroup = 0;
        device.OperationMode = c.mode;
        device.ModeScreen = 3;
        device.displayType = c.displayType;
        // The round before lost the fix, so each round needs a new one to lose.
        device.gpsFix = 1;
        // A patch in colour 4 marks the screen. If its middle pixel at x 3, y 101 has another
        // colour afterwards, the screen was redrawn; a row of the plane has 240 pixels, hence 101
        // * 240 + 3.
        fillRect(2, 100, 4, 102, 4);
        processEvent(EventGpsRefresh);  // no sentence: the fix is lost, the event dropped
        EXPECT_EQ(device.gpsFix, 0);
        EXPECT_EQ(device.display.indexPlane[101 * 240 + 3] != 4, c.redrawn)
            << int(c.mode) << "/" << c.displayType;
    }
}

}  // namespace
