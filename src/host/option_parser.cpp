#include "host/option_parser.h"

#include <getopt.h>

#include <cstdio>
#include <sstream>
#include <utility>

#include "host/program_version.h"

namespace {

// The usage is wrapped to this many columns; the help of every option starts in one column.
constexpr size_t kUsageWidth = 79;
constexpr size_t kLongestLeftColumn = 24;
// Codes getopt_long returns for options without a letter: above every character.
constexpr int kFirstLongCode = 256;
constexpr int kVersionCode = kFirstLongCode - 1;  // above every letter an option may have

// Appends `text` wrapped at blanks into lines of at most kUsageWidth columns, each after
// `indent` blanks; the first line goes on after `first` (the option's own column).
void appendWrapped(std::string& out, const std::string& first, size_t indent,
                   const std::string& text) {
    std::string line = first;
    if (line.size() + 1 > indent) {
        out += line + "\n";
        line.clear();
    }
    line.resize(indent, ' ');
    bool lineEmpty = true;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        if (!lineEmpty && line.size() + 1 + word.size() > kUsageWidth) {
            out += line + "\n";
            line.assign(indent, ' ');
            lineEmpty = true;
        }
        if (!lineEmpty) line += ' ';
        line += word;
        lineEmpty = false;
    }
    out += line + "\n";
}

}  // namespace

OptionParser::OptionParser(std::string program, std::string synopsis, std::string about)
    : program_(std::move(program)),
      synopsis_(std::move(synopsis)),
      about_(std::move(about)),
      help_{"help", 'h', "", "print this help and exit", nullptr,
            [this] { std::fputs(usage().c_str(), stdout); }},
      version_{"version", 0, "", "print the version and exit", nullptr,
               [this] { printVersion(program_.c_str()); }} {}

void OptionParser::add(const std::string& name, char letter, const std::string& value,
                       const std::string& help, Take take) {
    options_.push_back({name, letter, value, help, std::move(take), nullptr});
}

void OptionParser::addAction(const std::string& name, char letter, const std::string& help,
                             Act act) {
    options_.push_back({name, letter, "", help, nullptr, std::move(act)});
}

std::vector<const OptionParser::Option*> OptionParser::all() const {
    std::vector<const Option*> listed;
    for (const Option& o : options_) listed.push_back(&o);
    listed.push_back(&help_);
    listed.push_back(&version_);
    return listed;
}

int OptionParser::codeOf(const Option& o) const {
    if (o.letter != 0) return o.letter;
    if (&o == &version_) return kVersionCode;
    return kFirstLongCode + static_cast<int>(&o - options_.data());
}

const OptionParser::Option* OptionParser::findByCode(int code) const {
    for (const Option* o : all()) {
        if (codeOf(*o) == code) return o;
    }
    return nullptr;
}

// The fault of a long option getopt_long did not take: unknown, or an abbreviation of more
// than one.
std::string OptionParser::unknownLongOption(const std::string& word) const {
    const std::string typed = word.substr(2, word.find('=') - 2);
    std::string candidates;
    int count = 0;
    for (const Option* o : all()) {
        if (!typed.empty() && o->name.rfind(typed, 0) == 0) {
            candidates += (count++ == 0 ? "--" : ", --") + o->name;
        }
    }
    if (count > 1) return "option '--" + typed + "' is ambiguous: " + candidates;
    return "unknown option '" + word + "'";
}

std::optional<int> OptionParser::parse(int argc, char** argv) {
    std::vector<option> longs;
    // "+": the first word that is not an option ends the options; ":": a missing value is
    // told apart from an unknown option.
    std::string letters = "+:";
    for (const Option* o : all()) {
        const int has = o->value.empty() ? no_argument : required_argument;
        if (!o->name.empty()) longs.push_back({o->name.c_str(), has, nullptr, codeOf(*o)});
        if (o->letter != 0) {
            letters += o->letter;
            if (!o->value.empty()) letters += ':';
        }
    }
    longs.push_back({nullptr, 0, nullptr, 0});

    operands_.clear();
    opterr = 0;  // the faults are told here, in one line
    optind = 0;  // a fresh scan, also when parse runs more than once
    for (;;) {
        const int code = getopt_long(argc, argv, letters.c_str(), longs.data(), nullptr);
        if (code == -1) break;
        // The word the option came in: getopt_long has moved past it.
        const std::string word = optind > 0 && optind <= argc ? argv[optind - 1] : "";
        const bool spelledLong = word.rfind("--", 0) == 0;
        if (code == ':' || code == '?') {
            const Option* o = findByCode(optopt);
            if (o == nullptr && optopt == 0) return fault(unknownLongOption(word));
            if (o == nullptr) return fault(std::string("unknown option '-") + char(optopt) + "'");
            const std::string spelled =
                spelledLong ? "--" + o->name : std::string("-") + o->letter;
            if (code == ':') return fault("option '" + spelled + "' needs a value");
            return fault("option '" + spelled + "' takes no value");
        }
        const Option* o = findByCode(code);
        if (o == nullptr) return fault("unknown option '" + word + "'");
        if (o->act) {
            o->act();
            return 0;
        }
        std::string error;
        if (!o->take(optarg != nullptr ? optarg : "", error)) return fault(error);
    }
    for (int i = optind; i < argc; ++i) operands_.push_back(argv[i]);
    if (!operandsAllowed_ && !operands_.empty()) {
        return fault("unexpected argument '" + operands_.front() + "'");
    }
    return std::nullopt;
}

std::string OptionParser::usage() const {
    std::string out = "usage: " + program_ + " " + synopsis_ + "\n" + about_ + "\n\noptions:\n";
    std::vector<std::string> left;
    for (const Option* o : all()) {
        std::string spelled = "  ";
        if (o->letter != 0) spelled += std::string("-") + o->letter;
        if (o->letter != 0 && !o->name.empty()) spelled += ", ";
        if (!o->name.empty()) spelled += "--" + o->name;
        if (!o->value.empty()) spelled += " " + o->value;
        left.push_back(spelled);
    }
    size_t column = 0;
    for (const std::string& l : left) {
        if (l.size() <= kLongestLeftColumn && l.size() > column) column = l.size();
    }
    column += 2;
    const std::vector<const Option*> listed = all();
    for (size_t i = 0; i < listed.size(); ++i) appendWrapped(out, left[i], column, listed[i]->help);
    for (const std::string& note : notes_) out += "\n" + note;
    return out;
}

int OptionParser::fault(const std::string& what) const {
    std::fprintf(stderr, "%s: %s (see %s --help)\n", program_.c_str(), what.c_str(),
                 program_.c_str());
    return 2;
}
