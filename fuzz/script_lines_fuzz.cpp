// Lines of a headless script: the input is one line as a script file hands it over. Whatever
// it holds, the line reads as commands or as one fault; a line with a control character is
// always a fault, and a line that reads at all reads the same each time. Read as a
// recording's, its shots stay inside the working directory; and the fault, as a message
// shows it, holds no byte a terminal would act on.
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_instrument.h"
#include "host/headless/script.h"
#include "host/printable_text.h"

namespace {

bool holdsControlCharacter(std::string_view line) {
    for (size_t i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        const bool endOfCrlf = c == '\r' && i + 1 == line.size();
        if ((c < 0x20 && c != '\t' && !endOfCrlf) || c == 0x7F) return true;
    }
    return false;
}

bool leavesTheWorkingDirectory(const std::string& path) {
    if (path.empty() || path[0] == '/') return true;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (path.compare(start, slash - start, "..") == 0) return true;
        start = slash + 1;
    }
    return false;
}

// No byte a terminal takes for a control: C0, DEL, or C1 as UTF-8 spells it.
bool safeOnATerminal(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) return false;
        if (c == 0xC2 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9F) return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    if (line.find('\n') != std::string_view::npos) return 0;  // a line ends at its newline
    std::vector<Command> commands;
    std::string error;
    const bool read = parseScriptLine(line, commands, error);
    require(read || !error.empty(), "a fault says what is wrong");
    require(safeOnATerminal(printableText(error)), "a message shows no control byte");
    std::vector<Command> recorded;
    std::string recordedError;
    if (parseScriptLine(line, recorded, recordedError, ScriptRules{true})) {
        for (const Command& c : recorded) {
            require(c.kind != CommandKind::Shot || !leavesTheWorkingDirectory(c.path),
                    "a recording's shot stays inside the working directory");
        }
    }
    require(!read || !holdsControlCharacter(line), "a control character makes the line faulty");
    if (!read) return 0;
    std::vector<Command> again;
    require(parseScriptLine(line, again, error) && again.size() == commands.size(),
            "a line reads the same each time");
    for (const Command& c : commands) {
        if (c.kind == CommandKind::Shot) {
            require(std::memchr(c.path.data(), 0, c.path.size()) == nullptr,
                    "a shot path holds no NUL");
        }
    }
    return 0;
}
