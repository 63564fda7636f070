
#include "storage/settings_file.h"

#include <cstring>
#include <vector>

#include "runtime/device_state.h"
#include "runtime/screen_states.h"
#include "runtime/settings_block.h"
#include "storage/file_io.h"

int32_t readSettings() {
    std::vector<uint8_t> bytes;
    if (!readFileWhole(kSettingsPath, bytes, kSettingsSize)) return 0;
    // A short file replaces only the start of the record: lay what was read over the
    // record's current bytes and decode the whole.
    uint8_t image[kSettingsSize];
    encodeSettings(device.settings, image);
    if (!bytes.empty()) std::memcpy(image, bytes.data(), bytes.size());
    decodeSettings(image, device.settings);
    // The scanner has four reference levels; a higher index would give a scale, a label and
    // levels that disagree, also after a reload that checks nothing else.
    device.settings.scanRefLevel = heldRefLevel(device.settings.scanRefLevel);
    // An offset of a day or more would put the clock's hour and the trace names' outside the
    // day, whichever way the settings are taken in.
    device.settings.clockOffsetHours = heldClockOffset(device.settings.clockOffsetHours);
    return 1;
}

int32_t writeSettings() {
    // While the detector settings page is open AERO's Pilot/QAM is held as 2, its place in the
    // page's list; the file keeps the stored 3, which the next power-on would otherwise read as
    // an AERO OFDM and turn into QAM.
    SettingsBlock stored = device.settings;
    if (device.ScreenGroup == GroupSettings && device.settingsPage == PageDetector &&
        stored.bandMode[0] == 2) {
        stored.bandMode[0] = 3;
    }
    uint8_t image[kSettingsSize];
    encodeSettings(stored, image);
    return writeFileWhole(kSettingsPath, image, kSettingsSize) ? 1 : 0;
}
