#include "settings/settings_power_on.h"

#include "runtime/device_state.h"
#include "settings/calibration_pages.h"
#include "settings/text_entry.h"

void settingsPowerOn() {
    SettingsPagesState& p = device.settingsPages;
    resetTextEntry();
    p.passwordState = 0;
    p.deleteQuestion = 0;
    p.newRecord = 0;
    p.serverStep = 0;
    loadAccessCode();
}
