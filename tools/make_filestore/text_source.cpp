/*
 * Turns a text file into numbered lines, those lines into entries, and single values into typed
 * results. readSource has to run first, because readEntries walks its lines and reports faults
 * under its path. Each line keeps its number from the file, so messages still point to the right
 * place after empty lines are dropped. The value parsers print nothing: on failure they return
 * false and leave their output untouched, so the caller adds position and message.
 */
#include "text_source.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Cuts the line at the first "#" that is not inside a quoted text.
std::string withoutComment(const std::string& line) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        // Each quote flips the state: name = "a#b" # note keeps "a#b", while an unclosed quote
        // keeps every later "#" as text.
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == '#' && !quoted) return line.substr(0, i);
    }
    return line;
}

}  // namespace

std::string trimmed(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

std::vector<std::string> splitTrimmed(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t next = text.find(separator, start);
        // Without a further separator, next - start exceeds what is left and substr stops at the
        // end. Empty parts are kept: "a,,b" gives three parts, and an empty text gives one.
        parts.push_back(trimmed(text.substr(start, next - start)));
        if (next == std::string::npos) break;
        start = next + 1;
    }
    return parts;
}

bool sourceError(const Source& source, int line, const std::string& message) {
    // Line numbers start at 1, so 0 marks a fault of the file as a whole.
    if (line > 0) {
        std::fprintf(stderr, "make_filestore: %s:%d: %s\n", source.path.c_str(), line,
                     message.c_str());
    } else {
        std::fprintf(stderr, "make_filestore: %s: %s\n", source.path.c_str(), message.c_str());
    }
    return false;
}

bool readSource(const std::string& path, Source& source) {
    source.path = path;
    source.lines.clear();
    std::ifstream in(path);
    if (!in) return sourceError(source, 0, "cannot be read");
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string text = trimmed(withoutComment(line));
        // readEntries calls front() and back() on the text, so an empty line must not get in.
        if (!text.empty()) source.lines.push_back({number, text});
    }
    // getline stops the loop at the end of the file and on a read error alike; bad() tells them
    // apart.
    if (in.bad()) return sourceError(source, 0, "read failed");
    return true;
}

bool readEntries(const Source& source, std::vector<SourceEntry>& entries) {
    std::string section;
    int record = 0;
    for (const SourceLine& line : source.lines) {
        if (line.text.front() == '[') {
            if (line.text.back() != ']' || line.text.size() < 3) {
                return sourceError(source, line.number, "a heading reads \"[name]\"");
            }
            section = trimmed(line.text.substr(1, line.text.size() - 2));
            ++record;
            continue;
        }
        // The first "=" splits, so a value may contain more of them and may also be empty; a
        // missing key fails.
        size_t equals = line.text.find('=');
        if (equals == std::string::npos || equals == 0) {
            return sourceError(source, line.number, "expected \"key = value\"");
        }
        entries.push_back({section, record, trimmed(line.text.substr(0, equals)),
                           trimmed(line.text.substr(equals + 1)), line.number});
    }
    return true;
}

bool parseQuotedText(const std::string& value, std::string& text) {
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return false;
    std::string inner = value.substr(1, value.size() - 2);
    // Rejects "a" "b", which also begins and ends with a quote.
    if (inner.find('"') != std::string::npos) return false;
    text = inner;
    return true;
}

bool parseInteger(const std::string& value, int64_t& number) {
    if (value.empty()) return false;
    size_t i = (value[0] == '-' || value[0] == '+') ? 1 : 0;
    if (i == value.size()) return false;
    int64_t magnitude = 0;
    for (; i < value.size(); ++i) {
        if (value[i] < '0' || value[i] > '9') return false;
        magnitude = magnitude * 10 + (value[i] - '0');
        // Checked after every digit, so the next multiplication by 10 cannot overflow.
        if (magnitude > (int64_t{1} << 40)) return false;  // far beyond any field of the store
    }
    number = value[0] == '-' ? -magnitude : magnitude;
    return true;
}

bool parseMegahertz(const std::string& value, int32_t& kHz) {
    size_t point = value.find('.');
    std::string whole = value.substr(0, point);
    std::string fraction = point == std::string::npos ? "" : value.substr(point + 1);
    // Four whole digits keep the result at 9999999 kHz or less, well inside an int32.
    if (whole.empty() || whole.size() > 4 || fraction.size() > 3) return false;
    if (point != std::string::npos && fraction.empty()) return false;
    int32_t result = 0;
    for (char c : whole) {
        if (c < '0' || c > '9') return false;
        result = result * 10 + (c - '0');
    }
    // The decimals are thousandths at most, so the value in kHz is exact: 0.25 MHz is 250 kHz.
    result *= 1000;
    // 471.25 becomes 471000 + 2 * 100 + 5 * 10 = 471250.
    int32_t scale = 100;
    for (char c : fraction) {
        if (c < '0' || c > '9') return false;
        result += (c - '0') * scale;
        scale /= 10;
    }
    kHz = result;
    return true;
}

bool parseReal(const std::string& value, double& number) {
    if (value.empty()) return false;
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so an old value would look like a
    // failure.
    errno = 0;
    double parsed = std::strtod(value.c_str(), &end);
    if (errno != 0 || end != value.c_str() + value.size()) return false;
    number = parsed;
    return true;
}
