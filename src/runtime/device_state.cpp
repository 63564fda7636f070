#include "runtime/device_state.h"

#include <cstring>
#include <type_traits>

#include "link/link_socket.h"
#include "workorders/demo_random.h"

static_assert(std::is_trivially_copyable_v<DeviceState>, "the record is plain data");

DeviceState device;

void resetDeviceState() {
    // The record holds the link's descriptors: they are closed, not forgotten.
    stopLink();
    std::memset(&device, 0, sizeof device);
    device.batteryLevel = 70;
    device.keyRing.writePos = -1;
    device.keyRing.readPos = -1;
    seedDemoRandom();
}

namespace {

// The record is zero before any dynamic initialiser runs; this gives it its
// program-start values before main.
const bool programStartValues = (resetDeviceState(), true);

}  // namespace
