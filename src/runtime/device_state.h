// The one record that holds the whole instrument state.
#pragma once

#include <cstdint>

#include "runtime/detector_state.h"
#include "runtime/display_state.h"
#include "runtime/file_state.h"
#include "runtime/link_service_state.h"
#include "runtime/map_state.h"
#include "runtime/scanner_state.h"
#include "runtime/settings_block.h"
#include "runtime/settings_state.h"
#include "runtime/work_order_state.h"
#include "runtime/world_state.h"

inline constexpr int kKeyRingSize = 10;

struct KeyRing {
    uint8_t codes[kKeyRingSize];
    int8_t writePos;  // -1: nothing written since the ring was emptied
    int8_t readPos;
};

struct DeviceState {
    // Shared screen-state fields.
    uint8_t batteryLevel;
    double brightnessFactor;
    SettingsBlock settings;
    uint8_t ScreenGroup;  // 0 Operation, 1 Trace, 2 Settings, 3 brightness page
    uint8_t fkeyMenuEnabled;
    uint8_t savedFkeyMenuEnabled;
    uint8_t demoMode;
    uint8_t dropDownOpen;
    uint8_t menuCursor;
    uint8_t OperationMode;  // 0 mode menu, 1 Leakage detector, 2 Spectrum scanner, 3 Work order
    uint8_t ModeScreen;
    int32_t displayType;
    uint8_t commModule;  // 0 GSM, 1 WiFi
    uint8_t shutdownPromptActive;
    uint8_t gpsFix;
    uint8_t traceFolder;  // 1 Leakage detector, 2 Spectrum scanner, 3 Work orders
    uint8_t settingsPage;
    uint8_t generalSubPage;
    uint8_t connectionsSubPage;
    uint8_t calibrationSubPage;
    uint8_t linkState;
    // Timer expiries that fell due while a PC was served, each timer once, in the order they
    // first fell due; delivered when the serving ends.
    uint8_t heldTimers[8];
    uint8_t heldTimerCount;
    // 1 from a power-on that shows the start-up screen until its second is up.
    uint8_t startupScreenShown;

    // Host fields.
    uint8_t deviceOn;

    KeyRing keyRing;
    DisplayState display;
    FileState files;
    MathTables tables;
    MapState map;
    DetectorState detector;
    ScannerState scanner;
    WorldState world;
    WorkOrderState workOrders;
    LinkServiceState link;
    SettingsPagesState settingsPages;
    char tracePath[64];  // folder being browsed in the Trace group
    // The frame the shut-down question covers, shown again when it is answered "No": the
    // question's own drawing state, since its notice covers the whole screen and what lay
    // under it is not drawn again (instrument/shutdown_question.cpp).
    uint32_t questionBackdrop[kScreenPixels];
    uint8_t questionBackdropIndex[kScreenPixels];
};

extern DeviceState device;

// Program start: the record zero-filled, the battery at 70, the key ring empty and the
// demonstration's generator at its seed. What the record holds open (the link's sockets and
// transfer file) is first let go through the release its owner registered.
void resetDeviceState();
// The owner of the record's open descriptors registers how to close them (one release).
void setDeviceRelease(void (*release)());
