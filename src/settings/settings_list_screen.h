// The settings list, top-level screen of the Settings group.
#pragma once

void drawSettingsList();
