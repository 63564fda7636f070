// The settings file: read over the record, repaired as at start-up, then used for a trace
// name. A repaired record must come back unchanged through its own file.
#include <cstring>

#include "fuzz_instrument.h"
#include "runtime/device_state.h"
#include "runtime/settings_block.h"
#include "storage/settings_check.h"
#include "storage/settings_file.h"
#include "storage/trace_name.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prepareInstrument();
    putStoreFile(kSettingsPath, data, size);
    readSettings();
    checkSettings();
    char name[96];
    traceName("trace/Leakage detector/", ".bmp", name, sizeof name);

    uint8_t repaired[kSettingsSize];
    encodeSettings(device.settings, repaired);
    require(writeSettings() == 1, "the settings file is written");
    require(readSettings() == 1, "the settings file is read back");
    uint8_t reread[kSettingsSize];
    encodeSettings(device.settings, reread);
    require(std::memcmp(repaired, reread, kSettingsSize) == 0, "settings survive their file");
    return 0;
}
