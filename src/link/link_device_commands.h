// The commands that act on the instrument rather than on its files: reload (170) and the
// reference level (173). Each builds its reply in the reply buffer and returns non-zero when
// that reply is to be sent. Reloading re-reads the device files and redraws the current
// screen; both belong to the instrument, which hands the link that action before the link
// listens.
#pragma once

#include <cstdint>

void setLinkReload(void (*reload)());

int32_t reloadCommand();             // 170
int32_t setReferenceLevelCommand();  // 173
