#include "host/headless/script_runner.h"

#include <string_view>

#include "host/headless/script_reader.h"
#include "host/headless/script_target.h"

bool ScriptRunner::run(const ScriptSource& source, std::string& error) {
    ScriptReader reader(source);
    while (true) {
        // A console that ended the instrument ends its scripts too.
        if (shell_.endRequested()) return true;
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
        // What follows a serve that a console ended is not run.
        return shell_.endRequested() || runCommand(command, what);
    };
    return forEachScriptCommand(line, execute, error, rules);
}

bool ScriptRunner::runCommand(const Command& command, std::string& error) {
    switch (command.kind) {
        case CommandKind::Wait:
            shell_.wait(command.ms);
            return true;
        case CommandKind::Serve:
            shell_.serve(command.ms);
            return true;
        default:
            return runInstantCommand(command, shell_, error);
    }
}
