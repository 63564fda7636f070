/*
 * Turns the text of script lines into Command values, in stages: the bytes of the whole line are
 * checked, one command's words are cut off it, and those words are checked by command name and
 * stored. A shared position in the line carries the work from one command to the next. Each
 * command reaches the callback before the following one is read, so a fault late in a line shows
 * up after the earlier commands were handed out. Faults travel up as false plus a text.
 */
#include "host/headless/script.h"

#include <algorithm>
#include <cstdio>

#include "host/controls.h"
#include "host/headless/image_writer.h"
#include "host/utc_clock.h"

namespace {

constexpr int64_t kLargestNumber = 2147483647;

using Words = std::vector<std::string>;

// The carriage return is the one of a CRLF ending; checkLineBytes refuses it elsewhere before
// words are split.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Bytes no script line holds: a NUL would cut a path short of the ending that was checked,
// so a line with any control character but tab (or the carriage return of a CRLF ending)
// is refused before any of it runs.
bool checkLineBytes(std::string_view line, std::string& error) {
    for (size_t i = 0; i < line.size(); ++i) {
        // Where char is signed, the bytes of UTF-8 letters would be negative and fall under 0x20
        // below.
        const auto c = static_cast<unsigned char>(line[i]);
        if (c == '\t' || (c == '\r' && i + 1 == line.size())) continue;
        if (c < 0x20 || c == 0x7F) {
            char what[64];
            // The column counts bytes from 1, so a two-byte letter before the fault moves it by
            // two.
            std::snprintf(what, sizeof what, "control character 0x%02X at column %zu", c, i + 1);
            error = what;
            return false;
        }
    }
    return true;
}

// Reads the words of the command at `pos` and moves `pos` past it. Outside quotes a blank
// ends a word, ";" ends the command and "#" at the start of a word ends the line.
bool splitCommand(std::string_view line, size_t& pos, Words& words, std::string& error) {
    words.clear();
    std::string word;
    // Kept apart from word being empty, so that "" still gives a word, an empty one. Quotes may
    // also sit inside a word: a"b c"d is the single word ab cd.
    bool inWord = false;
    bool quoted = false;
    auto endWord = [&] {
        if (inWord) words.push_back(word);
        word.clear();
        inWord = false;
    };
    while (pos < line.size()) {
        const char c = line[pos++];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else {
                word += c;
            }
        } else if (c == '"') {
            quoted = true;
            inWord = true;
        } else if (isBlank(c)) {
            endWord();
        } else if (c == ';') {
            // The position is already past the ";", so the next call starts with the next command:
            // "key KeyOk; wait 5" stops at 10, before " wait 5".
            break;
        } else if (c == '#' && !inWord) {
            // Moving to the end also stops the callers' loops. Inside a word, as in a#b, the
            // character is kept.
            pos = line.size();
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted) {
        error = "unterminated quote";
        return false;
    }
    endWord();
    return true;
}

// Takes plain digits only: "+5", "-" and the empty word are malformed, while "-5" and even "-0"
// are reported as negative.
bool parseNumber(const std::string& text, int64_t& value, std::string& error) {
    const bool negative = !text.empty() && text[0] == '-';
    const std::string digits = negative ? text.substr(1) : text;
    bool allDigits = !digits.empty();
    for (char c : digits) allDigits = allDigits && c >= '0' && c <= '9';
    if (!allDigits) {
        error = "malformed number '" + text + "'";
        return false;
    }
    if (negative) {
        error = "negative number '" + text + "'";
        return false;
    }
    value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        // Checked after every digit, so the value before a multiplication is at most 2147483647
        // and the result, at most 21474836479, fits in 64 bits.
        if (value > kLargestNumber) {
            error = "number too large '" + text + "' (at most 2147483647)";
            return false;
        }
    }
    return true;
}

// Needs at least the command's name in the words; with none, the subtraction would wrap around.
bool checkArguments(const Words& words, size_t wanted, std::string& error) {
    const size_t given = words.size() - 1;
    if (given == wanted) return true;
    error = "'" + words[0] + "' takes " + std::to_string(wanted) +
            (wanted == 1 ? " argument" : " arguments") + ", got " + std::to_string(given);
    return false;
}

// A path that stays inside the working directory: relative, and no part of it "..".
bool staysInside(const std::string& path) {
    if (path.empty() || path[0] == '/') return false;
    size_t start = 0;
    // The last part has no slash after it, so its end is clipped to the path's length and start
    // then passes that length, ending the loop. "a/../b.png" is refused at its second part;
    // "a..b.png" passes, as only a whole part counts.
    while (start <= path.size()) {
        const size_t slash = std::min(path.find('/', start), path.size());
        if (path.compare(start, slash - start, "..") == 0) return false;
        start = slash + 1;
    }
    return true;
}

