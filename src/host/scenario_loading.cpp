/*
 * Hands a scenario path and its map folders to readScenarioFile, at start straight into the shared
 * record, later through a separate one.
 */
#include "host/scenario_loading.h"

#include <cstdio>
#include <memory>

#include "host/printable_text.h"
#include "host/scenario_file.h"
#include "host/shell_options.h"
#include "world/scenario.h"

bool loadShellScenario(const ShellOptions& options, const std::string& program) {
    if (options.scenario.empty()) return true;
    ScenarioPlace place;
    place.mapFolders.push_back(options.dir.empty() ? "." : options.dir);
    // A drive point needs a tile in only one of the folders, so the store widens the map.
    if (!options.store.empty()) place.mapFolders.push_back(options.store);
    std::string error;
    // A refused file leaves the shared record empty here, not as it was.
    if (readScenarioFile(options.scenario, place, scenario, error)) return true;
    std::fprintf(stderr, "%s: %s\n", program.c_str(), printableText(error).c_str());
    return false;
}

bool loadScenarioHere(const std::string& path, std::string& error) {
    // Read aside, so that a refused file leaves the scenario that runs as it is.
    const auto read = std::make_unique<Scenario>();
    ScenarioPlace place;
    place.mapFolders.push_back(".");
    if (!readScenarioFile(path, place, *read, error)) return false;
    scenario = *read;
    return true;
}
