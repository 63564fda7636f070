// Text from outside (a recording's header, a script's line, a file's name) as a message on a
// terminal quotes it: a control byte in it would clear or retitle the terminal it is shown on.
#pragma once

#include <string>
#include <string_view>

// `text` with every control character written as "\xHH" for each of its bytes: the C0 ones
// and DEL, the C1 ones as UTF-8 spells them (U+0080..U+009F), and every byte that is not part
// of well-formed UTF-8 (which a terminal of an 8-bit character set may take for C1). All other
// text, UTF-8 included, is kept as it is.
std::string printableText(std::string_view text);
