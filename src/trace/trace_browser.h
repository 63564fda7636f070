// The Trace group: folder list, file list and trace viewer keys.
#pragma once

#include "runtime/key_codes.h"

// Shows listed trace `index`: the file it stands for, under a bar with its listed name.
void showTrace(int32_t index);

HandlerResult traceMenuKeys(KeyCode code);
HandlerResult traceListKeys(KeyCode code);
HandlerResult traceViewKeys(KeyCode code);
