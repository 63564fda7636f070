#include "runtime/device_state.h"

#include <cstring>
#include <type_traits>

static_assert(std::is_trivially_copyable_v<DeviceState>, "the record is plain data");

DeviceState device;

namespace {

void (*recordRelease)() = nullptr;

}  // namespace

void setDeviceRelease(void (*release)()) {
    recordRelease = release;
}

void resetDeviceState() {
    // The record holds the link's descriptors: they are closed, not forgotten.
    if (recordRelease != nullptr) recordRelease();
    std::memset(&device, 0, sizeof device);
    device.batteryLevel = 70;
    device.keyRing.writePos = -1;
    device.keyRing.readPos = -1;
    // The demonstration's generator gets its fixed seed; nothing reseeds it afterwards.
    device.world.randomState = kDemoRandomSeed;
}

namespace {

// The record is zero before any dynamic initialiser runs; this gives it its
// program-start values before main.
const bool programStartValues = (resetDeviceState(), true);

}  // namespace
