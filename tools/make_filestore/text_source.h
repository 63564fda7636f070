// The readable sources in data/: lines with "#" comments, "key = value" entries grouped
// under "[section]" headings, quoted texts and decimal numbers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One line with its comment and surrounding blanks removed; empty lines are dropped.
struct SourceLine {
    int number;
    std::string text;
};

struct Source {
    std::string path;
    std::vector<SourceLine> lines;
};

// One "key = value" line; `section` is the heading above it ("" before the first one) and
// `record` counts the headings met so far, so that repeated sections stay apart.
struct SourceEntry {
    std::string section;
    int record;
    std::string key;
    std::string value;
    int line;
};

bool readSource(const std::string& path, Source& source);
// Splits every line into an entry; a line that is neither a heading nor "key = value" fails.
bool readEntries(const Source& source, std::vector<SourceEntry>& entries);

// Prints "path:line: message" to the error stream and returns false, so that a caller can
// `return sourceError(...)`.
bool sourceError(const Source& source, int line, const std::string& message);

// A double-quoted text without escapes: "internet", "" (the quotes are required, so that an
// empty text and trailing blanks are visible in the source).
bool parseQuotedText(const std::string& value, std::string& text);
// A decimal integer with an optional sign, nothing else on the value.
bool parseInteger(const std::string& value, int64_t& number);
// A decimal number of MHz with at most three decimals, exactly in kHz: "471.25" -> 471250.
bool parseMegahertz(const std::string& value, int32_t& kHz);
// A decimal number for the floating-point settings ("1.0", "135").
bool parseReal(const std::string& value, double& number);

// Splits on `separator` and trims every part.
std::vector<std::string> splitTrimmed(const std::string& text, char separator);
std::string trimmed(const std::string& text);
