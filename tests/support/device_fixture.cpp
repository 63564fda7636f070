/*
 * Gives each device test a reset record, a platform that logs what it is asked to do, and a
 * working directory of its own. SetUp resets the record, registers the shell and moves into a new
 * temporary directory; TearDown undoes the last two in turn. The file helpers work under scratch,
 * and because scratch is also the current directory, relative paths in the code under test reach
 * the same files. The pixel helpers read either the live device buffers or the copy taken at the
 * last present.
 */
#include "device_fixture.h"

#include <netinet/in.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>

#include "runtime/display_state.h"
#if LUMETRA_TEST_LINK
#include "link/link_socket.h"
#endif

SettingsBlock settingsFromFile(const std::vector<uint8_t>& bytes) {
    SettingsBlock s{};
    EXPECT_EQ(bytes.size(), kSettingsSize);
    // EXPECT_EQ only records the failure and runs on, so this return is what keeps a wrong-sized
    // file from the fixed-size copy below.
    if (bytes.size() != kSettingsSize) return s;
    uint8_t raw[kSettingsSize];
    std::copy(bytes.begin(), bytes.end(), raw);
    decodeSettings(raw, s);
    return s;
}

void RecordingPlatform::present(const uint32_t* pixels) {
    lastFrame.assign(pixels, pixels + kScreenPixels);
    if (keepFrames) frames.push_back(lastFrame);
    ++presentCount;
}

void RecordingPlatform::startTimer(int32_t n, int32_t periodMs) {
    timerCalls.push_back({true, n, periodMs});
    // A call with n outside 0 to 7 is still logged in timerCalls but has no flag to change.
    if (n >= 0 && n < 8) timerRunning[n] = true;
}

void RecordingPlatform::stopTimer(int32_t n) {
    timerCalls.push_back({false, n, 0});
    if (n >= 0 && n < 8) timerRunning[n] = false;
}

void DeviceTest::SetUp() {
    restartDevice();
    setPlatform(&shell);
    previousDir = std::filesystem::current_path();
    std::random_device rd;
    // Two random numbers in the name keep test programs that run at the same time apart.
    scratch = std::filesystem::temp_directory_path() /
              ("lumetra-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(scratch);
    std::filesystem::current_path(scratch);
}

void DeviceTest::TearDown() {
#if LUMETRA_TEST_LINK
    // The record is reset for the next test; its sockets and transfer file are closed here.
    stopLink();
#endif
    setPlatform(nullptr);
    // The process has to leave scratch before it is deleted, or it would stand in a directory that
    // no longer exists.
    std::filesystem::current_path(previousDir);
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
}

void DeviceTest::restartDevice() {
    resetDeviceState();
#if LUMETRA_TEST_LINK
    // Tests run side by side: a power-on in one listens on a free loopback port.
    chooseLinkAddress(INADDR_LOOPBACK, 0);
#endif
}

void DeviceTest::copyDefaultStore() {
    // Test programs are in the build's bin folder, the store it generates beside that.
    const std::filesystem::path store =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() /
        "filestore";
    // ASSERT_TRUE returns from this function alone, so nothing is copied, but the calling test
    // body runs on.
    ASSERT_TRUE(std::filesystem::is_directory(store / "serv")) << store;
    std::filesystem::copy(store, scratch, std::filesystem::copy_options::recursive);
}

void DeviceTest::writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    // The path must be relative: joining an absolute one with / would drop scratch and write
    // outside it.
    std::filesystem::path p = scratch / path;
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> DeviceTest::readFile(const std::string& path) {
    std::ifstream in(scratch / path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t DeviceTest::pixel(int x, int y) const {
    // The framebuffer holds its rows bottom up, so y = 0 is read from the last stored row; the
    // index plane below needs no such flip.
    return device.display.framebuffer[(kScreenHeight - 1 - y) * kScreenWidth + x];
}

uint8_t DeviceTest::indexAt(int x, int y) const {
    return device.display.indexPlane[y * kScreenWidth + x];
}

uint32_t DeviceTest::shownPixel(int x, int y) const {
    // Before the first present lastFrame is empty, and this fixed value is returned instead of
    // indexing into it.
    if (shell.lastFrame.size() != static_cast<size_t>(kScreenPixels)) return 0xFFFFFFFFu;
    return shell.lastFrame[(kScreenHeight - 1 - y) * kScreenWidth + x];
}
