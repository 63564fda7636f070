#include "host/headless/script_target.h"

#include "host/headless/image_writer.h"
#include "host/key_table.h"
#include "runtime/display_state.h"

bool isInstantCommand(CommandKind kind) {
    return kind != CommandKind::Wait && kind != CommandKind::Serve;
}

bool runInstantCommand(const Command& command, ScriptTarget& target, std::string& error) {
    switch (command.kind) {
        case CommandKind::Key:
            target.pressKey(command.key);
            return true;
        case CommandKind::Click: {
            // Off the keys a click does nothing.
            const int key = keyAtPoint(command.x, command.y);
            if (key >= 0) target.pressKey(static_cast<KeyCode>(key));
            return true;
        }
        case CommandKind::Shot: {
            ImageFormat format = ImageFormat::Png;
            imageFormatForPath(command.path, format);  // the parser accepted the ending
            if (!writeImage(command.path, format, target.shownFrame(), kScreenWidth,
                            kScreenHeight, error)) {
                return false;
            }
            target.shotWritten(command.path);
            return true;
        }
        case CommandKind::Battery:
            target.controls().setBattery(command.percent);
            return true;
        case CommandKind::BatteryRunDown:
            target.controls().runDownBattery();
            return true;
        case CommandKind::Network:
            // While the instrument is off the condition has nothing to reach, as a key has not.
            target.controls().setNetwork(command.condition);
            return true;
        case CommandKind::Clock:
            target.controls().setClock(command.utcSeconds);
            return true;
        case CommandKind::Wait:
        case CommandKind::Serve:
            break;
    }
    error = "a command that takes time runs in a script only";
    return false;
}
