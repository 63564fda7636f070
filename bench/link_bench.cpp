// The PC link on loopback as a service tool sees it: a whole trace read (164 and nine 163,
// ten round trips) and a 1 MiB write in 4096-byte blocks, each block answered with its sum,
// also with the link logged to a file (--link-log), with and without the hex dump; and a
// connection of its own for each hello, with and without the check of the PC's user.
// The instrument runs on a thread of its own that polls the link as a shell does.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "host/link_log_writer.h"
#include "link/link_log.h"
#include "link/link_poll.h"
#include "link/link_socket.h"
#include "link_client.h"
#include "runtime/device_state.h"
#include "storage/file_io.h"
#include "storage/trace_file.h"

namespace {

// A scratch store with one trace, and the instrument serving it on a free loopback port;
// the link logged to a file in the store when asked.
enum class Log { None, Lines, LinesAndBytes };

class ServedStore {
public:
    explicit ServedStore(Log log = Log::None, bool sameUserOnly = false) {
        std::random_device rd;
        folder_ = std::filesystem::temp_directory_path() /
                  ("lumetra-link-bench-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(folder_ / "trace");
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
        std::vector<uint8_t> trace(kTraceFileSize);
        for (size_t i = 0; i < trace.size(); ++i) trace[i] = static_cast<uint8_t>(i * 31);
        writeFileWhole("trace/1. bench.bmp", trace.data(), trace.size());
        if (log != Log::None) {
            std::string error;
            log_ = LinkLogWriter::open("link.log", log == Log::LinesAndBytes, error);
            setLinkLogSink(log_.get());
        }
        resetDeviceState();
        chooseLinkAddress(INADDR_LOOPBACK, 0);
        requireSameLinkUser(sameUserOnly);
        startListener();
        port_ = linkPort();
        // From here on only the instrument's thread touches the record.
        thread_ = std::thread([this] {
            while (!stop_) {
                pollfd watch{linkPollFd(), POLLIN, 0};
                poll(&watch, watch.fd >= 0 ? 1 : 0, 10);
                pollLink();
            }
            stopLink();
        });
    }
    ~ServedStore() {
        stop_ = true;
        thread_.join();
        setLinkLogSink(nullptr);
        std::filesystem::current_path(previous_);
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    uint16_t port() const { return port_; }

private:
    std::filesystem::path folder_;
    std::filesystem::path previous_;
    uint16_t port_ = 0;
    std::unique_ptr<LinkLogWriter> log_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Runs `operation` once per iteration over one session with a served store; false from the
// operation stops the run with its error.
template <typename Operation>
void runSession(benchmark::State& state, Operation operation, Log log = Log::None) {
    ServedStore store(log);
    LinkSession session;
    std::string error;
    if (!session.open("127.0.0.1", store.port(), 3000, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        if (!operation(session, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
}

void BM_LinkTraceRead(benchmark::State& state) {
    std::vector<uint8_t> bytes;
    runSession(state, [&](LinkSession& session, std::string& error) {
        return linkGetTrace(session, "trace/1. bench.bmp", bytes, error);
    });
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kTraceFileSize);
}
BENCHMARK(BM_LinkTraceRead)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A short session as a tool's command makes it: connect, hello, goodbye. The instrument asks
// the kernel who owns each connection when only its own user may connect (argument 1).
void BM_LinkConnectHello(benchmark::State& state) {
    ServedStore store(Log::None, state.range(0) != 0);
    std::string error;
    for (auto _ : state) {
        LinkSession session;
        uint8_t module = 0;
        if (!session.open("127.0.0.1", store.port(), 3000, error) ||
            !linkHello(session, module, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        session.close();
    }
}
BENCHMARK(BM_LinkConnectHello)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

void putMebibyte(benchmark::State& state, Log log) {
    std::vector<uint8_t> bytes(1 << 20);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 4096);
    runSession(
        state,
        [&](LinkSession& session, std::string& error) {
            return linkPut(session, "trace/put.bin", bytes, error);
        },
        log);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(bytes.size()));
}

void BM_LinkPutMebibyte(benchmark::State& state) {
    putMebibyte(state, Log::None);
}
BENCHMARK(BM_LinkPutMebibyte)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same put with every request and reply logged: 514 lines, or with the hex dump some
// 5 MB of text.
void BM_LinkPutMebibyteLogged(benchmark::State& state) {
    putMebibyte(state, Log::Lines);
}
BENCHMARK(BM_LinkPutMebibyteLogged)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LinkPutMebibyteLoggedBytes(benchmark::State& state) {
    putMebibyte(state, Log::LinesAndBytes);
}
BENCHMARK(BM_LinkPutMebibyteLoggedBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
