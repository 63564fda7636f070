// Bringing the instrument into its power-on state from its files.
#pragma once

#include "runtime/key_codes.h"

void startupLoad();
// Re-reads the settings and the connection lists after a PC changed them, then redraws.
HandlerResult reloadDeviceFiles();
// The map drawing's sine, square-root and arctangent tables.
void buildMathTables();
