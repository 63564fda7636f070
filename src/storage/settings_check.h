// The start-up repairs of the settings record, against the channel plan just loaded.
#pragma once

// The two runs around the profile list: steps 1..4, then 6..17.
void checkSettingsBands();
void checkSettingsRest();
// Both runs in order (for a caller that has no profile list to read in between).
void checkSettings();
