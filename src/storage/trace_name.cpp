// Trace file names: numbered and time-stamped when saved, newest first when listed.
#include "storage/trace_name.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "runtime/device_state.h"
#include "runtime/platform.h"

bool traceName(const char* folder, const char* ending, char* out, size_t size) {
    UtcTime t = platform().utcNow();
    int32_t n = device.settings.traceCounter;
    // The number is used up even when the name cannot be built or written.
    device.settings.traceCounter = static_cast<int32_t>(static_cast<uint32_t>(n) + 1u);
    // The offset moves the hour by one day at most, as on the clock display: 24 is added
    // or subtracted once, and the date stays as the clock gives it.
    int32_t hour = t.hour + device.settings.clockOffsetHours;
    if (hour < 0) {
        hour += 24;
    } else if (hour > 23) {
        hour -= 24;
    }
    if (!out || size == 0) return false;
    int written =
        std::snprintf(out, size, "%s%d. %02d.%02d.%d %02d-%02d-%02d%s", folder ? folder : "", n,
                      t.month, t.day, t.year, hour, t.minute, t.second, ending ? ending : "");
    return written >= 0 && static_cast<size_t>(written) < size;
}

namespace {

// The number before the first '.', read as atoi reads it: blanks, a sign, the leading digits.
int32_t traceNumber(const char* name) {
    size_t length = strnlen(name, kDirNameSize);
    const char* dot = static_cast<const char*>(std::memchr(name, '.', length));
    size_t end = dot ? static_cast<size_t>(dot - name) : length;
    size_t i = 0;
    while (i < end && (name[i] == ' ' || (name[i] >= '\t' && name[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < end && (name[i] == '+' || name[i] == '-')) negative = name[i++] == '-';
    int64_t value = 0;
    for (; i < end && name[i] >= '0' && name[i] <= '9'; ++i) {
        if (value <= INT32_MAX) value = value * 10 + (name[i] - '0');
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

}  // namespace

void sortTraceNames(int32_t count) {
    if (count < 0) count = 0;
    if (count > kMaxDirEntries) count = kMaxDirEntries;
    FileState& f = device.files;
    int32_t numbers[kMaxDirEntries];
    for (int32_t i = 0; i < count; ++i) numbers[i] = traceNumber(f.dirList[i]);
    for (int32_t i = 0; i + 1 < count; ++i) {
        int32_t best = i;
        for (int32_t j = i + 1; j < count; ++j) {
            if (numbers[j] > numbers[best]) best = j;  // the first of equal largest stays
        }
        if (best == i) continue;
        std::swap(f.dirList[i], f.dirList[best]);
        std::swap(f.dirFileNames[i], f.dirFileNames[best]);
        int32_t number = numbers[i];
        numbers[i] = numbers[best];
        numbers[best] = number;
    }
}
