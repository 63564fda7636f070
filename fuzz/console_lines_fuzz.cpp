// The console's line reader: the input is what one console connection sends, handed over in
// pieces whose sizes the bytes themselves choose, as the network would cut them. Whatever it
// holds, the reader gives back exactly the lines sent, each without its newline and at most
// 64 KiB long, holds no more than one such line's bytes, and calls a line too long exactly
// when one is; and each line reads as the console's questions and commands read it, as one
// fault or as words.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_instrument.h"
#include "host/console/console_lines.h"
#include "host/headless/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view sent(reinterpret_cast<const char*>(data), size);
    ConsoleLineReader reader;
    std::string taken;  // the lines given back, each with its newline
    size_t at = 0;
    while (true) {
        std::string line;
        while (reader.next(line)) {
            require(line.find('\n') == std::string::npos, "a line holds no newline");
            require(line.size() <= kLargestConsoleLine, "a line is at most 64 KiB");
            std::vector<std::string> words;
            bool more = false;
            std::string error;
            require(firstCommandWords(line, words, more, error) || !error.empty(),
                    "a line that does not read says why");
            taken += line;
            taken += '\n';
        }
        if (reader.overlong() || at == size) break;
        const size_t piece = 1 + static_cast<size_t>(data[at]) * 64;
        const size_t take = std::min({piece, reader.room(), size - at});
        require(take > 0, "a reader not at fault has room");
        reader.add(reinterpret_cast<const char*>(data) + at, take);
        at += take;
        require(at - taken.size() <= kLargestConsoleLine + 1, "it holds at most one line");
    }
    require(sent.substr(0, taken.size()) == taken, "the lines are the ones sent, in order");
    // The first line not given back is too long exactly when the reader says so.
    const size_t newline = sent.find('\n', taken.size());
    const size_t next = (newline == std::string_view::npos ? size : newline) - taken.size();
    require(reader.overlong() == (next > kLargestConsoleLine), "too long exactly when it is");
    return 0;
}
