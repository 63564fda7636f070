// The scenarios a shell offers to choose from: the *.toml files of the working directory's
// scenarios/ folder.
#pragma once

#include <string>
#include <vector>

inline constexpr const char* kScenarioFolder = "scenarios";

// The names of the regular *.toml files in scenarios/ of the current directory, in byte
// order; none when there is no such folder.
std::vector<std::string> scenarioFilesHere();
