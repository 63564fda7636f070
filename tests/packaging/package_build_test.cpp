// scripts/package as a maintainer runs it: the package built in build-package/ with Debian's
// hardening flags, which its programs show (read with readelf, and with hardening-check and
// lintian where they are installed), its dissector in the folder this machine's Wireshark
// loads Lua plugins from, and, made again after its programs were linked again and its
// generated files rewritten, the same package byte for byte.
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "packaging_fixture.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSource = LUMETRA_SOURCE_DIR;
const fs::path kPackageBuild = kSource / "build-package";

class PackageBuildTest : public PackagingTest {
protected:
    // The one package scripts/package leaves in `output`.
    fs::path makePackage(const fs::path& output) {
        const Ran made =
            runProgram({"bash", (kSource / "scripts/package").string(), "--output", output.string()},
                       scratch);
        EXPECT_EQ(made.status, 0) << made.out << made.err;
        fs::path deb;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(output, ec)) {
            if (entry.path().extension() == ".deb") deb = entry.path();
        }
        return deb;
    }
};

// What readelf shows of a program built with hardening=+all: position-independent, its
// relocations read-only after start-up and all bound then, stack protection and the
// fortified library functions in use.
void expectHardened(const fs::path& program, const fs::path& cwd) {
    SCOPED_TRACE(program.string());
    const Ran read = runProgram({"readelf", "-W", "-h", "-l", "-d", "--dyn-syms", program.string()}, cwd);
    ASSERT_EQ(read.status, 0) << read.err;
    const std::string& r = read.out;
    EXPECT_NE(r.find("DYN (Position-Independent Executable file)"), std::string::npos) << "no PIE";
    EXPECT_NE(r.find("GNU_RELRO"), std::string::npos) << "no RELRO";
    EXPECT_TRUE(r.find("Flags: BIND_NOW") != std::string::npos ||
                r.find("Flags: NOW") != std::string::npos)
        << "no BIND_NOW";
    EXPECT_NE(r.find("__stack_chk_fail"), std::string::npos) << "no stack protector";
    EXPECT_NE(r.find("_chk@"), std::string::npos) << "no fortified functions";
}

TEST_F(PackageBuildTest, IsHardenedCleanForLintianAndTheSameWhenMadeAgain) {
    for (const char* tool : {"dpkg-deb", "dpkg-buildflags", "readelf"}) {
        if (!findOnPath(tool)) {
            GTEST_SKIP() << tool << " is not installed (Debian packages dpkg-dev and binutils): "
                         << "no package is built";
        }
    }
    const fs::path first = makePackage(scratch / "first");
    ASSERT_FALSE(first.empty()) << "no package made";

    // Everything the package holds made anew: the programs linked again, the store, icons and
    // changelog rewritten with fresh times; and the clock a second further on.
    for (const char* program : kCommands) fs::remove(kPackageBuild / "bin" / program);
    fs::remove_all(kPackageBuild / "filestore");
    fs::remove_all(kPackageBuild / "icons");
    fs::remove(kPackageBuild / "packaging/changelog.gz");
    const std::time_t then = std::time(nullptr);
    while (std::time(nullptr) == then) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const fs::path second = makePackage(scratch / "second");
    ASSERT_FALSE(second.empty()) << "no package made again";
    EXPECT_TRUE(readText(first) == readText(second))
        << first << " and " << second << " differ: the package is not reproducible";

    const fs::path root = scratch / "root";
    const Ran unpacked = runProgram({"dpkg-deb", "-x", first.string(), root.string()}, scratch);
    ASSERT_EQ(unpacked.status, 0) << unpacked.err;
    for (const char* command : kCommands) expectHardened(root / "usr/bin" / command, scratch);
    if (findOnPath("hardening-check")) {
        // Control-flow protection marks a program only when every object linked into it is
        // marked; where the C library's own start file is not (Debian 12), no program is.
        std::vector<std::string> check = {"hardening-check"};
        const Ran start = runProgram({"c++", "-print-file-name=Scrt1.o"}, scratch);
        const std::string startFile = start.out.substr(0, start.out.find('\n'));
        const Ran notes = runProgram({"readelf", "-n", startFile}, scratch);
        const bool marked = notes.out.find("x86 feature: IBT, SHSTK") != std::string::npos;
        if (!marked) check.push_back("--nocfprotection");
        for (const char* command : kCommands) {
            std::vector<std::string> argv = check;
            argv.push_back((root / "usr/bin" / command).string());
            const Ran checked = runProgram(argv, scratch);
            EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
        }
        std::printf("checked with readelf and hardening-check%s\n",
                    marked ? ""
                           : " (not for control-flow protection: the C library's start file "
                             "is not marked for it)");
    } else {
        std::printf("checked with readelf; hardening-check is not installed (Debian package "
                    "devscripts)\n");
    }

    if (findOnPath("lintian")) {
        const Ran linted = runProgram({"lintian", "--pedantic", "-I", first.string()}, scratch);
        std::istringstream tags(linted.out);
        for (std::string tag; std::getline(tags, tag);) {
            EXPECT_FALSE(tag.rfind("E: ", 0) == 0 || tag.rfind("W: ", 0) == 0) << tag;
        }
        std::printf("lintian --pedantic, errors and warnings none; the rest:\n%s",
                    linted.out.c_str());
    } else {
        std::printf("lintian is not installed (Debian package lintian): the package is not "
                    "linted\n");
    }

    if (!findOnPath("tshark")) {
        std::printf("tshark is not installed: the dissector's folder is not asked for\n");
        return;
    }
    const Ran folders = runProgram({"tshark", "-G", "folders"}, scratch);
    std::istringstream lines(folders.out);
    std::string global;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Global Lua Plugins:", 0) == 0) global = line.substr(line.find('/'));
    }
    ASSERT_FALSE(global.empty()) << folders.out;
    EXPECT_TRUE(fs::is_regular_file(root / global.substr(1) / "lumetra_link.lua"))
        << "the dissector is not in Wireshark's global Lua plugin folder " << global;
}

}  // namespace
