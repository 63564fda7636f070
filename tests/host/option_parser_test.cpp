// The shells' command-line parser: options reach their Take in the order given, in every
// spelling getopt_long allows, and every fault is one line with exit status 2.
#include "host/option_parser.h"

#include <gtest/gtest.h>

#include "host/program_version.h"

#include <optional>
#include <string>
#include <vector>

namespace {

// An empty status means parsing went through and the program may go on; a number is the exit
// status to end with at once.
struct Parsed {
    std::optional<int> status;
    std::vector<std::string> taken;  // "name=value" in the order taken
    std::vector<std::string> operands;
    std::string out;
    std::string errors;
};

// A parser like a shell's: --dir DIR, -e SCRIPT, a switch --timing, --link-address and
// --link-port (for abbreviations), and --list-keys, which acts.
Parsed parse(std::vector<std::string> args, bool operands = false) {
    Parsed p;
    OptionParser parser("prog", "[OPTION]...", "Does things.");
    // Builds the Take for one option. It holds a reference to p, so p must outlive the parser's
    // calls, and it keeps the bare name pointer, which is fine for the string literals passed
    // below.
    auto record = [&p](const char* name) {
        return [&p, name](const std::string& value, std::string& error) {
            // The value "refused" plays the part of a bad value: the Take returns false and leaves
            // only the bare message, to which the parser adds the program name and the hint about
            // --help.
            if (value == "refused") {
                error = std::string("bad --") + name + " '" + value + "'";
                return false;
            }
            p.taken.push_back(std::string(name) + "=" + value);
            return true;
        };
    };
    // A 0 in second place means the option has no short letter, an empty first name means it has
    // no long one, and an empty value name makes it a switch.
    parser.add("dir", 0, "DIR", "the folder", record("dir"));
    parser.add("", 'e', "SCRIPT", "a script", record("e"));
    parser.add("timing", 0, "", "report times", record("timing"));
    parser.add("link-address", 0, "IPV4", "where", record("link-address"));
    parser.add("link-port", 0, "PORT", "which port", record("link-port"));
    parser.addAction("list-keys", 0, "print the keys", [] { std::fputs("Key0 Key1\n", stdout); });
    if (operands) parser.allowOperands();
    args.insert(args.begin(), "prog");
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must stay unchanged until parse has
    // returned.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Capturing covers just the parse call. Both captures have to be fetched again before the next
    // call of this helper, since googletest allows one capture of a stream at a time.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    p.status = parser.parse(static_cast<int>(args.size()), argv.data());
    p.out = testing::internal::GetCapturedStdout();
    p.errors = testing::internal::GetCapturedStderr();
    p.operands = parser.operands();
    return p;
}

// The argument after --dir is its value even when it starts with a dash, as -x does here. The
// abbreviation --link-p is accepted because only --link-port begins with it. A switch hands its
// Take an empty value.
TEST(OptionParserTest, OptionsReachTheirTakeInOrderInEverySpelling) {
    const Parsed p = parse({"-e", "one", "--dir=a b", "--timing", "-etwo", "--dir", "-x",
                            "--link-p", "7", "--link-address=1.2.3.4"});
    EXPECT_EQ(p.status, std::nullopt) << p.errors;
    EXPECT_EQ(p.taken, (std::vector<std::string>{"e=one", "dir=a b", "timing=", "e=two", "dir=-x",
                                                 "link-port=7", "link-address=1.2.3.4"}));
    EXPECT_EQ(p.errors, "");
}

TEST(OptionParserTest, EveryFaultIsOneLineAndExitTwo) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // --link fits two options and so is ambiguous. After a lone -- the word --dir is no longer an
    // option but an operand, and this parser was not told to allow operands.
    const Case cases[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"--frobnicate=3"}, "unknown option '--frobnicate=3'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--dir"}, "option '--dir' needs a value"},
        {{"-e"}, "option '-e' needs a value"},
        {{"--timing=yes"}, "option '--timing' takes no value"},
        {{"--link"}, "option '--link' is ambiguous: --link-address, --link-port"},
        {{"--dir", "refused"}, "bad --dir 'refused'"},
        {{"surplus"}, "unexpected argument 'surplus'"},
        {{"--", "--dir"}, "unexpected argument '--dir'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const Parsed p = parse(c.args);
        EXPECT_EQ(p.status, 2);
        // Comparing the whole text also proves that nothing is printed beyond the one line.
        EXPECT_EQ(p.errors, "prog: " + c.message + " (see prog --help)\n");
        EXPECT_EQ(p.out, "");
    }
    // The options before a fault have been taken; none after it.
    EXPECT_EQ(parse({"-e", "one", "-x", "-e", "two"}).taken, (std::vector<std::string>{"e=one"}));
}

// The first operand ends the options: after get, the second --dir stays an operand and is not
// taken, and so does the single dash. A leading -- is dropped and lets an operand look like an
// option.
TEST(OptionParserTest, OperandsFollowTheOptionsWhenAllowed) {
    const Parsed p = parse({"--dir", "d", "get", "--dir", "-"}, true);
    EXPECT_EQ(p.status, std::nullopt) << p.errors;
    EXPECT_EQ(p.taken, (std::vector<std::string>{"dir=d"}));
    EXPECT_EQ(p.operands, (std::vector<std::string>{"get", "--dir", "-"}));
    EXPECT_EQ(parse({"--", "-e"}, true).operands, (std::vector<std::string>{"-e"}));
}

TEST(OptionParserTest, HelpAndActionsEndWithStatusZero) {
    // Arguments are handled from left to right, so --help ends the parse before the unknown option
    // behind it can become a fault.
    Parsed p = parse({"-e", "one", "--help", "--frobnicate"});
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(p.errors, "");
    // Every option in the order added, then --help and --version, the help text beside each.
    const std::string& help = p.out;
    EXPECT_EQ(help.rfind("usage: prog [OPTION]...\nDoes things.\n", 0), 0u) << help;
    // Each search starts where the last hit began, so the lines must appear in this order. A
    // missing line leaves the position alone, and the lines after it are still checked.
    size_t at = 0;
    for (const char* line :
         {"  --dir DIR            the folder\n", "  -e SCRIPT            a script\n",
          "  --timing             report times\n", "  --link-address IPV4  where\n",
          "  --link-port PORT     which port\n", "  --list-keys          print the keys\n",
          "  -h, --help           print this help and exit\n",
          "  --version            print the version and exit\n"}) {
        const size_t found = help.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << "in\n" << help;
        if (found != std::string::npos) at = found;
    }
    EXPECT_EQ(parse({"-h"}).out, help);
    // The --dir without a value would be a fault, but the action ends the parse first.
    p = parse({"--list-keys", "--dir"});
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(p.out, "Key0 Key1\n");
    // Every program has --version: its name and the project's version.
    p = parse({"--vers", "--frobnicate"});
    EXPECT_EQ(p.status, 0);
    // The abbreviation --vers is enough to reach --version, as no other option starts that way.
    EXPECT_EQ(p.out, std::string("prog ") + kProgramVersion + "\n");
    EXPECT_EQ(p.errors, "");
}

}  // namespace
