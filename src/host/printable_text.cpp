/*
 * Copies text to a new string, letting through printable ASCII and the UTF-8 sequences that pass
 * the check, and writes what remains as visible escapes, one byte at a time.
 */
#include "host/printable_text.h"

#include <cstdint>
#include <cstdio>

namespace {

// The length of the well-formed UTF-8 sequence at `at` that encodes no control character,
// or 0 when there is none there.
size_t printableSequence(std::string_view text, size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t length = 0;
    uint32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    // The caller keeps `at` inside the text, so the subtraction cannot wrap. A sequence cut off by
    // the end of the text counts as malformed.
    if (text.size() - at < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0u) != 0x80u) return 0;
        code = code << 6 | (next & 0x3Fu);
    }
    // Overlong forms, UTF-16 surrogates, code points past U+10FFFF and the C1 controls.
    const uint32_t least = length == 2 ? 0x80u : length == 3 ? 0x800u : 0x10000u;
    // E0 80 80 decodes to 0, which is below 0x800, so it is overlong; C2 9B decodes to 0x9B, a C1
    // control.
    if (code < least || (code >= 0xD800u && code <= 0xDFFFu) || code > 0x10FFFFu ||
        code <= 0x9Fu) {
        return 0;
    }
    return length;
}

}  // namespace

std::string printableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++at;
            continue;
        }
        const size_t length = c >= 0x80 ? printableSequence(text, at) : 0;
        if (length > 0) {
            out.append(text.substr(at, length));
            at += length;
            continue;
        }
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\x%02x", c);
        out += escape;
        // Moves on by one byte, not by the length the lead byte promised, so readable text behind
        // a broken lead survives; C2 9B comes out as \xc2\x9b.
        ++at;
    }
    return out;
}
