// Lines of a headless script: the input is one line as a script file hands it over. Whatever
// it holds, the line reads as commands or as one fault; a line with a control character is
// always a fault, and a line that reads at all reads the same each time.
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_instrument.h"
#include "host/headless/script.h"

namespace {

bool holdsControlCharacter(std::string_view line) {
    for (size_t i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        const bool endOfCrlf = c == '\r' && i + 1 == line.size();
        if ((c < 0x20 && c != '\t' && !endOfCrlf) || c == 0x7F) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    if (line.find('\n') != std::string_view::npos) return 0;  // a line ends at its newline
    std::vector<Command> commands;
    std::string error;
    const bool read = parseScriptLine(line, commands, error);
    require(read || !error.empty(), "a fault says what is wrong");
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
