// Outside text in a message: what a terminal would act on is written out, the rest kept.
#include "host/printable_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PrintableText, WritesOutWhatATerminalWouldActOn) {
    using namespace std::string_literals;
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"store 0123456789abcdef", "store 0123456789abcdef"},
        {"\x1b[2J\x1b]0;TITLE\x07", "\\x1b[2J\\x1b]0;TITLE\\x07"},
        {"a\0b"s, "a\\x00b"},
        {"tab\there\r\n", "tab\\x09here\\x0d\\x0a"},
        {"del\x7f", "del\\x7f"},
        {"Grüße, €, 𝄞", "Grüße, €, 𝄞"},            // UTF-8 stays
        {"\xEF\xBB\xBF#", "\xEF\xBB\xBF#"},           // so does the byte-order mark
        {"csi \xC2\x9B" "2J", "csi \\xc2\\x9b2J"},    // C1 as UTF-8
        {"\xC2\xA0", "\xC2\xA0"},                     // U+00A0 is no control
        {"raw \x9b" "2J", "raw \\x9b2J"},             // C1 to an 8-bit terminal
        {"\xC0\xAF", "\\xc0\\xaf"},                   // overlong
        {"\xED\xA0\x80", "\\xed\\xa0\\x80"},          // a surrogate
        {"\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"}, // past U+10FFFF
        {"cut \xE2\x82", "cut \\xe2\\x82"},           // a sequence cut short
    };
    for (const Case& c : cases) {
        EXPECT_EQ(printableText(c.text), c.shown) << c.shown;
    }
}

}  // namespace
