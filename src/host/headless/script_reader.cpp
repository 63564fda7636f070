/*
 * Counts a script's lines and checks each by parsing its commands without running them.
 */
#include "host/headless/script_reader.h"

bool ScriptReader::next(std::string_view& line, std::string& error) {
    error.clear();
    const bool more = lines_.next(line, error);
    // A failed read still counts, so lineNumber() names the faulty line.
    if (!more && error.empty()) return false;
    ++number_;
    if (!more) return false;
    const auto check = [](const Command&, std::string&) { return true; };
    if (!forEachScriptCommand(line, check, error, rules_)) return false;
    if (number_ == 1 && parseRecordingHeader(line, header_)) {
        rules_.recording = true;
    }
    return true;
}
