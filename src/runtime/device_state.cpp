#include "runtime/device_state.h"

#include <cstring>
#include <type_traits>

static_assert(std::is_trivially_copyable_v<DeviceState>, "the record is plain data");

DeviceState device;

namespace {

void (*recordRelease)() = nullptr;

// The values of a zero-filled record that are not zero.
void setStartValues() {
    device.batteryLevel = 70;
    device.keyRing.writePos = -1;
    device.keyRing.readPos = -1;
    // The demonstration's generator gets its fixed seed; nothing reseeds it afterwards.
    device.world.randomState = kDemoRandomSeed;
}

}  // namespace

void setDeviceRelease(void (*release)()) {
    recordRelease = release;
}

void resetDeviceState() {
    // The record holds the link's descriptors: they are closed, not forgotten.
    if (recordRelease != nullptr) recordRelease();
    std::memset(&device, 0, sizeof device);
    setStartValues();
}

namespace {

// The record is zero before any dynamic initialiser runs and holds nothing to release: this
// gives it its program-start values before main, without writing its megabytes of zeros
// again (which would make the program take every page of it at start).
const bool programStartValues = (setStartValues(), true);

}  // namespace
