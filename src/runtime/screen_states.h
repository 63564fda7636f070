// The values of the screen-state fields that choose the current screen's handler, numbered
// as the documents number them.
#pragma once

#include <cstdint>

// ScreenGroup: the four top-level groups, reached with KeyF1..KeyF4.
enum : uint8_t {
    GroupOperation = 0,
    GroupTrace = 1,
    GroupSettings = 2,
    GroupBrightness = 3,
};

// OperationMode: the mode menu and the three modes, numbered as the menu lists them.
enum : uint8_t {
    ModeMenu = 0,
    ModeDetector = 1,
    ModeScanner = 2,
    ModeWorkOrders = 3,
};

// ModeScreen within a mode. Not every mode has every screen: the scanner knows 0 and 3,
// the work orders 0, 2 and 3.
enum : uint8_t {
    ScreenStart = 0,       // the detector's server question, the scanner's start screen, the
                           // work orders' download question
    ScreenGpsWait = 1,     // the detector's "Waiting" / "GPS lock"
    ScreenConnecting = 2,  // connecting to the wireless network and the server
    ScreenMeasuring = 3,   // the measurement screens, the scanner's views, the work-order map
};

// displayType: the detector's four measurement screens while it measures.
enum : uint8_t {
    DisplayLevel = 0,   // the Level screen
    DisplaySignal = 1,  // the Signal screen
    DisplayGraph = 2,   // the Graph screen
    DisplayMap = 3,     // the Map display
};

// scanView: the scanner's two views of its measurement screen.
enum : uint8_t {
    ViewGraph = 0,
    ViewList = 1,
};

// ModeScreen within the Trace group.
enum : uint8_t {
    TraceMenuScreen = 0,  // the three folders
    TraceListScreen = 1,  // the files of traceFolder
    TraceViewScreen = 2,  // one trace shown
};

// settingsPage: the settings list and the pages of its items 1..6.
enum : uint8_t {
    PageSettingsList = 0,
    PageGeneral = 1,
    PageConnections = 2,
    PageDetector = 3,
    PageMeasurement = 4,
    PageCalibration = 5,
    PageInfo = 6,
};

// The sub-pages of the settings pages that have them: generalSubPage, connectionsSubPage and
// calibrationSubPage.
enum : uint8_t {
    SubPageGeneral = 0,
    SubPageSound = 1,
    SubPageAbout = 2,
};
enum : uint8_t {
    SubPageConnections = 0,
    SubPageProfiles = 1,
    SubPageServers = 2,
};
enum : uint8_t {
    SubPageCalibration = 0,
    SubPageAutoCalibration = 1,
    SubPageManualCalibration = 2,
};
