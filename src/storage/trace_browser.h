// The Trace group: folder list, file list and trace viewer keys.
#pragma once

#include "runtime/key_codes.h"

// The trace folder of traceFolder 1..3 ("trace/Leakage detector/" ...), or "" for others.
const char* traceFolderPath(uint8_t folder);
void showTrace(const char* name);

HandlerResult traceMenuKeys(KeyCode code);
HandlerResult traceListKeys(KeyCode code);
HandlerResult traceViewKeys(KeyCode code);
