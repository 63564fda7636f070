// The PC link as a tool developer watches it: lumetra-headless started with --link-log and
// --link-log-bytes, a scripted lumetra-link session of every command against it, the log it
// wrote, and that log made into a capture (tools/wireshark/link-log-to-pcap) and decoded by
// the dissector (tools/wireshark/lumetra_link.lua) with tshark; where the loopback can be
// captured, the session captured live too. A stand-in instrument sends a wrong byte sum for
// the dissector to flag. The capture tests skip, saying so, where tshark or text2pcap is not
// installed or the loopback cannot be captured.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "free_port.h"
#include "link_programs.h"

namespace fs = std::filesystem;

namespace {

const std::string kDissector = std::string(LUMETRA_WIRESHARK_DIR) + "/lumetra_link.lua";
// A PC's port may be one that another dissector claims, and the lower port is asked first:
// the link's heuristic, asked before the ports, keeps every connection the link's.
const std::string kHeuristicFirst = "tcp.try_heuristic_first:TRUE";
const std::string kConverter = std::string(LUMETRA_WIRESHARK_DIR) + "/link-log-to-pcap";
constexpr size_t kTrace = 38518;

uint32_t byteSum(const Bytes& b, size_t from = 0, size_t count = SIZE_MAX) {
    uint32_t sum = 0;
    for (size_t i = from; i < b.size() && i - from < count; ++i) sum += b[i];
    return sum & 0xFFFFFF;
}

Bytes pathBytes(const std::string& path) {
    Bytes b(path.begin(), path.end());
    b.push_back(0);
    return b;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) all.push_back(line);
    return all;
}

int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The reason to skip the capture tests, or "" when tshark and the capture tools are there.
std::string missingCaptureTools() {
    for (const char* tool : {"tshark", "text2pcap", "mergecap"}) {
        if (findProgram(tool).empty()) {
            return std::string(tool) + " is not installed (Debian: tshark, wireshark-common); "
                                       "the dissector is not tried";
        }
    }
    return "";
}

std::string rowsFromTree(const std::string& tree);

