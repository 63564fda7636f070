/*
 * Runs a program with a changed environment and hands back its exit status and both output
 * streams, reads files, folders and PNG pictures into memory, and gives each test its own scratch
 * folder. The child's output passes through two temporary files in its working folder; runProgram
 * reads them with readText and then deletes them, so a later filesUnder on that folder does not
 * list them. SetUp has to run before a test uses `scratch`, and TearDown keeps the folder of a
 * failed test for a look at what it left.
 */
#include "packaging_fixture.h"

#include <fcntl.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

extern char** environ;

namespace fs = std::filesystem;

Ran runProgram(const std::vector<std::string>& argv, const fs::path& cwd,
               const std::vector<std::string>& unset, const std::vector<std::string>& set) {
    Ran ran;
    std::vector<std::string> env;
    // An inherited entry is dropped when `set` gives the same name or `unset` lists it. With
    // PATH=/a inherited and PATH=/b in `set`, the child gets just PATH=/b.
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        const bool replaced = std::any_of(set.begin(), set.end(), [&](const std::string& s) {
            return s.substr(0, s.find('=')) == name;
        });
        if (!replaced && std::find(unset.begin(), unset.end(), name) == unset.end()) {
            env.push_back(entry);
        }
    }
    env.insert(env.end(), set.begin(), set.end());
    // These arrays point into the strings of `env` and `args`, so neither vector may change before
    // the spawn. A null pointer ends each array.
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = argv;
    std::vector<char*> argp;
    for (std::string& a : args) argp.push_back(a.data());
    argp.push_back(nullptr);

    const fs::path out = cwd / ".ran-out.txt";
    const fs::path err = cwd / ".ran-err.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // File actions run in the order they were added. Changing folder comes last so that a relative
    // `cwd` still leads to the output files; after the change it would be applied twice.
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Read after the wait, when the child has finished writing. If nothing was spawned and a file
    // is missing, its text is simply empty.
    ran.out = readText(out);
    ran.err = readText(err);
    fs::remove(out);
    fs::remove(err);
    return ran;
}

std::optional<fs::path> findOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        // Without another colon, find gives npos and min turns it into the string's end. "/a:/b"
        // gives 0..2, then 3..5, then start 6 ends the loop. Empty parts are skipped.
        const size_t end = std::min(folders.find(':', start), folders.size());
        const fs::path candidate = fs::path(folders.substr(start, end - start)) / name;
        if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::map<std::string, std::string> filesUnder(const fs::path& dir) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file()) files[fs::relative(it->path(), dir).string()] = readText(*it);
    }
    return files;
}

std::optional<Image> readPng(const fs::path& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return std::nullopt;
    png.format = PNG_FORMAT_RGB;
    Image image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgb.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) return std::nullopt;
    return image;
}

std::optional<RgbaImage> readPngRgba(const fs::path& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return std::nullopt;
    RgbaImage image;
    // Must be read before the next assignment, which replaces the file's own format with the one
    // wanted in memory.
    image.storedWithAlpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    png.format = PNG_FORMAT_RGBA;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) return std::nullopt;
    return image;
}

void PackagingTest::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    scratch = fs::path(LUMETRA_PACKAGING_SCRATCH) /
              (std::string(info->test_suite_name()) + "-" + info->name() + "-" +
               std::to_string(getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch);
}

void PackagingTest::TearDown() {
    std::error_code ec;
    if (!HasFailure()) fs::remove_all(scratch, ec);
}
