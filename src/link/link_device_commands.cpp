// The commands that act on the instrument rather than on its files: reload and the
// reference level. The scanner state and the single measurement are the scanner's own.

#include "link/link_device_commands.h"

#include "runtime/device_state.h"
#include "runtime/settings_block.h"

namespace {

void (*reloadAction)() = nullptr;

}  // namespace

void setLinkReload(void (*reload)()) {
    reloadAction = reload;
}

int32_t reloadCommand() {
    if (reloadAction != nullptr) reloadAction();
    // The reply is the one built last, bytes and length unchanged.
    return 1;
}

int32_t setReferenceLevelCommand() {
    device.settings.scanRefLevel = heldRefLevel(device.link.receiveBuffer[0]);
    return 0;
}
