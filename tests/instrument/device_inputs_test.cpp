// The codes through which the network module reaches the instrument.
#include "instrument/device_inputs.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(DeviceInputsTest, TheNetworkModuleRaisesTheServersReportsAndTheConnectionsStepsOnly) {
    // 105 and 108..111 report on the server, 120..125 are the connection's steps; 104 ends
    // the download but belongs to the connection timers, as every other internal event does.
    const std::set<int> raised = {105, 108, 109, 110, 111, 120, 121, 122, 123, 124, 125};
    for (int code = 0; code <= 255; ++code) {
        EXPECT_EQ(isConnectionEvent(static_cast<KeyCode>(code)), raised.count(code) == 1)
            << "code " << code;
    }
}

}  // namespace