// Expects at least one word. On a fault the command may be partly filled, so it is usable only
// after true.
bool parseCommand(const Words& words, Command& command, std::string& error, ScriptRules rules) {
    const std::string& name = words[0];
    if (name == "key") {
        if (!checkArguments(words, 1, error)) return false;
        const int code = keyFromName(words[1].c_str());
        if (code < 0) {
            error = "unknown key '" + words[1] + "'";
            return false;
        }
        command.kind = CommandKind::Key;
        command.key = static_cast<KeyCode>(code);
        return true;
    }
    if (name == "click") {
        if (!checkArguments(words, 2, error)) return false;
        int64_t x, y;
        // Both numbers are within 0..2147483647 here, so the casts below lose nothing. Whether the
        // point lies in the window is not checked.
        if (!parseNumber(words[1], x, error) || !parseNumber(words[2], y, error)) return false;
        command.kind = CommandKind::Click;
        command.x = static_cast<int32_t>(x);
        command.y = static_cast<int32_t>(y);
        return true;
    }
    if (name == "wait" || name == "serve") {
        if (!checkArguments(words, 1, error)) return false;
        if (!parseNumber(words[1], command.ms, error)) return false;
        command.kind = name == "wait" ? CommandKind::Wait : CommandKind::Serve;
        return true;
    }
    if (name == "shot") {
        if (!checkArguments(words, 1, error)) return false;
        ImageFormat format;
        // Only the ending is tested here; the format found is dropped and the command carries just
        // the path.
        if (!imageFormatForPath(words[1], format)) {
            error = "shot path must end in \".png\" or \".ppm\": '" + words[1] + "'";
            return false;
        }
        if (rules.recording && !staysInside(words[1])) {
            error = "a recording's shot stays inside the working directory (a relative path "
                    "without \"..\"): '" + words[1] + "'";
            return false;
        }
        command.kind = CommandKind::Shot;
        command.path = words[1];
        return true;
    }
    if (name == "battery") {
        if (!checkArguments(words, 1, error)) return false;
        // Tested first, since this word is no percentage and has a command kind of its own.
        if (words[1] == kRunDownWord) {
            command.kind = CommandKind::BatteryRunDown;
            return true;
        }
        if (!parseBatteryPercent(words[1], command.percent)) {
            error = "bad battery level '" + words[1] + "' (want 0..100 or " + kRunDownWord + ")";
            return false;
        }
        command.kind = CommandKind::Battery;
        return true;
    }
    if (name == "network") {
        if (!checkArguments(words, 1, error)) return false;
        command.condition = networkConditionNamed(words[1]);
        if (command.condition < 0) {
            error = "unknown network condition '" + words[1] + "' (lumetra-headless --help "
                    "lists them)";
            return false;
        }
        command.kind = CommandKind::Network;
        return true;
    }
    if (name == "clock") {
        if (!checkArguments(words, 1, error)) return false;
        if (!parseUtcTimestamp(words[1].c_str(), command.utcSeconds)) {
            error = "bad clock '" + words[1] +
                    "' (want YYYY-MM-DDTHH:MM:SSZ, a real UTC date from 1970)";
            return false;
        }
        command.kind = CommandKind::Clock;
        return true;
    }
    error = "unknown command '" + name + "'";
    return false;
}

}  // namespace

bool forEachScriptCommand(std::string_view line,
                          const std::function<bool(const Command&, std::string&)>& action,
                          std::string& error, ScriptRules rules) {
    if (!checkLineBytes(line, error)) return false;
    size_t pos = 0;
    Words words;
    while (pos < line.size()) {
        if (!splitCommand(line, pos, words, error)) return false;
        // Happens for blank lines, comments and stray ";", and keeps parseCommand from getting no
        // words.
        if (words.empty()) continue;
        // A fresh one each time, so no field of the previous command is left in this one.
        Command command;
        if (!parseCommand(words, command, error, rules) || !action(command, error)) return false;
    }
    return true;
}

bool firstCommandWords(std::string_view line, std::vector<std::string>& words, bool& more,
                       std::string& error) {
    words.clear();
    if (!checkLineBytes(line, error)) return false;
    size_t pos = 0;
    // Skips empty commands in front, so ";; key KeyOk" still gives key and KeyOk.
    while (pos < line.size() && words.empty()) {
        if (!splitCommand(line, pos, words, error)) return false;
    }
    Words after;
    more = false;
    // The rest has to be split to tell a command from a leftover: after "key KeyOk; # done" only a
    // comment remains and more stays false.
    while (pos < line.size() && !more) {
        if (!splitCommand(line, pos, after, error)) return false;
        more = !after.empty();
    }
    return true;
}

bool parseScriptLine(std::string_view line, std::vector<Command>& commands, std::string& error,
                     ScriptRules rules) {
    commands.clear();
    return forEachScriptCommand(
        line,
        [&commands](const Command& command, std::string&) {
            // Commands read before a fault stay in the list, which is why it counts only after
            // true.
            commands.push_back(command);
            return true;
        },
        error, rules);
}
