/*
 * Turns a small text file with one quoted code into the raw bytes to store. The checks run from
 * the outside in: the file and its entries, then the quotes, then length and characters, and the
 * first one that fails ends the call.
 */
#include "access_code.h"

#include "text_source.h"

namespace {

constexpr size_t kCodeLength = 5;  // what the access-code question takes

bool isKeypadCharacter(char c) {
    return (c >= '0' && c <= '9') || c == ' ';
}

}  // namespace

bool readAccessCode(const std::string& path, std::vector<uint8_t>& bytes) {
    Source source;
    std::vector<SourceEntry> entries;
    if (!readSource(path, source) || !readEntries(source, entries)) return false;
    if (entries.size() != 1 || entries[0].key != "code" || !entries[0].section.empty()) {
        return sourceError(source, entries.empty() ? 1 : entries[0].line,
                           "the file holds one line: code = \"...\"");
    }
    std::string code;
    if (!parseQuotedText(entries[0].value, code)) {
        return sourceError(source, entries[0].line, "a text is written in double quotes");
    }
    if (code.empty() || code.size() > kCodeLength) {
        return sourceError(source, entries[0].line, "the code has 1 to 5 characters");
    }
    for (char c : code) {
        if (!isKeypadCharacter(c)) {
            return sourceError(source, entries[0].line, "the code holds digits and blanks only");
        }
    }
    // The output is written only here, so a rejected file leaves `bytes` as it was. Three
    // characters give three bytes, with no terminator or padding.
    bytes.assign(code.begin(), code.end());
    return true;
}
