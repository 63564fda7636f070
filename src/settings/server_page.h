// The hub server being added or edited: its ID, then its address or host name.
#pragma once

#include "runtime/key_codes.h"

void drawServerPage();
HandlerResult serverKeys(KeyCode code);
