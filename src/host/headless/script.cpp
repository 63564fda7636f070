#include "host/headless/script.h"

#include "host/headless/image_writer.h"

namespace {

constexpr int64_t kLargestNumber = 2147483647;

using Words = std::vector<std::string>;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// Splits a line into commands of words. Outside quotes a blank ends a word, ";" ends a
// command and "#" at the start of a word ends the line.
bool splitLine(std::string_view line, std::vector<Words>& commands, std::string& error) {
    commands.assign(1, Words{});
    std::string word;
    bool inWord = false;
    bool quoted = false;
    auto endWord = [&] {
        if (inWord) commands.back().push_back(word);
        word.clear();
        inWord = false;
    };
    for (char c : line) {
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
            endWord();
            commands.emplace_back();
        } else if (c == '#' && !inWord) {
            break;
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
        if (value > kLargestNumber) {
            error = "number too large '" + text + "' (at most 2147483647)";
            return false;
        }
    }
    return true;
}

bool checkArguments(const Words& words, size_t wanted, std::string& error) {
    const size_t given = words.size() - 1;
    if (given == wanted) return true;
    error = "'" + words[0] + "' takes " + std::to_string(wanted) +
            (wanted == 1 ? " argument" : " arguments") + ", got " + std::to_string(given);
    return false;
}

bool parseCommand(const Words& words, Command& command, std::string& error) {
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
        if (!imageFormatForPath(words[1], format)) {
            error = "shot path must end in \".png\" or \".ppm\": '" + words[1] + "'";
            return false;
        }
        command.kind = CommandKind::Shot;
        command.path = words[1];
        return true;
    }
    error = "unknown command '" + name + "'";
    return false;
}

}  // namespace

bool parseScriptLine(std::string_view line, std::vector<Command>& commands, std::string& error) {
    commands.clear();
    std::vector<Words> split;
    if (!splitLine(line, split, error)) return false;
    for (const Words& words : split) {
        if (words.empty()) continue;
        Command command;
        if (!parseCommand(words, command, error)) return false;
        commands.push_back(std::move(command));
    }
    return true;
}
