// What the install and package tests share: running a program with its output captured and
// its environment changed, a scratch folder per test, and looking at the files they leave.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "picture_files.h"

struct Ran {
    int status = -1;  // exit status, or -1 when the program could not run or did not exit
    std::string out;
    std::string err;
};

// Runs `argv` (argv[0] looked up on PATH) to its end from the folder `cwd`, standard input
// empty. `unset` names variables taken out of the environment, `set` holds NAME=VALUE
// entries put in.
Ran runProgram(const std::vector<std::string>& argv, const std::filesystem::path& cwd,
               const std::vector<std::string>& unset = {},
               const std::vector<std::string>& set = {});

// The program `name` on PATH, or nothing.
std::optional<std::filesystem::path> findOnPath(const std::string& name);

std::string readText(const std::filesystem::path& path);
// Every regular file under `dir` by its path relative to `dir`, with what it holds.
std::map<std::string, std::string> filesUnder(const std::filesystem::path& dir);
// An 8-bit PNG as RGB, or nothing.
std::optional<Image> readPng(const std::filesystem::path& path);

// A PNG with its opacity: four bytes a pixel (red, green, blue, alpha), rows top to bottom.
struct RgbaImage {
    int width = 0;
    int height = 0;
    bool storedWithAlpha = false;  // the file itself has an alpha channel
    std::vector<uint8_t> rgba;

    const uint8_t* at(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * width + x) * 4];
    }
};
std::optional<RgbaImage> readPngRgba(const std::filesystem::path& path);

// The icon sizes of the desktop's icon theme that the install provides.
inline constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
// The four commands.
inline constexpr const char* kCommands[] = {"lumetra", "lumetra-headless", "lumetra-link",
                                            "lumetra-map"};

// A fresh scratch folder for each test, removed when the test passed.
class PackagingTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path scratch;
};
