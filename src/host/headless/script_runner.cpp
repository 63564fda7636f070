#include "host/headless/script_runner.h"

#include <string_view>
#include <vector>

#include "display/display_state.h"
#include "host/headless/image_writer.h"

bool ScriptRunner::run(const ScriptSource& source, std::string& error) {
    std::string_view rest = source.text;
    int fileLines = 0;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        const int number = source.fileName.empty() ? ++inlineLines_ : ++fileLines;

        std::vector<Command> commands;
        std::string what;
        bool ok = parseScriptLine(line, commands, what);
        for (size_t i = 0; ok && i < commands.size(); ++i) ok = runCommand(commands[i], what);
        if (!ok) {
            error = source.fileName.empty()
                        ? "line " + std::to_string(number) + ": " + what
                        : source.fileName + ":" + std::to_string(number) + ": " + what;
            return false;
        }
    }
    return true;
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
    }
    error = "unknown command";
    return false;
}
