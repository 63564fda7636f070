#include "fuzz_instrument.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "display/framebuffer.h"
#include "instrument/power.h"
#include "runtime/device_state.h"
#include "runtime/platform.h"

namespace {

constexpr const char* kStoreFolders[] = {"serv",
                                         "map",
                                         "trace",
                                         "trace/Leakage detector",
                                         "trace/Spectrum scanner",
                                         "trace/Work orders"};
std::string storeDir;

void removeStore() {
    std::error_code ignored;
    std::filesystem::remove_all(storeDir, ignored);
}

// Each input starts from an empty store with the instrument's folders, so a run never
// depends on the inputs before it.
void emptyStore() {
    std::error_code ignored;
    // Never anything but the private store.
    require(!storeDir.empty() && std::filesystem::current_path(ignored) == storeDir,
            "the working directory is the private store");
    for (const auto& entry : std::filesystem::directory_iterator(".", ignored)) {
        std::filesystem::remove_all(entry.path(), ignored);
    }
    for (const char* folder : kStoreFolders) mkdir(folder, 0755);
}

// A store of its own in memory-backed space where there is one, so files are cheap.
void enterPrivateStore() {
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    storeDir = std::string(base) + "/lumetra-fuzz-XXXXXX";
    if (!mkdtemp(storeDir.data()) || chdir(storeDir.c_str()) != 0) {
        std::perror("lumetra fuzz: no private store");
        std::abort();
    }
    std::atexit(removeStore);
}

// The path `path` names now, seen from any working directory.
std::string absolute(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    std::error_code ignored;
    return (std::filesystem::current_path(ignored) / path).string();
}

}  // namespace

// The instrument reads its store relative to the working directory, so the fuzzer's own
// paths (corpus folders, inputs, artifacts, dictionaries) are made absolute before the
// private store becomes the working directory.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<std::string> args;
    static std::vector<char*> pointers;
    const char* const kPathFlags[] = {"-artifact_prefix=", "-exact_artifact_path=", "-dict=",
                                      "-features_dir=", "-merge_control_file="};
    for (int i = 0; i < *argc; ++i) {
        std::string arg = (*argv)[i];
        if (i > 0 && arg[0] != '-') arg = absolute(arg);
        for (const char* flag : kPathFlags) {
            const size_t n = std::strlen(flag);
            if (arg.compare(0, n, flag) == 0) arg = flag + absolute(arg.substr(n));
        }
        args.push_back(arg);
    }
    for (std::string& arg : args) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    *argv = pointers.data();
    enterPrivateStore();
    return 0;
}

void prepareInstrument() {
    emptyStore();
    resetDeviceState();
    setPlatform(nullptr);  // the firmware's own shell that shows nothing
    // What power-on hands the link, for the harnesses that serve it without a power-on.
    attachLinkToInstrument();
    initPalette();
    initDrawingState();
}

void putStoreFile(const char* path, const uint8_t* data, size_t size) {
    std::error_code ignored;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    require(fd >= 0, "the store takes a file");
    size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, data + done, size - done);
        require(n > 0, "the store takes the whole file");
        done += static_cast<size_t>(n);
    }
    close(fd);
}

void require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "lumetra fuzz: invariant broken: %s\n", what);
    std::abort();
}

void requireListCounts() {
    const FileState& f = device.files;
    require(f.channelCount >= 0 && f.channelCount <= kMaxChannels, "channel count");
    require(f.serverCount >= 0 && f.serverCount <= kMaxServers, "server count");
    require(f.profileCount >= 0 && f.profileCount <= kMaxProfiles, "profile count");
    require(f.workOrderCount >= 0 && f.workOrderCount <= kMaxWorkOrders, "work order count");
    require(f.commentCount >= 0 && f.commentCount <= kMaxComments, "comment count");
}
