// Work orders, server connection notices and the detector's map display.
#pragma once

#include <cstdint>

#include "runtime/file_state.h"

// One report entry as the server connection takes it.
struct ReportEntry {
    int32_t leakId;
    int8_t code;  // report code of the status: -1, 20, 10, 5, 2 or 1
    uint8_t comment;
};

// The same entry in the second, wider list.
struct ReportCode {
    int32_t leakId;
    int32_t code;
};

struct WorkOrderState {
    // Pending connection notices, redrawn over every detector measurement screen.
    uint8_t connectionNotice;  // 0 none, 1 looking for signal, 2 connect, 3 no response,
                               // 4 no data from server, 5 out of hub boundary
    uint8_t noWifiNotice;
    uint8_t lookingForSignal;  // the signal icon shows no bars while it is 1
    uint8_t serverNoResponse;
    uint8_t connectionErrorShown;

    // What the server offers at connection: four channel frequencies (kHz, 0 = none) and its
    // TV standard (0 NTSC, 1 PAL B/G, 2 PAL D/K).
    int32_t serverChannelFreq[4];
    uint8_t serverTvStandard;

    // Close-leak notices of the detector's map display.
    uint8_t reportQuestionOpen;
    uint8_t closeRefusalOpen;
    // The work order the map display is closing, kept from "1.Close leak" to the report: the
    // drive's current work order changes under the drop-downs and the question as the route
    // starts over. The leak number tells whether the record at the index is still that one.
    int32_t closingWorkOrder;  // index into workOrderList, -1 when none
    int32_t closingLeakId;
    // Set while the detector reports an isolator in walk mode; nothing in this system
    // connects one.
    uint8_t isolatorConnected;

    // The work-order screen.
    uint8_t workOrderListOpen;
    uint8_t selectedWorkOrder;
    uint8_t commentMode;
    uint8_t infoBoxOpen;

    // The report handed to the server connection.
    int32_t reportCount;
    ReportEntry report[kMaxWorkOrders];
    ReportCode reportCodes[kMaxWorkOrders];
};
