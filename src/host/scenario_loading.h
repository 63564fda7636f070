// The scenario a shell runs: read from the file --scenario names into the one scenario
// record, before the working directory is touched and the instrument first powers on.
#pragma once

#include <string>

struct ShellOptions;

// Fills the scenario record from options.scenario, its drive checked against the tiles of the
// working directory's map and the seeding store's (options.dir, "." when empty, and
// options.store). Without --scenario the record stays empty and the demonstration world runs.
// False after the one line on standard error that says what cannot be used.
bool loadShellScenario(const ShellOptions& options, const std::string& program);

// Reads `path` into the scenario record for a shell already in its working directory (the
// drive checked against map/ there); false with `error` the one line, the record then as it
// was.
bool loadScenarioHere(const std::string& path, std::string& error);