// A TCP connection to loopback `port` that sends raw bytes, as a tool with a fault would.
class RawPc {
public:
    explicit RawPc(uint16_t port) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        where.sin_port = htons(port);
        timeval wait{5, 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        connected_ = connect(fd_, reinterpret_cast<const sockaddr*>(&where), sizeof where) == 0;
    }
    ~RawPc() { close(fd_); }
    bool exchange(const Bytes& out, size_t replySize, Bytes& reply) {
        reply.assign(replySize, 0);
        return connected_ &&
               send(fd_, out.data(), out.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(out.size()) &&
               (replySize == 0 || recv(fd_, reply.data(), replySize, MSG_WAITALL) ==
                                      static_cast<ssize_t>(replySize));
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

// The instrument, logging its link with the bytes, in a fresh store of the test's own; the
// session of every command is run once per test.
class LinkCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testFolder("lumetra-link-capture");
        store = makeStore(dir);
        small = pattern(300, 1);
        trace = pattern(kTrace, 2);
        put = pattern(9000, 3);
        writeBytes(store / "serv" / "list_servers", small);
        writeBytes(store / "trace" / "Spectrum scanner" / "1. t.bmp", trace);
        writeBytes(dir / "put.bin", put);
        log = dir / "link.log";
        instrument = spawnProgram({LUMETRA_HEADLESS_PATH, "--dir", store.string(),
                                   "--link-address", "127.0.0.1", "--link-port", "0",
                                   "--link-log", log.string(), "--link-log-bytes", "-e",
                                   "key KeyPower", "-e", "serve 60000"},
                                  "/dev/null", dir / "instrument.out", dir / "instrument.err");
        ASSERT_GT(instrument, 0);
        // The log's first note says where the link listens: port 0 took a free one.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (port == 0 && std::chrono::steady_clock::now() < end) {
            const std::string text = readText(log);
            const size_t at = text.find("listening on 127.0.0.1:");
            if (at != std::string::npos) port = static_cast<uint16_t>(std::stoul(text.substr(at + 23)));
            if (port == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_NE(port, 0) << readText(dir / "instrument.err");
    }

    void TearDown() override {
        if (instrument > 0) killProgram(instrument);
        std::error_code ec;
        if (!HasFailure()) fs::remove_all(dir, ec);
    }

    Outcome link(std::vector<std::string> args) {
        args.insert(args.begin(), {LUMETRA_LINK_PATH, "--port", std::to_string(port)});
        return runProgram(args, dir);
    }

    // Every command of lumetra-link, and a raw PC whose trace read is refused and that sends
    // a byte that is not a command; then the log once every connection has ended in it.
    std::string runSession() {
        const std::vector<std::vector<std::string>> session = {
            {"hello"},
            {"ls", "serv"},
            {"get", "serv/list_servers", (dir / "small.got").string()},
            {"get", "trace/Spectrum scanner/1. t.bmp", (dir / "trace.got").string()},
            {"put", (dir / "put.bin").string(), "trace/put.bin"},
            {"mkdir", "trace/new"},
            {"rm", "trace/put.bin"},
            {"reload"},
            {"scanner"},
            {"measure", "3"},
            {"reflevel", "2"},
        };
        for (const auto& command : session) {
            const Outcome r = link(command);
            EXPECT_EQ(r.status, 0) << command[0] << ": " << r.errors;
        }
        EXPECT_EQ(readBytes(dir / "small.got"), small);
        EXPECT_EQ(readBytes(dir / "trace.got"), trace);
        EXPECT_EQ(link({"--timeout", "300", "get", "trace/missing.bmp", (dir / "m.got").string()})
                      .status,
                  1);
        Bytes reply, none;
        {
            RawPc raw(port);
            Bytes missing = {164, 0, 0, 18};
            const Bytes path = pathBytes("trace/missing.bmp");
            missing.insert(missing.end(), path.begin(), path.end());
            // The refusal is silence: the PC gives up after a while and goes on.
            EXPECT_TRUE(raw.exchange(missing, 0, none));
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            EXPECT_TRUE(raw.exchange({168, 0, 0, 0, 160, 0, 0, 0}, 4, reply));
            EXPECT_TRUE(raw.exchange({161, 0, 0, 0}, 0, none));
        }
        EXPECT_EQ(reply, (Bytes{160, 0, 0, 2}));
        const int connections = static_cast<int>(session.size()) + 2;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::string text = readText(log);
        while (count(text, " ended: ") < connections && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            text = readText(log);
        }
        EXPECT_EQ(count(text, " ended: "), connections) << text;
        return text;
    }

    // What the dissector decoded, one line per request or reply (a frame may hold several):
    // type|command|continues|block|path|sum|sum status, from tshark's tree of each.
    Outcome decode(const fs::path& capture, const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args = {"tshark", "-X", "lua_script:" + kDissector, "-o", kHeuristicFirst, "-r",
                                          capture.string(), "-V", "-O", "lumetra_link"};
        args.insert(args.end(), extra.begin(), extra.end());
        Outcome r = runProgram(args, dir);
        r.out = rowsFromTree(r.out);
        return r;
    }

    fs::path dir;
    fs::path store;
    fs::path log;
    Bytes small;
    Bytes trace;
    Bytes put;
    uint16_t port = 0;
    pid_t instrument = -1;
};

// The row tshark prints for one request or reply.
std::string row(const char* type, int command, int continues = 0, int block = 0,
                const std::string& path = "", int64_t sum = -1) {
    char text[256];
    std::string sumText, status;
    if (sum >= 0) {
        std::snprintf(text, sizeof text, "0x%06x", static_cast<unsigned>(sum));
        sumText = text;
        status = "1";
    }
    std::snprintf(text, sizeof text, "%s|%d|%s|%s|%s|%s|%s", type, command,
                  continues ? std::to_string(continues).c_str() : "",
                  block ? std::to_string(block).c_str() : "", path.c_str(), sumText.c_str(),
                  status.c_str());
    return text;
}

// The number in the last parentheses of a tree line ("Command: write file (167)").
int numberInParentheses(const std::string& text) {
    const size_t open = text.rfind('(');
    return open == std::string::npos ? 0 : std::atoi(text.c_str() + open + 1);
}

// The rows of tshark's verbose tree: each "Lumetra PC link, ..." line begins a request or
// reply, whose fields follow indented ("    [Block: 2]", "    Path: serv/").
std::string rowsFromTree(const std::string& tree) {
    std::string out;
    struct Pdu {
        std::string type;
        int command = 0, continues = 0, block = 0;
        std::string path;
        int64_t sum = -1;
        bool good = false;
    };
    std::vector<Pdu> pdus;
    bool inside = false;
    for (const std::string& line : lines(tree)) {
        if (line.rfind("Lumetra PC link, ", 0) == 0) {
            pdus.emplace_back();
            inside = true;
            continue;
        }
        if (line.empty() || line[0] != ' ') inside = false;
        if (!inside || line.rfind("    ", 0) != 0 || line[4] == ' ') continue;
        std::string field = line.substr(4);
        if (field.front() == '[' && field.back() == ']') field = field.substr(1, field.size() - 2);
        const size_t colon = field.find(": ");
        const std::string name = colon == std::string::npos ? field : field.substr(0, colon);
        const std::string value = colon == std::string::npos ? "" : field.substr(colon + 2);
        Pdu& p = pdus.back();
        if (name == "Type") p.type = value;
        if (name == "Command") p.command = numberInParentheses(value);
        if (name == "Continues") p.continues = numberInParentheses(value);
        if (name == "Block") p.block = std::atoi(value.c_str());
        if (name == "Path") p.path = value;
        if (name == "Byte sum") p.sum = std::stoll(value, nullptr, 16);
        if (name == "Byte sum status") p.good = value.rfind("Good", 0) == 0;
    }
    for (const Pdu& p : pdus) {
        std::string line = row(p.type.c_str(), p.command, p.continues, p.block, p.path, p.sum);
        if (p.sum >= 0 && !p.good) line.back() = '0';
        out += line + "\n";
    }
    return out;
}

// The number of a command named in a log line ("write file" is 167).
int commandNumber(const std::string& name) {
    static const std::pair<const char*, int> kNames[] = {
        {"list directory", 162}, {"read trace file", 164}, {"write file", 167}};
    for (const auto& [text, number] : kNames) {
        if (name == text) return number;
    }
    return 0;
}

// The rows tshark should print for the requests and replies of a link log: from each line
// ">" (a request), "<" (a reply) and "?" (a dropped header) the command, what a 163 continues
// and its block, the path, and a reply's matched sum; an empty reply has no row.
std::vector<std::string> rowsFromLog(const std::string& log) {
    std::vector<std::string> rows;
    for (const std::string& line : lines(log)) {
        std::istringstream words(line);
        std::string time, peer, mark;
        words >> time >> peer >> mark;
        if (mark != ">" && mark != "<" && mark != "?") continue;
        // An empty reply sends no byte: the capture has nothing of it.
        if (mark == "<" && line.find(": 0 bytes") != std::string::npos) continue;
        int command = 0;
        words >> command;
        int continues = 0, block = 0;
        std::string path;
        int64_t sum = -1;
        if (command == 163) {
            const size_t open = line.find(" (");
            const size_t name = line.find("continue ") + 9;
            if (open != std::string::npos && line.compare(open, 8, " (block ") == 0) {
                continues = commandNumber(line.substr(name, open - name));
                block = std::stoi(line.substr(open + 8));
            }
        }
        if (command == 164) block = 1;
        const size_t quote = line.find("path \"");
        if (mark == ">" && quote != std::string::npos) {
            path = line.substr(quote + 6, line.find('"', quote + 6) - quote - 6);
        }
        const size_t summed = line.find("sum 0x");
        if (mark == "<" && summed != std::string::npos &&
            line.find("(matches", summed) != std::string::npos) {
            sum = std::stoll(line.substr(summed + 6, 6), nullptr, 16);
        }
        rows.push_back(row(mark == "<" ? "reply" : "request", command, continues, block, path, sum));
    }
    return rows;
}

TEST_F(LinkCaptureTest, TheLogShowsEveryExchangeDecoded) {
    const std::string text = runSession();
    const char* const expected[] = {
        "> 160 hello: more 0, length 0",
        "< 160 hello: 4 bytes, module 2 (GSM)",
        "> 162 list directory: more 0, length 6, path \"serv/\"",
        "< 162 list directory: 37 bytes, 1 files, names 1 to 1 of 1 in 32 bytes: "
        "\"list_servers\"",
        "< 169 read small file: 302 bytes, a file of 300 bytes",
        "< 164 read trace file: 4096 bytes, block 1 of 10, file bytes 0 to 4095 of 38518",
        "> 163 continue read trace file (block 10): more 0, length 0",
        "< 163 continue read trace file (block 10): 1654 bytes, file bytes 36864 to 38517 of "
        "38518; the last block: the file is closed",
        "< 166 make directory: 4 bytes, sum 0x",
        "< 165 delete file: 4 bytes, length 14 (matches the request)",
        "< 170 reload: 2 bytes, the last reply again",
        "> 171 scanner state: more 0, length 0; no reply",
        "> 172 measure channel: more 0, length 1, channel 3",
        "> 173 set reference level: more 0, length 1, reference level 2; no reply",
        "! 164 read trace file: no reply, the file cannot be opened: No such file or directory",
        "? 168: not a command; the header is dropped",
        " ended: goodbye",
    };
    for (const char* part : expected) {
        EXPECT_NE(text.find(part), std::string::npos) << part;
    }
    // The write: the path's sum, then each block's, all matched.
    char part[160];
    std::snprintf(part, sizeof part,
                  "> 167 write file: more 0, length 14, path \"trace/put.bin\", sum 0x%06x",
                  byteSum(pathBytes("trace/put.bin")));
    EXPECT_NE(text.find(part), std::string::npos) << part;
    std::snprintf(part, sizeof part,
                  "< 163 continue write file (block 3): 4 bytes, sum 0x%06x (matches the block); "
                  "the last block: the file is complete",
                  byteSum(put, 8192));
    EXPECT_NE(text.find(part), std::string::npos) << part;
    EXPECT_EQ(count(text, "(matches the block)"), 3);
    EXPECT_EQ(count(text, "DOES NOT MATCH"), 0);
    // Each hex dump line follows its note; the hello request's is its four bytes.
    EXPECT_NE(text.find("> 160 hello: more 0, length 0\n            000000  a0 00 00 00 "),
              std::string::npos);
    for (const std::string& line : lines(text)) EXPECT_LE(line.size(), 280u) << line;
}

TEST_F(LinkCaptureTest, TheDissectorDecodesTheSessionAsItRan) {
    const std::string missing = missingCaptureTools();
    if (!missing.empty()) GTEST_SKIP() << missing;
    runSession();
    const fs::path capture = dir / "session.pcapng";
    Outcome r = runProgram({kConverter, log.string(), capture.string()}, dir);
    ASSERT_EQ(r.status, 0) << r.errors;
    const std::string portOption = "lumetra_link.port:" + std::to_string(port);
    r = decode(capture, {"-o", portOption});
    ASSERT_EQ(r.status, 0) << r.errors;

    // What the session did, request by request and reply by reply, as the instrument logged
    // it; the log's own decoding is checked against the test's bytes above.
    const std::vector<std::string> want = rowsFromLog(readText(log));
    ASSERT_GT(want.size(), 60u);
    // The write as the test made it: the path's sum, then each block's.
    const auto has = [&](const std::string& wanted) {
        return std::find(want.begin(), want.end(), wanted) != want.end();
    };
    EXPECT_TRUE(has(row("reply", 167, 0, 0, "", byteSum(pathBytes("trace/put.bin")))));
    for (int block = 1; block <= 3; ++block) {
        EXPECT_TRUE(has(row("reply", 163, 167, block, "",
                            byteSum(put, static_cast<size_t>(block - 1) * 4096, 4096))))
            << block;
    }
    EXPECT_TRUE(has(row("reply", 163, 164, 10)));
    EXPECT_TRUE(has(row("request", 164, 0, 1, "trace/missing.bmp")));
    EXPECT_TRUE(has(row("request", 168)));
    const std::vector<std::string> got = lines(r.out);
    EXPECT_EQ(got, want) << r.out;

    // The same bytes in segments of 512: the dissector puts each request and reply together.
    const fs::path segmented = dir / "segmented.pcapng";
    r = runProgram({kConverter, "--segment", "512", log.string(), segmented.string()}, dir);
    ASSERT_EQ(r.status, 0) << r.errors;
    r = decode(segmented, {"-o", portOption});
    EXPECT_EQ(lines(r.out), want) << r.out;

    // Only what the session did wrong is flagged: the refused read and the stray byte.
    r = runProgram({"tshark", "-X", "lua_script:" + kDissector, "-o", kHeuristicFirst, "-o", portOption, "-r",
                    capture.string(), "-q", "-z", "expert"},
                   dir);
    EXPECT_EQ(count(r.out, "got no reply: the instrument refused it"), 1) << r.out;
    EXPECT_EQ(count(r.out, "Not a command"), 1) << r.out;
    EXPECT_EQ(count(r.out, "Byte sum does not match"), 0) << r.out;
}

// Where the loopback can be captured (as root, or with the capture right), the same session
// captured live, with the real segments and the connections' opening and closing, decodes as
// its log says.
TEST_F(LinkCaptureTest, ALiveLoopbackCaptureDecodesAsTheLogSays) {
    std::string missing = missingCaptureTools();
    if (missing.empty() && findProgram("dumpcap").empty()) missing = "dumpcap is not installed";
    if (!missing.empty()) GTEST_SKIP() << missing;
    const fs::path capture = dir / "live.pcapng";
    // The capture takes a moment to begin after it says so: knocks on a port nobody listens
    // on show when its packets reach the file, before the session starts.
    const uint16_t knock = freePort();
    const pid_t dumpcap = spawnProgram(
        {"dumpcap", "-i", "lo", "-f",
         "tcp port " + std::to_string(port) + " or tcp port " + std::to_string(knock), "-w",
         capture.string()},
        "/dev/null", dir / "dumpcap.out", dir / "dumpcap.err");
    ASSERT_GT(dumpcap, 0);
    // However the test ends, the capture ends with it.
    struct Stop {
        pid_t pid;
        bool ended = false;
        void now() {
            if (ended) return;
            kill(pid, SIGINT);
            waitpid(pid, nullptr, 0);
            ended = true;
        }
        ~Stop() { now(); }
    } stop{dumpcap};
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool capturing = false, ended = false;
    std::error_code ec;
    uintmax_t empty = 0;
    while (!capturing && !ended && std::chrono::steady_clock::now() < end) {
        if (readText(dir / "dumpcap.err").find("Capturing on") != std::string::npos) {
            const uintmax_t size = fs::file_size(capture, ec);
            if (!ec && empty == 0) empty = size;
            capturing = !ec && empty > 0 && size > empty;
            if (!capturing) RawPc{knock};
        }
        ended = waitpid(dumpcap, nullptr, WNOHANG) == dumpcap;
        if (!capturing && !ended) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    stop.ended = ended;
    if (!capturing) {
        stop.now();
        GTEST_SKIP() << "the loopback cannot be captured here: " << readText(dir / "dumpcap.err");
    }
    runSession();
    // The last segments reach the capture, then it is closed.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    stop.now();
    const Outcome r = decode(capture, {"-o", "lumetra_link.port:" + std::to_string(port)});
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(lines(r.out), rowsFromLog(readText(log))) << r.out;
}

// A capture made from the bytes of one exchange: each piece one TCP segment, "I" from the
// PC to port 23130, "O" back.
struct Piece {
    char direction;
    Bytes bytes;
};

bool writeCapture(const fs::path& dir, const std::vector<Piece>& pieces, uint16_t pcPort,
                  const fs::path& capture, std::string& errors, uint16_t instrumentPort = 23130) {
    std::string text;
    double time = 1.0;
    for (const Piece& piece : pieces) {
        char line[64];
        std::snprintf(line, sizeof line, "%c %.6f\n", piece.direction, time);
        text += line;
        time += 0.001;
        for (size_t at = 0; at < piece.bytes.size(); at += 16) {
            std::snprintf(line, sizeof line, "%06zx", at);
            text += line;
            for (size_t i = at; i < at + 16 && i < piece.bytes.size(); ++i) {
                std::snprintf(line, sizeof line, " %02x", piece.bytes[i]);
                text += line;
            }
            text += '\n';
        }
    }
    writeText(dir / "pieces.txt", text);
    const Outcome r = runProgram({"text2pcap", "-q", "-D", "-t", "%s.%f", "-4",
                                  "127.0.0.1,127.0.0.1", "-T", std::to_string(pcPort) + "," + std::to_string(instrumentPort),
                                  (dir / "pieces.txt").string(), capture.string()},
                                 dir);
    errors = r.errors;
    return r.status == 0;
}

// A stand-in instrument answers lumetra-link's write with a wrong sum: the client says so,
// and the dissector, on the instrument's own port without any setting, flags it.
TEST_F(LinkCaptureTest, AWrongSumFromATestPeerIsFlagged) {
    const std::string missing = missingCaptureTools();
    if (!missing.empty()) GTEST_SKIP() << missing;
    uint16_t listening = 0;
    const int listener = listenOnLoopback(1, listening);
    ASSERT_GE(listener, 0);
    std::vector<Piece> pieces;
    uint16_t pcPort = 0;
    std::thread peer([&] {
        sockaddr_in pc{};
        socklen_t pcSize = sizeof pc;
        const int fd = accept(listener, reinterpret_cast<sockaddr*>(&pc), &pcSize);
        pcPort = ntohs(pc.sin_port);
        Bytes got;
        uint8_t chunk[4096];
        bool answered = false;
        for (ssize_t n; (n = recv(fd, chunk, sizeof chunk, 0)) > 0;) {
            pieces.push_back({'I', Bytes(chunk, chunk + n)});
            got.insert(got.end(), chunk, chunk + n);
            // The whole write request is in: a sum that is one off.
            if (!answered && got.size() >= 4 && got.size() >= 4u + (got[2] << 8 | got[3])) {
                const uint32_t wrong = byteSum(got, 4) + 1;
                const Bytes reply = {167, static_cast<uint8_t>(wrong >> 16),
                                     static_cast<uint8_t>(wrong >> 8), static_cast<uint8_t>(wrong)};
                send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
                pieces.push_back({'O', reply});
                answered = true;
            }
        }
        close(fd);
    });
    writeBytes(dir / "local", {'x'});
    const Outcome client = runProgram({LUMETRA_LINK_PATH, "--port", std::to_string(listening),
                                    "put", (dir / "local").string(), "serv/x"},
                                   dir);
    peer.join();
    close(listener);
    EXPECT_EQ(client.status, 1);
    EXPECT_NE(client.errors.find("byte sum of the file name does not match"), std::string::npos)
        << client.errors;

    const fs::path capture = dir / "wrong.pcapng";
    std::string errors;
    ASSERT_TRUE(writeCapture(dir, pieces, pcPort, capture, errors)) << errors;
    const Outcome r = runProgram({"tshark", "-X", "lua_script:" + kDissector, "-o", kHeuristicFirst, "-r",
                                  capture.string(), "-Y", "lumetra_link.sum", "-T", "fields",
                                  "-e", "lumetra_link.sum", "-e", "lumetra_link.sum.expected",
                                  "-e", "lumetra_link.sum.status", "-e", "_ws.expert.message",
                                  "-e", "_ws.expert.severity"},
                                 dir);
    ASSERT_EQ(r.status, 0) << r.errors;
    const uint32_t right = byteSum(pathBytes("serv/x"));
    char expected[200];
    std::snprintf(expected, sizeof expected,
                  "0x%06x\t0x%06x\t0\tByte sum does not match: expected 0x%06x, received "
                  "0x%06x\t",
                  right + 1, right, right, right + 1);
    EXPECT_EQ(r.out.rfind(expected, 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\t6291456"), std::string::npos) << r.out;  // a warning
}

// Requests that share a segment, a reply segment with two replies, hello's length bytes
// that announce a payload it does not have, and a byte that is not a command.
TEST_F(LinkCaptureTest, RequestsThatShareASegmentAndOddHeaders) {
    const std::string missing = missingCaptureTools();
    if (!missing.empty()) GTEST_SKIP() << missing;
    const std::vector<Piece> pieces = {
        {'I', {160, 0, 0, 5, 160, 0, 0, 0}},
        {'O', {160, 0, 0, 2, 160, 0, 0, 2}},
        {'I', {168, 0, 0, 0, 161, 0, 0, 0}},
    };
    const fs::path capture = dir / "odd.pcapng";
    std::string errors;
    ASSERT_TRUE(writeCapture(dir, pieces, 40000, capture, errors)) << errors;
    const Outcome r = decode(capture);
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(lines(r.out), (std::vector<std::string>{"request|160|||||", "request|160|||||",
                                                      "reply|160|||||", "reply|160|||||",
                                                      "request|168|||||", "request|161|||||"}))
        << r.out;
    const Outcome experts = runProgram({"tshark", "-X", "lua_script:" + kDissector, "-o", kHeuristicFirst, "-r",
                                        capture.string(), "-q", "-z", "expert"},
                                       dir);
    EXPECT_NE(experts.out.find("Hello and goodbye carry no payload"), std::string::npos)
        << experts.out;
    EXPECT_NE(experts.out.find("Not a command"), std::string::npos) << experts.out;
}


Bytes linkRequest(uint8_t command, const Bytes& payload = {}, uint8_t more = 0) {
    Bytes b = {command, more, static_cast<uint8_t>(payload.size() >> 8),
               static_cast<uint8_t>(payload.size())};
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

// Exchanges whose replies follow from what the instrument built last, each as a PC without
// a fault sends them, one request at a time, against a fresh instrument: a reload before any
// reply (it repeats nothing), a reload after the empty reply past a trace's end, a reload
// after a write refused (it repeats the write before), and a listing whose path has no zero
// byte. The log says what each reload repeats; the dissector pairs every reply as the log
// does, in one pass and in two.
TEST_F(LinkCaptureTest, RepliesFollowTheLastReplyTheInstrumentBuilt) {
    const Bytes hello = {160, 0, 0, 0};
    const Bytes goodbye = {161, 0, 0, 0};
    Bytes reply, none;
    {
        // The first command since power-on: the reload repeats nothing.
        RawPc raw(port);
        EXPECT_TRUE(raw.exchange(linkRequest(170), 0, none));
        EXPECT_TRUE(raw.exchange(hello, 4, reply));
        EXPECT_EQ(reply, (Bytes{160, 0, 0, 2}));
        EXPECT_TRUE(raw.exchange(linkRequest(169, pathBytes("serv/list_servers")), 302, reply));
        EXPECT_TRUE(raw.exchange(goodbye, 0, none));
    }
    {
        // A whole trace, then one 163 more: its reply is empty, and so is the reload's.
        RawPc raw(port);
        EXPECT_TRUE(raw.exchange(linkRequest(164, pathBytes("trace/Spectrum scanner/1. t.bmp")),
                                 4096, reply));
        for (int block = 2; block <= 10; ++block) {
            EXPECT_TRUE(raw.exchange(linkRequest(163), block == 10 ? 1654 : 4096, reply));
        }
        EXPECT_TRUE(raw.exchange(linkRequest(163), 0, none));
        EXPECT_TRUE(raw.exchange(linkRequest(170), 0, none));
        EXPECT_TRUE(raw.exchange(hello, 4, reply));
        EXPECT_EQ(reply, (Bytes{160, 0, 0, 2}));
        EXPECT_TRUE(raw.exchange(goodbye, 0, none));
    }
    const Bytes written = pathBytes("trace/empty.bin");
    {
        // A write answered, one refused (a folder): the reload repeats the first.
        RawPc raw(port);
        EXPECT_TRUE(raw.exchange(linkRequest(167, written, 1), 4, reply));
        EXPECT_TRUE(raw.exchange(linkRequest(167, pathBytes("serv")), 0, none));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_TRUE(raw.exchange(linkRequest(170), 4, reply));
        EXPECT_EQ(reply[0], 167);
        EXPECT_EQ(static_cast<uint32_t>(reply[1] << 16 | reply[2] << 8 | reply[3]),
                  byteSum(written));
        EXPECT_TRUE(raw.exchange(linkRequest(169, pathBytes("serv/list_servers")), 302, reply));
        EXPECT_TRUE(raw.exchange(goodbye, 0, none));
    }
    {
        // A path without its zero byte lists nothing; the hello after it is answered.
        RawPc raw(port);
        EXPECT_TRUE(raw.exchange(linkRequest(162, {'s', 'e', 'r', 'v', '/'}), 5, reply));
        EXPECT_EQ(reply, (Bytes{0, 0, 1, 0, 0}));
        EXPECT_TRUE(raw.exchange(hello, 4, reply));
        EXPECT_TRUE(raw.exchange(goodbye, 0, none));
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::string text = readText(log);
    while (count(text, " ended: ") < 4 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        text = readText(log);
    }
    ASSERT_EQ(count(text, " ended: "), 4) << text;
    for (const char* reload :
         {"< 170 reload: 0 bytes: no reply built since power-on, nothing is sent",
          "< 170 reload: 0 bytes: the last reply built, that of 163 continue read trace file, is "
          "empty: nothing is sent",
          "< 170 reload: 4 bytes, the last reply again: that of 167 write file"}) {
        EXPECT_NE(text.find(reload), std::string::npos) << reload << "\n" << text;
    }

    const std::string missing = missingCaptureTools();
    if (!missing.empty()) GTEST_SKIP() << missing;
    const fs::path capture = dir / "last-reply.pcapng";
    Outcome r = runProgram({kConverter, log.string(), capture.string()}, dir);
    ASSERT_EQ(r.status, 0) << r.errors;
    const std::vector<std::string> want = rowsFromLog(text);
    const std::string portOption = "lumetra_link.port:" + std::to_string(port);
    for (const bool twoPasses : {false, true}) {
        SCOPED_TRACE(twoPasses ? "two passes" : "one pass");
        std::vector<std::string> extra = {"-o", portOption};
        if (twoPasses) extra.push_back("-2");
        r = decode(capture, extra);
        ASSERT_EQ(r.status, 0) << r.errors;
        EXPECT_EQ(r.errors.find("Lua Error"), std::string::npos) << r.errors;
        EXPECT_EQ(lines(r.out), want) << r.out;
    }
    r = runProgram({"tshark", "-X", "lua_script:" + kDissector, "-o", kHeuristicFirst, "-o", portOption, "-r",
                    capture.string(), "-q", "-z", "expert"},
                   dir);
    EXPECT_EQ(count(r.out, "Byte sum does not match"), 0) << r.out;
    EXPECT_EQ(count(r.out, "no request waiting"), 0) << r.out;
    EXPECT_EQ(r.out.find("Lua Error"), std::string::npos) << r.out;
}

// A PC that sends its next request in the same segment as one the instrument refuses: the
// reply that comes is the next request's, and the connection decodes on.
TEST_F(LinkCaptureTest, ARefusalInTheSegmentOfTheNextRequest) {
    const std::string missing = missingCaptureTools();
    if (!missing.empty()) GTEST_SKIP() << missing;
    const auto together = [](const Bytes& a, const Bytes& b) {
        Bytes both = a;
        both.insert(both.end(), b.begin(), b.end());
        return both;
    };
    const Bytes hello = {160, 0, 0, 0};
    const Bytes helloReply = {160, 0, 0, 2};
    const Bytes smallRead = linkRequest(169, pathBytes("serv/small"));
    const Bytes smallReply = {0, 3, 'a', 'b', 'c'};
    struct Case {
        const char* name;
        Bytes refused;
        Bytes next;
        Bytes nextReply;
        std::string nextRow;
    };
    const Case cases[] = {
        {"a small file too large, then hello", linkRequest(169, pathBytes("serv/big")), hello,
         helloReply, "reply|160|||||"},
        {"a trace that cannot be opened, then hello",
         linkRequest(164, pathBytes("trace/missing.bmp")), hello, helloReply, "reply|160|||||"},
        {"a trace that cannot be opened, then a small file",
         linkRequest(164, pathBytes("trace/missing.bmp")), smallRead, smallReply, "reply|169|||||"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Piece> pieces = {
            {'I', together(c.refused, c.next)}, {'O', c.nextReply},
            {'I', smallRead},                   {'O', smallReply},
            {'I', hello},                       {'O', helloReply},
        };
        const fs::path capture = dir / "refused-together.pcapng";
        std::string errors;
        ASSERT_TRUE(writeCapture(dir, pieces, 40000, capture, errors)) << errors;
        const int refusedCommand = c.refused[0];
        const std::string refusedPath =
            std::string(c.refused.begin() + 4, c.refused.end() - 1);
        const std::string nextRequest = c.next[0] == 160 ? "request|160|||||"
                                                         : "request|169|||serv/small||";
        for (const bool twoPasses : {false, true}) {
            SCOPED_TRACE(twoPasses ? "two passes" : "one pass");
            const Outcome r =
                decode(capture, twoPasses ? std::vector<std::string>{"-2"}
                                          : std::vector<std::string>{});
            ASSERT_EQ(r.status, 0) << r.errors;
            EXPECT_EQ(lines(r.out),
                      (std::vector<std::string>{
                          row("request", refusedCommand, 0, refusedCommand == 164 ? 1 : 0,
                              refusedPath),
                          nextRequest, c.nextRow, "request|169|||serv/small||",
                          "reply|169|||||", "request|160|||||", "reply|160|||||"}))
                << r.out;
        }
    }
}


// On a port of its own above the PC's, the link keeps a connection whose PC port another
// dissector claims (34980 is EtherCAT's): a PC may be given any port.
TEST_F(LinkCaptureTest, APcPortThatAnotherDissectorClaimsStaysTheLinks) {
    const std::string missing = missingCaptureTools();
    if (!missing.empty()) GTEST_SKIP() << missing;
    const std::vector<Piece> pieces = {{'I', {160, 0, 0, 0}}, {'O', {160, 0, 0, 2}}};
    const fs::path capture = dir / "claimed-port.pcapng";
    std::string errors;
    ASSERT_TRUE(writeCapture(dir, pieces, 34980, capture, errors, 35875)) << errors;
    const Outcome r = decode(capture, {"-o", "lumetra_link.port:35875"});
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(lines(r.out), (std::vector<std::string>{"request|160|||||", "reply|160|||||"}))
        << r.out;
}

// The converter makes a capture of the connections that carried bytes, passing over one that
// sent nothing, and says what is missing from a log written without the bytes.
TEST_F(LinkCaptureTest, TheConverterPassesOverASilentConnectionAndAsksForTheBytes) {
    const std::string missing = missingCaptureTools();
    if (!missing.empty()) GTEST_SKIP() << missing;
    Bytes reply, none;
    // The silent PC leaves once the instrument has taken its connection: one closed before
    // that has no owner left to ask, and the instrument refuses it unserved.
    {
        RawPc silent(port);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (count(readText(log), " connected to ") < 1 &&
               std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // The silent PC is served to its end before the next is accepted.
    const auto served = [&](int connections) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::string text = readText(log);
        while (count(text, " ended: ") < connections && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            text = readText(log);
        }
        return text;
    };
    ASSERT_EQ(count(served(1), " ended: "), 1);
    {
        RawPc raw(port);
        EXPECT_TRUE(raw.exchange({160, 0, 0, 0}, 4, reply));
        EXPECT_TRUE(raw.exchange({161, 0, 0, 0}, 0, none));
    }
    const std::string text = served(2);
    ASSERT_EQ(count(text, " ended: "), 2) << text;
    ASSERT_EQ(count(text, " connected to "), 2) << text;

    const fs::path capture = dir / "silent.pcapng";
    Outcome r = runProgram({kConverter, log.string(), capture.string()}, dir);
    ASSERT_EQ(r.status, 0) << r.errors;
    r = decode(capture, {"-o", "lumetra_link.port:" + std::to_string(port)});
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(lines(r.out), (std::vector<std::string>{"request|160|||||", "reply|160|||||",
                                                      "request|161|||||"}))
        << r.out;

    // The same log as written without --link-log-bytes: its lines without their dumps.
    std::string plain;
    for (const std::string& line : lines(text)) {
        if (line.rfind("            0", 0) != 0) plain += line + "\n";
    }
    ASSERT_LT(plain.size(), text.size());
    writeText(dir / "plain.log", plain);
    r = runProgram({kConverter, (dir / "plain.log").string(), capture.string()}, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.errors, "link-log-to-pcap: " + (dir / "plain.log").string() +
                            " has no bytes of its requests and replies: write it with "
                            "--link-log-bytes\n");
}

}  // namespace
