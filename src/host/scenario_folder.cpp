/*
 * Scans the folder once, keeping bare names that pass a suffix test, then a file-type test.
 */
#include "host/scenario_folder.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

std::vector<std::string> scenarioFilesHere() {
    std::vector<std::string> names;
    DIR* folder = opendir(kScenarioFolder);
    if (folder == nullptr) return names;
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        constexpr std::string_view kSuffix = ".toml";
        // With <= a file named just ".toml" is dropped too; "a.toml" passes, "a.TOML" does not.
        if (name.size() <= kSuffix.size() ||
            name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0) {
            continue;
        }
        struct stat info {};
        const std::string path = std::string(kScenarioFolder) + "/" + name;
        // stat follows links, so a link to a regular file is listed.
        if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) names.push_back(name);
    }
    closedir(folder);
    std::sort(names.begin(), names.end());
    return names;
}
