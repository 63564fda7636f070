/*
 * Checks how one line of a headless script becomes a list of commands, or one exact error message.
 * Two tables drive the first two tests: good lines are parsed and turned back into short text by a
 * helper, so the table can hold plain strings, and bad lines are compared with the whole message.
 * The last test parses the same lines under the plain rules and under those for a recording, which
 * limit where a shot may be written. Each line is parsed on its own, with no state carried between
 * lines.
 */
#include "host/headless/script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes only the fields that belong to the command's kind, so a stray value in another field goes
// unnoticed. A key and a network condition appear as numbers, which ties the tables to the order
// of those enumerations.
std::string describe(const Command& c) {
    switch (c.kind) {
        case CommandKind::Key:
            return "key " + std::to_string(c.key);
        case CommandKind::Click:
            return "click " + std::to_string(c.x) + " " + std::to_string(c.y);
        case CommandKind::Wait:
            return "wait " + std::to_string(c.ms);
        case CommandKind::Serve:
            return "serve " + std::to_string(c.ms);
        case CommandKind::Shot:
            // The brackets show where the path begins and ends, so a stray blank or a quote left
            // in it would be seen.
            return "shot [" + c.path + "]";
        case CommandKind::Battery:
            return "battery " + std::to_string(c.percent);
        case CommandKind::BatteryRunDown:
            return "battery run-down";
        case CommandKind::Network:
            return "network #" + std::to_string(c.condition);
        case CommandKind::Clock:
            return "clock " + std::to_string(c.utcSeconds);
    }
    // The switch has no default, so a kind without a case ends up here. No table entry expects
    // "?", so such a command fails the comparison.
    return "?";
}

struct GoodLine {
    const char* line;
    std::vector<std::string> commands;  // as `describe` writes them
};

// A blank line or a comment succeeds with no commands, and empty parts between semicolons are
// passed over. "#" starts a comment only at the beginning of a word: "a#b.png" stays whole. Quotes
// protect blanks, ";" and "#", and join with the text beside them, so a"b c".ppm becomes "ab
// c.ppm". Leading zeros stay decimal: 007 is 7. A \r at the end counts as blank, so lines with
// \r\n ends can be read.
const GoodLine kGoodLines[] = {
    {"", {}},
    {"   \t ", {}},
    {"# a comment", {}},
    {"   # indented comment; key KeyOk", {}},
    {"key KeyOk", {"key 14"}},
    {"key Key0", {"key 0"}},
    {"key KeyF4", {"key 22"}},
    {"  key   KeyPower  ", {"key 12"}},
    {"key KeyPower\r", {"key 12"}},
    {"click 125 687", {"click 125 687"}},
    {"click 0 0", {"click 0 0"}},
    {"wait 0", {"wait 0"}},
    {"wait 1500", {"wait 1500"}},
    {"wait 2147483647", {"wait 2147483647"}},
    {"wait 007", {"wait 7"}},
    {"serve 250", {"serve 250"}},
    {"shot out.png", {"shot [out.png]"}},
    {"shot /tmp/a/b.ppm", {"shot [/tmp/a/b.ppm]"}},
    {"shot \"with blank; and #.png\"", {"shot [with blank; and #.png]"}},
    {"shot a\"b c\".ppm", {"shot [ab c.ppm]"}},
    {"shot a#b.png", {"shot [a#b.png]"}},
    {"key KeyPower; wait 1500; shot x.png", {"key 12", "wait 1500", "shot [x.png]"}},
    {"key KeyUp;key KeyDown", {"key 18", "key 17"}},
    {";; key KeyOk ;", {"key 14"}},
    {"wait 10 # and a comment", {"wait 10"}},
    {"battery 0", {"battery 0"}},
    {"battery 20", {"battery 20"}},
    {"battery 100", {"battery 100"}},
    {"battery 007", {"battery 7"}},
    {"battery run-down", {"battery run-down"}},
    {"network no-wireless-signal", {"network #0"}},
    {"network server-not-answering; network server-answering", {"network #2", "network #3"}},
    {"network other-tv-standard", {"network #10"}},
    {"clock 2026-03-02T08:05:09Z", {"clock 1772438709"}},
    {"clock 1970-01-01T00:00:00Z", {"clock 0"}},
};

TEST(ScriptLine, ReadsCommands) {
    for (const GoodLine& good : kGoodLines) {
        // New for each line, so commands from an earlier line cannot slip into the comparison.
        std::vector<Command> commands;
        std::string error;
        ASSERT_TRUE(parseScriptLine(good.line, commands, error)) << good.line << ": " << error;
        std::vector<std::string> described;
        for (const Command& c : commands) described.push_back(describe(c));
        // Comparing the whole lists checks number and order too: "key KeyUp;key KeyDown" must give
        // 18 before 17.
        EXPECT_EQ(described, good.commands) << good.line;
    }
}

struct BadLine {
    const char* line;
    const char* error;
};

