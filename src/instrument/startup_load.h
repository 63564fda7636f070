// Bringing the instrument into its power-on state from its files.
#pragma once

#include "runtime/key_codes.h"

void startupLoad();
// Re-reads the settings and the connection lists after a PC changed them; result 31. The
// caller has the current screen drawn again with the new values.
HandlerResult reloadDeviceFiles();
// The map drawing's sine, square-root and arctangent tables.
void buildMathTables();
