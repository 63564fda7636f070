// NMEA sentences of the two GPS modules the instrument takes: the Furuno module writes one
// RMC sentence, the Connor module a GLL sentence followed by an RMC sentence. Fields stand
// at fixed positions; digits are taken as they come, unchecked, as the modules guarantee them.
#include "detector/gps_reader.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "map/map.h"
#include "runtime/device_state.h"

namespace {

constexpr uint8_t kNoFixHour = 255;
constexpr int8_t kLteNone = -90;

// Where one dialect keeps its fields; the RMC date and mode are found by counting commas.
struct Coordinate {
    int32_t degrees;  // first degree digit
    int32_t degreeDigits;
    int32_t minutes;
    int32_t decimals;  // first decimal digit of the minutes
    int32_t decimalDigits;
    int32_t hemisphere;
};

struct SentenceValues {
    double latitude;
    double longitude;
    FixClock clock;  // date and the sentence's own time
};

const uint8_t* buffer() {
    return device.detector.gpsSentence;
}

int32_t digit(int32_t at) {
    return buffer()[at] - 48;
}
int32_t twoDigits(int32_t at) {
    return 10 * digit(at) + digit(at + 1);
}

bool startsWith(int32_t at, const char* text) {
    const auto n = static_cast<int32_t>(std::strlen(text));
    return at + n <= kGpsSentenceBytes && std::memcmp(buffer() + at, text, n) == 0;
}

bool isOneOf(int32_t at, char a, char b) {
    return buffer()[at] == a || buffer()[at] == b;
}

// Position of the n-th comma from `from` on, or -1 when the buffer ends first.
int32_t nthComma(int32_t from, int32_t n) {
    for (int32_t i = from; i < kGpsSentenceBytes; ++i) {
        if (buffer()[i] == ',' && --n == 0) return i;
    }
    return -1;
}

double degreesOf(const Coordinate& c) {
    int32_t whole = 0;
    for (int32_t i = 0; i < c.degreeDigits; ++i) whole = 10 * whole + digit(c.degrees + i);
    static const double kDecimalWeight[6] = {0.1, 0.01, 0.001, 0.0001, 0.00001, 0.000001};
    double minutes = twoDigits(c.minutes);
    for (int32_t i = 0; i < c.decimalDigits; ++i) {
        minutes += digit(c.decimals + i) * kDecimalWeight[i];
    }
    return whole + minutes * (1.0 / 60);
}

double signedDegrees(const Coordinate& c, char negative) {
    const double v = degreesOf(c);
    return buffer()[c.hemisphere] == negative ? -v : v;
}

void readTime(int32_t at, FixClock& clock) {
    clock.hour = static_cast<uint8_t>(twoDigits(at));
    clock.minute = static_cast<uint8_t>(twoDigits(at + 2));
    clock.second = static_cast<uint8_t>(twoDigits(at + 4));
}

void readDate(int32_t at, FixClock& clock) {
    clock.day = static_cast<uint8_t>(twoDigits(at));
    clock.month = static_cast<uint8_t>(twoDigits(at + 2));
    clock.year = static_cast<uint16_t>(2000 + twoDigits(at + 4));
}

constexpr Coordinate kFurunoLatitude{20, 2, 22, 25, 4, 30};
constexpr Coordinate kFurunoLongitude{32, 3, 35, 38, 4, 43};
constexpr Coordinate kConnorLatitude{7, 2, 9, 12, 6, 19};
constexpr Coordinate kConnorLongitude{21, 3, 24, 27, 6, 34};

bool readFuruno(SentenceValues& v) {
    if (!startsWith(0, "$GNRMC")) return false;
    if (!isOneOf(18, 'A', 'D')) return false;
    if (!isOneOf(kFurunoLatitude.hemisphere, 'N', 'S')) return false;
    if (!isOneOf(kFurunoLongitude.hemisphere, 'E', 'W')) return false;
    const int32_t comma = nthComma(61, 3);
    if (comma < 0 || comma + 1 > 122 || !isOneOf(comma + 1, 'A', 'D')) return false;
    v.latitude = signedDegrees(kFurunoLatitude, 'S');
    v.longitude = signedDegrees(kFurunoLongitude, 'W');
    readTime(7, v.clock);
    readDate(55, v.clock);
    return true;
}

bool readConnor(SentenceValues& v) {
    if (!startsWith(0, "$GPGLL")) return false;
    if (!isOneOf(kConnorLatitude.hemisphere, 'N', 'S')) return false;
    if (!isOneOf(kConnorLongitude.hemisphere, 'E', 'W')) return false;
    if (buffer()[47] != 'A' || buffer()[49] != 'A') return false;
    int32_t rmc = -1;
    for (int32_t i = 50; i < kGpsSentenceBytes; ++i) {
        if (buffer()[i] == '$') rmc = i;
    }
    if (rmc < 0 || !startsWith(rmc, "$GPRMC")) return false;
    const int32_t comma = nthComma(rmc, 9);
    if (comma < 0 || comma + 1 > 120) return false;
    v.latitude = signedDegrees(kConnorLatitude, 'S');
    v.longitude = signedDegrees(kConnorLongitude, 'W');
    readTime(36, v.clock);
    readDate(comma + 1, v.clock);
    return true;
}

// The fix clock starts from the first sentence's time and then counts one second per fix;
// the hour is not wrapped.
void advanceFixClock(const FixClock& sentence) {
    FixClock& last = device.detector.lastFix.clock;
    if (last.hour == kNoFixHour) {
        const uint8_t lte = last.lteLevel;
        last = sentence;
        last.lteLevel = lte;
    }
    if (last.second < 59) {
        ++last.second;
        return;
    }
    last.second = 0;
    if (last.minute < 59) {
        ++last.minute;
        return;
    }
    last.minute = 0;
    ++last.hour;
}

int8_t lteLevelByte() {
    const int32_t power = device.detector.lteReceiverPower;
    if (power == 0 || device.settings.lteLevel != 1) return kLteNone;
    const double v =
        std::trunc(20 * std::log10(device.settings.calibrationN[2]) + 10 * std::log10(power) - 111);
    // A negative power or a bad calibration gives no level rather than a wrapped byte.
    if (!(v >= kLteNone)) return kLteNone;
    return v > 127 ? int8_t{127} : static_cast<int8_t>(v);
}

// Degrees x 10^6, truncated. Digits are not checked, so a garbled field can give far more
// than 180 degrees: such a value stops at the ends of the 32-bit range instead of wrapping.
int32_t microDegrees(double degrees) {
    const double v = std::trunc(degrees * 1e6);
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}

}  // namespace

int32_t readGpsSentence() {
    SentenceValues v{};
    const bool valid = device.settings.gpsModule == 0 ? readFuruno(v) : readConnor(v);
    if (!valid) return -1;
    advanceFixClock(v.clock);
    GpsFix& fix = device.detector.fix;
    const FixClock& last = device.detector.lastFix.clock;
    fix.clock.year = v.clock.year;
    fix.clock.month = v.clock.month;
    fix.clock.day = v.clock.day;
    fix.clock.hour = last.hour;
    fix.clock.minute = last.minute;
    fix.clock.second = last.second;
    const MapPoint at = mercatorProject(v.latitude, v.longitude);
    fix.x = at.x;
    fix.y = at.y;
    fix.latitude = microDegrees(v.latitude);
    fix.longitude = microDegrees(v.longitude);
    fix.clock.lteLevel = static_cast<uint8_t>(lteLevelByte());
    device.detector.lastFix = fix;
    return 1;
}