// Names are matched by case, and one bad command makes the whole line fail. 2147483648 is one
// above the largest value taken. "-5" is a negative number but a lone "-" is malformed. Control
// characters are refused even within quotes or a comment, and columns count from 1: in "wait\v10"
// the \v is the fifth character.
const BadLine kBadLines[] = {
    {"frobnicate", "unknown command 'frobnicate'"},
    {"Key KeyOk", "unknown command 'Key'"},
    {"key KeyBogus", "unknown key 'KeyBogus'"},
    {"key keyok", "unknown key 'keyok'"},
    {"key 14", "unknown key '14'"},
    {"key", "'key' takes 1 argument, got 0"},
    {"key KeyOk KeyUp", "'key' takes 1 argument, got 2"},
    {"click 10", "'click' takes 2 arguments, got 1"},
    {"click 1 2 3", "'click' takes 2 arguments, got 3"},
    {"wait", "'wait' takes 1 argument, got 0"},
    {"wait 10 20", "'wait' takes 1 argument, got 2"},
    {"serve", "'serve' takes 1 argument, got 0"},
    {"shot", "'shot' takes 1 argument, got 0"},
    {"shot a.png b.png", "'shot' takes 1 argument, got 2"},
    {"wait 1x", "malformed number '1x'"},
    {"wait abc", "malformed number 'abc'"},
    {"wait +5", "malformed number '+5'"},
    {"wait 1.5", "malformed number '1.5'"},
    {"wait -", "malformed number '-'"},
    {"wait \"\"", "malformed number ''"},
    {"wait -5", "negative number '-5'"},
    {"click -1 10", "negative number '-1'"},
    {"click 10 -1", "negative number '-1'"},
    {"serve -250", "negative number '-250'"},
    {"wait 2147483648", "number too large '2147483648' (at most 2147483647)"},
    {"wait 99999999999999999999999",
     "number too large '99999999999999999999999' (at most 2147483647)"},
    {"shot out.bmp", "shot path must end in \".png\" or \".ppm\": 'out.bmp'"},
    {"shot out.PNG", "shot path must end in \".png\" or \".ppm\": 'out.PNG'"},
    {"shot png", "shot path must end in \".png\" or \".ppm\": 'png'"},
    {"shot \"unclosed.png", "unterminated quote"},
    {"key KeyOk; bogus", "unknown command 'bogus'"},
    {"battery", "'battery' takes 1 argument, got 0"},
    {"battery 20 30", "'battery' takes 1 argument, got 2"},
    {"battery 101", "bad battery level '101' (want 0..100 or run-down)"},
    {"battery 1000", "bad battery level '1000' (want 0..100 or run-down)"},
    {"battery -1", "bad battery level '-1' (want 0..100 or run-down)"},
    {"battery 20%", "bad battery level '20%' (want 0..100 or run-down)"},
    {"battery \"\"", "bad battery level '' (want 0..100 or run-down)"},
    {"battery full", "bad battery level 'full' (want 0..100 or run-down)"},
    {"network", "'network' takes 1 argument, got 0"},
    {"network 123", "unknown network condition '123' (lumetra-headless --help lists them)"},
    {"network Server-Not-Answering",
     "unknown network condition 'Server-Not-Answering' (lumetra-headless --help lists them)"},
    {"network server not answering", "'network' takes 1 argument, got 3"},
    {"clock", "'clock' takes 1 argument, got 0"},
    {"clock 2026-02-30T08:00:00Z",
     "bad clock '2026-02-30T08:00:00Z' (want YYYY-MM-DDTHH:MM:SSZ, a real UTC date from 1970)"},
    {"clock 2026-03-02 08:05:09", "'clock' takes 1 argument, got 2"},
    {"clock 2026-03-02T08:05:09",
     "bad clock '2026-03-02T08:05:09' (want YYYY-MM-DDTHH:MM:SSZ, a real UTC date from 1970)"},
    {"wait\v10", "control character 0x0B at column 5"},
    {"key KeyOk; shot \"a\x01.png\"", "control character 0x01 at column 19"},
    {"# \x1b[2J", "control character 0x1B at column 3"},
};

TEST(ScriptLine, ReportsWhatIsWrong) {
    for (const BadLine& bad : kBadLines) {
        std::vector<Command> commands;
        std::string error;
        // What the list holds after a failure is not checked, so callers should not read a meaning
        // into it here.
        EXPECT_FALSE(parseScriptLine(bad.line, commands, error)) << bad.line;
        EXPECT_EQ(error, bad.error) << bad.line;
    }
}

}  // namespace

// A recording may come from anyone: its shots go only where a relative path without ".."
// leads. A plain script's shots go where it says.
TEST(ScriptLine, ARecordingsShotsStayInsideTheWorkingDirectory) {
    struct Case {
        const char* line;
        bool inside;
    };
    // ".." is refused only as a whole part of the path: "..a/b..png" passes, while "a/../b.png" is
    // refused although it would end up inside. The quoted ".." shows that the check sees the path
    // after the quotes are taken off.
    const Case cases[] = {
        {"shot screenshots/screen-2026-03-02-08-05-09.png", true},
        {"shot a.ppm", true},
        {"shot \"with blank/a..b.png\"", true},
        {"shot ..a/b..png", true},
        {"shot ./a.png", true},
        {"shot /tmp/a.png", false},
        {"shot //a.png", false},
        {"shot ../a.png", false},
        {"shot screenshots/../../a.png", false},
        {"shot a/../b.png", false},
        {"shot \"..\"/a.ppm", false},
        {"key KeyOk; shot /home/user/.face.png", false},
    };
    for (const Case& c : cases) {
        std::vector<Command> commands;
        std::string error;
        EXPECT_TRUE(parseScriptLine(c.line, commands, error)) << c.line << ": a plain script";
        // The second parse reuses the list and the error, so the message looked at below is the
        // one from the recording's rules.
        EXPECT_EQ(parseScriptLine(c.line, commands, error, ScriptRules{true}), c.inside) << c.line;
        if (!c.inside) {
            // rfind with position 0 finds the text only at the very start, which makes this a test
            // for a prefix; the refused path follows the quote.
            EXPECT_EQ(error.rfind("a recording's shot stays inside the working directory (a "
                                  "relative path without \"..\"): '",
                                  0),
                      0u)
                << error;
        }
    }
}
