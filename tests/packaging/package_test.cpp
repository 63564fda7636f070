// The Debian package as CPack builds it from the install rules, into a scratch folder, and as
// dpkg-deb reads it: the three commands, the store, the desktop entry, the icons, the
// AppStream description, the manual pages, the documentation with the copyright file and the
// changelog, the dissector and its converter, and the libraries it depends on. Nothing is
// installed on the machine.
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "packaging_fixture.h"

namespace fs = std::filesystem;

namespace {

// Packs the configured build tree with CPack and questions the resulting .deb through dpkg-deb,
// without unpacking it. The listing becomes a map from path to mode and owner, and the checks on
// contents are lookups in that map. The control fields are read afterwards by a second dpkg-deb
// call. The steps depend on each other, so a failed one ends the test through ASSERT instead of
// letting later checks run on nothing.
const fs::path kBuild = LUMETRA_BUILD_DIR;
const std::string kVersion = LUMETRA_VERSION;

class PackageTest : public PackagingTest {};

TEST_F(PackageTest, HoldsEveryPartAndDeclaresItsDependencies) {
    if (!findOnPath("dpkg-deb")) {
        GTEST_SKIP() << "dpkg-deb is not installed (Debian package dpkg): no package is built";
    }
    // -B sends CPack's output to the scratch folder, which the search below then reads.
    const Ran packed = runProgram({LUMETRA_CPACK, "--config", (kBuild / "CPackConfig.cmake").string(),
                                   "-G", "DEB", "-B", scratch.string()},
                                  scratch);
    ASSERT_EQ(packed.status, 0) << packed.out << packed.err;
    std::vector<fs::path> packages;
    for (const auto& entry : fs::directory_iterator(scratch)) {
        const std::string name = entry.path().filename().string();
        // The underscore after the version closes it off: with version 1.2, lumetra_1.20_amd64.deb
        // does not match. The architecture is left open, as it depends on the machine.
        if (name.rfind("lumetra_" + kVersion + "_", 0) == 0 && entry.path().extension() == ".deb") {
            packages.push_back(entry.path());
        }
    }
    // Has to stop the test on failure, because packages[0] is read next.
    ASSERT_EQ(packages.size(), 1u) << "one lumetra_" << kVersion << "_ARCH.deb";
    const std::string deb = packages[0].string();

    // Each line of the listing: mode, owner, size, date, time, path.
    const Ran contents = runProgram({"dpkg-deb", "--contents", deb}, scratch);
    ASSERT_EQ(contents.status, 0) << contents.err;
    std::map<std::string, std::string> modes;  // path -> mode and owner
    std::istringstream lines(contents.out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string mode, owner, size, date, time, path;
        words >> mode >> owner >> size >> date >> time;
        // Takes the rest of the line rather than one word, since paths may hold spaces, as
        // "Leakage detector" does; std::ws first skips the gap after the time.
        std::getline(words >> std::ws, path);
        modes[path] = mode + " " + owner;
    }
    for (const char* command : kCommands) {
        // A path missing from the package gives an empty string here, so absence and a wrong mode
        // or owner fail the same comparison.
        EXPECT_EQ(modes["./usr/bin/" + std::string(command)], "-rwxr-xr-x root/root") << command;
        EXPECT_EQ(modes["./usr/share/man/man1/" + std::string(command) + ".1.gz"],
                  "-rw-r--r-- root/root")
            << command;
    }
    // The expected names come from the store in the build tree, so a file added there is checked
    // without a change here.
    for (const auto& [file, bytes] : filesUnder(kBuild / "filestore")) {
        EXPECT_EQ(modes["./usr/share/lumetra-filestore/" + file], "-rw-r--r-- root/root") << file;
    }
    // dpkg-deb lists folders with a trailing slash, which therefore belongs to the key.
    EXPECT_EQ(modes["./usr/share/lumetra-filestore/trace/Leakage detector/"],
              "drwxr-xr-x root/root");
    // Paths are relative to usr/. The plugin folder macro is a literal joined to the file name, so
    // it too must be relative and have no leading slash.
    for (const char* file :
         {"share/doc/lumetra/README.md", "share/doc/lumetra/pc-link.md",
          "share/doc/lumetra/console.md",
          "share/doc/lumetra/copyright", "share/doc/lumetra/changelog.gz",
          "share/metainfo/lumetra.metainfo.xml", "share/icons/hicolor/scalable/apps/lumetra.svg",
          "share/man/man1/link-log-to-pcap.1.gz",
          LUMETRA_WIRESHARK_PLUGIN_DIR "/lumetra_link.lua"}) {
        EXPECT_EQ(modes[std::string("./usr/") + file], "-rw-r--r-- root/root") << file;
    }
    EXPECT_EQ(modes["./usr/bin/link-log-to-pcap"], "-rwxr-xr-x root/root");
    EXPECT_EQ(modes["./usr/share/applications/lumetra.desktop"], "-rw-r--r-- root/root");
    for (const int size : kIconSizes) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        EXPECT_EQ(modes["./usr/share/icons/hicolor/" + name + "/apps/lumetra.png"],
                  "-rw-r--r-- root/root")
            << name;
    }

    // Asked for several fields, dpkg-deb prints each with its name in front; for a single field it
    // would print the bare value and the searches below would fail.
    const Ran fields =
        runProgram({"dpkg-deb", "--field", deb, "Package", "Version", "Depends"}, scratch);
    ASSERT_EQ(fields.status, 0) << fields.err;
    EXPECT_NE(fields.out.find("Package: lumetra\n"), std::string::npos) << fields.out;
    EXPECT_NE(fields.out.find("Version: " + kVersion + "\n"), std::string::npos) << fields.out;
    const size_t at = fields.out.find("Depends: ");
    ASSERT_NE(at, std::string::npos) << fields.out;
    // Cuts out the Depends line alone, so a library named in another field cannot satisfy the
    // check. If no newline follows, the length runs past the end and substr stops at the end of
    // the text.
    const std::string depends = fields.out.substr(at, fields.out.find('\n', at) - at);
    for (const char* library : {"libc6", "libgcc-s1", "libpng16-16", "libsdl2-2.0-0",
                                "libstdc++6", "libx11-6"}) {
        // The leading space marks the start of a package name, after "Depends:" or a comma. The
        // end is open, so a version constraint or a longer name such as libpng16-16t64 also
        // matches.
        EXPECT_NE(depends.find(std::string(" ") + library), std::string::npos)
            << library << " missing from " << depends;
    }
    // Only reported, not checked: a "(>=" in the line is taken as the sign that the dependencies
    // were worked out from the programs.
    std::printf("%s (%s)\n", depends.c_str(),
                depends.find("(>=") != std::string::npos
                    ? "found by dpkg-shlibdeps"
                    : "named by hand: dpkg-shlibdeps or file was missing when configured");
}

}  // namespace
