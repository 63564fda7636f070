/*
 * Brings the state shared by the settings pages to its starting values and then loads the access
 * code. The connection edit flags have their own function, so they can be cleared without
 * disturbing the text entry or the code.
 */
#include "settings/settings_power_on.h"

#include "runtime/device_state.h"
#include "settings/access_code.h"
#include "settings/text_entry.h"

void settingsPowerOn() {
    SettingsPagesState& p = device.settingsPages;
    resetTextEntry();
    p.passwordState = 0;
    resetConnectionEdits();
    p.serverStep = 0;
    loadAccessCode();
}

void resetConnectionEdits() {
    device.settingsPages.deleteQuestion = 0;
    device.settingsPages.newRecord = 0;
}
