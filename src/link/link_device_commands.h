// The reload command (170) re-reads the device files and redraws the current screen; both
// belong to the instrument, which hands the link that action before the link listens.
#pragma once

void setLinkReload(void (*reload)());
