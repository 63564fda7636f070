// The commands that act on the instrument rather than on its files: reload and the
// reference level. The scanner state and the single measurement are the scanner's own.
#include "link/link_transfer.h"
#include "runtime/device_state.h"
#include "runtime/dispatch.h"
#include "storage/settings_block.h"
#include "storage/startup_load.h"

int32_t reloadCommand() {
    reloadDeviceFiles();
    // A switched-off instrument re-reads its files but keeps its screen dark.
    if (device.deviceOn == 1) dispatchKey(EventRedraw);
    // The reply is the one built last, bytes and length unchanged.
    return 1;
}

int32_t setReferenceLevelCommand() {
    device.settings.scanRefLevel = heldRefLevel(device.link.receiveBuffer[0]);
    return 0;
}
