// The manual pages against the programs they describe: every option a command's --help
// names, every script command of the headless shell, every command of lumetra-link and every
// exit status has its own entry in the page. Where man is installed the pages must also
// format without a warning.
#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "packaging_fixture.h"

namespace fs = std::filesystem;

namespace {

// Runs each program with --help, gathers the long options it prints, and looks each one up in a
// map from section heading to tagged words parsed out of the page's roff source. Script commands,
// subcommands and exit statuses come from a table in the first test instead, so a new one has to
// be added there to be checked. The second test hands the compressed copies in the same folder to
// man, so the build must have produced both the .1 and the .1.gz files before the tests run.
const fs::path kPages = fs::path(LUMETRA_BUILD_DIR) / "packaging/man";

// Plain text of a roff line: font changes dropped, "\-" as "-", "\e" as "\".
std::string plain(std::string text) {
    // Font changes go first, while a literal backslash is still spelled "\e"; converted earlier,
    // "\efB" would become "\fB" and be dropped as a font change. "\fB\-\-help\fR" comes out as
    // "--help".
    text = std::regex_replace(text, std::regex(R"(\\f[BIRP])"), "");
    text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
    text = std::regex_replace(text, std::regex(R"(\\e)"), "\\");
    return text;
}

// The words that head the page's tagged paragraphs (the line after each .TP), by section.
std::map<std::string, std::set<std::string>> tagsBySection(const fs::path& page) {
    std::map<std::string, std::set<std::string>> tags;
    std::istringstream lines(readText(page));
    std::string line;
    std::string section;
    bool tagNext = false;
    while (std::getline(lines, line)) {
        // The heading is kept exactly as written and becomes the map key, so a page has to write
        // .SH EXIT STATUS without quotes for the lookup to find it.
        if (line.rfind(".SH ", 0) == 0) section = line.substr(4);
        if (tagNext) {
            // Drops the macro in front of the tag: ".BR \-h ", " \-\-help" leaves "-h" and
            // "--help" once quotes and commas are erased. With no space in the line, find gives
            // npos, and npos + 1 wraps to 0, so the whole line is kept.
            std::istringstream words(plain(line.substr(line.find(' ') + 1)));
            std::string word;
            while (words >> word) {
                word.erase(std::remove_if(word.begin(), word.end(),
                                          [](char c) { return c == '"' || c == ','; }),
                           word.end());
                if (!word.empty()) tags[section].insert(word);
            }
        }
        // Set after the line has been handled, so the flag covers just the line that follows. The
        // comparison is exact: a .TP with an indent argument does not count.
        tagNext = line == ".TP";
    }
    return tags;
}

std::set<std::string> longOptions(const std::string& usage) {
    std::set<std::string> options;
    // A match ends at the first character that is neither a lower-case letter nor a hyphen, so
    // "--output=FILE" yields "--output".
    const std::regex option(R"(--[a-z][a-z-]*)");
    for (std::sregex_iterator it(usage.begin(), usage.end(), option), end; it != end; ++it) {
        options.insert(it->str());
    }
    return options;
}

// command names the page's file, while program is the path that is run. commandSection must equal
// a .SH heading of the page; it may be empty where commands is empty, as it is then not looked up.
struct Page {
    const char* command;
    const char* program;
    std::vector<std::string> commands;  // what a script or the command line may ask for
    const char* commandSection;
    std::vector<std::string> statuses;
};

class ManualPagesTest : public PackagingTest {};

TEST_F(ManualPagesTest, EveryOptionCommandAndExitStatusHasItsEntry) {
    const Page pages[] = {
        {"lumetra", LUMETRA_WINDOW_PATH, {}, "", {"0", "2", "3"}},
        {"lumetra-headless",
         LUMETRA_HEADLESS_PATH,
         {"key", "click", "wait", "serve", "shot", "battery", "network", "clock"},
         "SCRIPTS",
         {"0", "2"}},
        {"lumetra-link",
         LUMETRA_LINK_PATH,
         {"hello", "ls", "get", "put", "rm", "mkdir", "reload", "scanner", "measure", "reflevel"},
         "COMMANDS",
         {"0", "1", "2"}},
        {"lumetra-map", LUMETRA_MAP_PATH, {}, "", {"0", "1", "2"}},
    };
    for (const Page& page : pages) {
        SCOPED_TRACE(page.command);
        const fs::path source = kPages / (std::string(page.command) + ".1");
        // Not const, because operator[] adds an empty set for a section the page lacks; the count
        // is then 0 and the expectation fails with its message.
        std::map<std::string, std::set<std::string>> tags = tagsBySection(source);
        const Ran help = runProgram({page.program, "--help"}, scratch);
        ASSERT_EQ(help.status, 0);
        std::set<std::string> options = longOptions(help.out);
        // Required of every page, whether or not the help text names it.
        options.insert("--version");
        for (const std::string& option : options) {
            EXPECT_TRUE(tags["OPTIONS"].count(option)) << option << " has no entry";
        }
        for (const std::string& command : page.commands) {
            // The two spaces before and the one after tie the match to a whole word in an indented
            // list, so "get" is not found inside "target".
            EXPECT_NE(help.out.find("  " + command + " "), std::string::npos)
                << command << " is not in --help";
            EXPECT_TRUE(tags[page.commandSection].count(command)) << command << " has no entry";
        }
        for (const std::string& status : page.statuses) {
            EXPECT_TRUE(tags["EXIT STATUS"].count(status)) << "exit status " << status;
        }
        // The version macro is a string literal joined to its neighbours. The closing quote is
        // part of the search, so 1.2 does not match a title that says 1.20.
        EXPECT_NE(readText(source).find("\"Lumetra " LUMETRA_VERSION "\""), std::string::npos)
            << "the version in the page's title line";
    }
}

TEST_F(ManualPagesTest, FormatWithoutWarnings) {
    if (!findOnPath("man")) {
        GTEST_SKIP() << "man is not installed (Debian package man-db): the pages are not "
                        "formatted";
    }
    std::vector<std::string> pages(std::begin(kCommands), std::end(kCommands));
    pages.push_back("link-log-to-pcap");
    for (const std::string& command : pages) {
        // -l makes man read the given file rather than search for an installed page, and the fixed
        // width keeps line-breaking warnings from depending on the terminal.
        const Ran formatted =
            runProgram({"man", "--warnings", "-E", "UTF-8", "-l",
                        (kPages / (command + ".1.gz")).string()},
                       scratch, {"MAN_KEEP_FORMATTING"}, {"MANWIDTH=80"});
        EXPECT_EQ(formatted.status, 0) << command << ": " << formatted.err;
        // Warnings alone need not change man's exit status, so the empty error output is what
        // proves there were none.
        EXPECT_EQ(formatted.err, "") << command;
        EXPECT_NE(formatted.out.find("EXIT STATUS"), std::string::npos) << command;
    }
}

}  // namespace
