#include "host/headless/script_runner.h"

#include <string_view>

#include "host/headless/image_writer.h"
#include "host/headless/script_reader.h"
#include "runtime/display_state.h"

bool ScriptRunner::run(const ScriptSource& source, std::string& error) {
    ScriptReader reader(source);
    while (true) {
        std::string_view line;
        std::string what;
        const bool read = reader.next(line, what);
        if (!read && what.empty()) return true;
        const int number = source.fileName.empty() ? ++inlineLines_ : reader.lineNumber();
        if (read && reader.lineNumber() == 1 && reader.isRecording() && headerCheck_) {
            headerCheck_(reader.header(), source);
        }
        if (!read || !runLine(line, reader.rules(), what)) {
            error = source.fileName.empty()
                        ? "line " + std::to_string(number) + ": " + what
                        : source.fileName + ":" + std::to_string(number) + ": " + what;
            return false;
        }
    }
}

bool ScriptRunner::runLine(std::string_view line, ScriptRules rules, std::string& error) {
    const auto execute = [this](const Command& command, std::string& what) {
        return runCommand(command, what);
    };
    return forEachScriptCommand(line, execute, error, rules);
}

bool ScriptRunner::runCommand(const Command& command, std::string& error) {
    switch (command.kind) {
        case CommandKind::Key:
            shell_.pressKey(command.key);
            return true;
        case CommandKind::Click:
            shell_.click(command.x, command.y);
            return true;
        case CommandKind::Wait:
            shell_.wait(command.ms);
            return true;
        case CommandKind::Serve:
            shell_.serve(command.ms);
            return true;
        case CommandKind::Shot: {
            ImageFormat format = ImageFormat::Png;
            imageFormatForPath(command.path, format);  // the parser accepted the ending
            return writeImage(command.path, format, shell_.shownFrame(), kScreenWidth,
                              kScreenHeight, error);
        }
        case CommandKind::Battery:
            shell_.controls().setBattery(command.percent);
            return true;
        case CommandKind::BatteryRunDown:
            shell_.controls().runDownBattery();
            return true;
        case CommandKind::Network:
            // While the instrument is off the condition has nothing to reach, as a key has not.
            shell_.controls().setNetwork(command.condition);
            return true;
        case CommandKind::Clock:
            shell_.controls().setClock(command.utcSeconds);
            return true;
    }
    error = "unknown command";
    return false;
}
