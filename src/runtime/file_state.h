// The lists the device files fill, and the buffers allocated once for the whole run.
#pragma once

#include <cstdint>

#include "runtime/display_state.h"
#include "runtime/leak_record.h"
#include "runtime/profile_record.h"

inline constexpr int kMaxChannels = 150;
inline constexpr int kMaxServers = 255;
inline constexpr int kMaxProfiles = 255;  // the list keeps one spare record beyond this
inline constexpr int kMaxWorkOrders = 256;
inline constexpr int kMaxComments = 32;
inline constexpr int kMaxDirEntries = 255;
inline constexpr int kDirNameSize = 32;
inline constexpr int kDirFileNameSize = 256;  // the longest file name the host allows, and a NUL

struct FileState {
    // Channel plan of the selected TV standard.
    int32_t channelCount;
    char channelName[kMaxChannels][16];
    int32_t channelFreq[kMaxChannels];  // kHz, whole MHz
    uint8_t firstIndex200;
    uint8_t firstIndex650;

    // Hub servers.
    int32_t serverCount;
    char serverName[kMaxServers][16];
    uint8_t serverAddress[kMaxServers][4];
    char serverAddressText[kMaxServers][16];
    char serverHostName[kMaxServers][64];

    // Connection profiles of the module chosen at power-on.
    const char* profilePath;
    int32_t profileCount;
    ProfileRecord profileList[kMaxProfiles + 1];

    // Work orders and their comment texts.
    int32_t workOrderCount;
    LeakRecord workOrderList[kMaxWorkOrders];
    int32_t commentCount;
    char commentList[kMaxComments][32];

    // Entry counts of the connection page's drop-downs: [0] profiles, [1] servers.
    uint8_t itemCounts[4];
    // Entry counts of the scanner menu's items; items 1, 2 and 4 hold channelCount.
    int32_t scanMenuItemCounts[6];

    // Shared directory listing and the installed maps. The listing shows names cut to
    // kDirNameSize - 1 bytes; dirFileNames keeps the whole name each entry stands for.
    int32_t dirCount;
    char dirList[kMaxDirEntries][kDirNameSize];
    char dirFileNames[kMaxDirEntries][kDirFileNameSize];
    int32_t mapCount;
    char mapNames[kMaxDirEntries][kDirNameSize];

    // Start-up image: 5-bit red, green, blue per pixel, entry x * 320 + y (y upwards).
    uint8_t startupImage[kScreenPixels][3];

    // Text buffers other subsystems fill (the PC link keeps its own buffers).
    char workOrderItemText[kMaxWorkOrders][32];
    char levelText[kMaxChannels][16];
};

// Tables precomputed at power-on for the map drawing.
struct MathTables {
    float sineTable[901];          // sin in 0.1 degree steps
    float sqrtTable[70000];        // sqrt(i)
    int32_t atanTable[201 * 201];  // entry x * 201 + y: atan2(y, x) in 0.1 degree
};
