// The connection profile being added or edited: a GSM or a WiFi profile, by the module.
#pragma once

#include "runtime/key_codes.h"

void drawGsmProfilePage();
void drawWifiProfilePage();
// The page of the instrument's module (commModule 0 GSM, 1 WiFi).
void drawProfilePage();
HandlerResult profileKeys(KeyCode code);
