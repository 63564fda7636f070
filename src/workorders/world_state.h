// The demonstration world: route, receiver data the simulation writes, the server's leaks.
#pragma once

#include <cstdint>

#include "storage/file_state.h"
#include "workorders/leak_record.h"

struct WorldState {
    // Wireless signal bars of the connection, 0..5.
    uint8_t signalBars;

    // The leak worked on in the detector (leakId -1: none) and the work order being closed
    // there (index into workOrderList, -1: none).
    LeakRecord currentLeak;
    int32_t currentWorkOrder;

    // Work orders already reported from the detector.
    int32_t sentCount;
    LeakRecord sentLeakList[kMaxWorkOrders];

    // Records as received from the server, before they become the work-order list.
    int32_t downloadCount;
    LeakRecord downloadBuffer[kMaxWorkOrders];
};
