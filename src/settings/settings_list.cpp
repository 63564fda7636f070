#include "settings/settings_list.h"

#include "display/widgets.h"
#include "menus/settings_list_screen.h"
#include "runtime/device_state.h"

HandlerResult settingsListKeys(KeyCode code) {
    // KeyOk opens the page of the selected item; the pages come with their own screens.
    if (code == KeyOk) return ResultNone;
    moveCursor(code, device.menuCursor, 6);
    drawSettingsList();
    return ResultNone;
}
