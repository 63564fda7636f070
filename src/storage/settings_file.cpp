#include "storage/settings_file.h"

#include <cstring>
#include <vector>

#include "runtime/device_state.h"
#include "storage/file_io.h"
#include "storage/settings_block.h"

int32_t readSettings() {
    std::vector<uint8_t> bytes;
    if (!readFileWhole(kSettingsPath, bytes, kSettingsSize)) return 0;
    // A short file replaces only the start of the record: lay what was read over the
    // record's current bytes and decode the whole.
    uint8_t image[kSettingsSize];
    encodeSettings(device.settings, image);
    if (!bytes.empty()) std::memcpy(image, bytes.data(), bytes.size());
    decodeSettings(image, device.settings);
    return 1;
}

int32_t writeSettings() {
    uint8_t image[kSettingsSize];
    encodeSettings(device.settings, image);
    return writeFileWhole(kSettingsPath, image, kSettingsSize) ? 1 : 0;
}
