// The command line of the programs: each option is declared once, with the help that says what
// it does; getopt_long reads them, and --help prints the usage made from the same declarations.
// Every program also answers --version with its name and the project's version.
// A fault (an unknown option, a missing or refused value, a surplus argument) is one line on
// standard error and exit status 2, before the program does anything.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

class OptionParser {
public:
    // Takes an option's value (empty for a switch). False with `error` set refuses it; the
    // error is the fault line's text after the program's name.
    using Take = std::function<bool(const std::string& value, std::string& error)>;
    // An option that does its work at once, such as printing the help, then ends the program
    // with exit status 0.
    using Act = std::function<void()>;

    // `synopsis` is the usage line after the program's name ("[OPTION]... COMMAND ARGS...");
    // `about` one sentence on what the program does.
    OptionParser(std::string program, std::string synopsis, std::string about);
    OptionParser(const OptionParser&) = delete;
    OptionParser& operator=(const OptionParser&) = delete;

    // An option --`name` (and -`letter` unless it is 0). `value` names its value in the usage
    // ("DIR"), or is empty for a switch. `help` says what it does and its default; the usage
    // wraps it. Options are listed in the order they are added.
    void add(const std::string& name, char letter, const std::string& value,
             const std::string& help, Take take);
    void addAction(const std::string& name, char letter, const std::string& help, Act act);
    // Lets words after the options through as operands (the first word that is not an option
    // ends the options); without this call any such word is a fault.
    void allowOperands() { operandsAllowed_ = true; }
    // A paragraph printed after the options in the usage, as written.
    void addNotes(const std::string& text) { notes_.push_back(text); }

    // Reads argv and hands every option to its Take, in the order given. Nothing when the
    // program goes on; otherwise the exit status to end with: 0 after --help (or another
    // action), 2 after a fault, which is printed.
    std::optional<int> parse(int argc, char** argv);
    // The operands after the options, once parse has run.
    const std::vector<std::string>& operands() const { return operands_; }

    // The whole usage, as --help prints it.
    std::string usage() const;
    // Prints "PROGRAM: `what` (see PROGRAM --help)" on standard error; returns 2, the fault
    // status, for the program's own checks of what the options left it.
    int fault(const std::string& what) const;

private:
    struct Option {
        std::string name;
        char letter;
        std::string value;
        std::string help;
        Take take;
        Act act;
    };

    // The program's options, then --help and --version.
    std::vector<const Option*> all() const;
    // What getopt_long returns for `o`: its letter, or a code above every character.
    int codeOf(const Option& o) const;
    const Option* findByCode(int code) const;
    std::string unknownLongOption(const std::string& word) const;

    std::string program_;
    std::string synopsis_;
    std::string about_;
    std::vector<Option> options_;
    Option help_;
    Option version_;
    std::vector<std::string> notes_;
    bool operandsAllowed_ = false;
    std::vector<std::string> operands_;
};
