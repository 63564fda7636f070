// The hub servers: "serv/list_servers" (names and addresses) and "serv/list_domain_name"
// (host names, same order).
#include "storage/server_list.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "runtime/byte_order.h"
#include "runtime/device_state.h"
#include "storage/file_io.h"

namespace {

constexpr const char* kServersPath = "serv/list_servers";
constexpr const char* kHostNamesPath = "serv/list_domain_name";
constexpr size_t kNameSize = sizeof FileState::serverName[0];
constexpr size_t kAddressSize = sizeof FileState::serverAddress[0];
constexpr size_t kHostNameSize = sizeof FileState::serverHostName[0];
constexpr size_t kAddressTextSize = sizeof FileState::serverAddressText[0];
constexpr size_t kServerRecordSize = kNameSize + kAddressSize;
static_assert(kNameSize == 16 && kAddressSize == 4 && kHostNameSize == 64);
static_assert(kServerRecordSize == 20);

int32_t bounded(int32_t n, int32_t capacity) {
    return n < 0 ? 0 : (n > capacity ? capacity : n);
}

// Copies a fixed text field and keeps its last byte a terminator, so the in-memory text
// always ends inside its slot whatever the file held.
void copyText(char* out, const uint8_t* in, size_t size) {
    std::memcpy(out, in, size);
    out[size - 1] = 0;
}

void setAddressText(int32_t i) {
    FileState& f = device.files;
    const uint8_t* a = f.serverAddress[i];
    std::snprintf(f.serverAddressText[i], kAddressTextSize, "%u.%u.%u.%u", a[0], a[1], a[2], a[3]);
}

// Reads the host names; a server that has one is shown by its first 15 characters.
int32_t loadHostNames(int32_t declared) {
    FileState& f = device.files;
    std::vector<uint8_t> bytes;
    int32_t wanted = bounded(declared, kMaxServers);
    if (!readFileWhole(kHostNamesPath, bytes, 4 + static_cast<size_t>(wanted) * kHostNameSize))
        return 0;
    ByteReader in{bytes.data(), bytes.size(), 0};
    int32_t n;
    if (!in.i32(n)) return 0;
    if (n != declared || n <= 0) return 1;  // the lists do not belong together
    if (in.remaining() < static_cast<size_t>(wanted) * kHostNameSize) return 0;
    for (int32_t i = 0; i < wanted; ++i) {
        uint8_t name[kHostNameSize];
        in.bytes(name, sizeof name);
        copyText(f.serverHostName[i], name, kHostNameSize);
        if (f.serverHostName[i][0] != 0) {
            std::memset(f.serverAddressText[i], 0, kAddressTextSize);
            std::memcpy(f.serverAddressText[i], f.serverHostName[i],
                        strnlen(f.serverHostName[i], kAddressTextSize - 1));
        }
    }
    return 1;
}

void putText(ByteWriter& out, const char* text, size_t size) {
    uint8_t field[kHostNameSize] = {};
    if (text) std::memcpy(field, text, strnlen(text, size - 1));
    out.bytes(field, size);
}

// The servers a full list leaves out: records 255 and beyond of both files, kept as they
// are. A host-name file that does not belong to the server file gives them no host names.
bool readServerTail(ListTail& servers, std::vector<uint8_t>& hosts) {
    if (bounded(device.files.serverCount, kMaxServers) < kMaxServers) return true;
    ListTail hostTail;
    if (!readListTail(kServersPath, kMaxServers, kServerRecordSize, servers) ||
        !readListTail(kHostNamesPath, kMaxServers, kHostNameSize, hostTail)) {
        return false;
    }
    if (hostTail.declared != servers.declared) hostTail.records.clear();
    hosts = hostTail.records;
    hosts.resize(static_cast<size_t>(servers.count) * kHostNameSize, 0);
    return true;
}

// Writes both files for the servers that `keep` accepts, plus an optional new one, then the
// servers beyond the list.
template <typename Keep>
int32_t writeServers(int32_t count, Keep keep, const char* addName, const uint8_t* addAddress,
                     const char* addHostName) {
    const FileState& f = device.files;
    int32_t have = bounded(f.serverCount, kMaxServers);
    ListTail tail;
    std::vector<uint8_t> tailHosts;
    if (!readServerTail(tail, tailHosts)) return -1;
    std::vector<uint8_t> servers;
    std::vector<uint8_t> hosts;
    ByteWriter s{servers};
    ByteWriter h{hosts};
    s.i32(count + tail.count);
    h.i32(count + tail.count);
    for (int32_t i = 0; i < have; ++i) {
        if (!keep(i)) continue;
        s.bytes(f.serverName[i], kNameSize);
        s.bytes(f.serverAddress[i], kAddressSize);
        h.bytes(f.serverHostName[i], kHostNameSize);
    }
    if (addName) {
        static const uint8_t kNoAddress[kAddressSize] = {};
        putText(s, addName, kNameSize);
        s.bytes(addAddress ? addAddress : kNoAddress, kAddressSize);
        putText(h, addHostName, kHostNameSize);
    }
    s.bytes(tail.records.data(), tail.records.size());
    h.bytes(tailHosts.data(), tailHosts.size());
    if (!writeFileWhole(kServersPath, servers.data(), servers.size())) return -1;
    if (!writeFileWhole(kHostNamesPath, hosts.data(), hosts.size())) return -1;
    return 1;
}

}  // namespace

int32_t loadServerList() {
    FileState& f = device.files;
    CountedFile file;
    if (!readCountedFile(kServersPath, kMaxServers, kServerRecordSize, file)) return 0;
    for (int32_t i = 0; i < file.count; ++i) {
        copyText(f.serverName[i], file.record(i), kNameSize);
        std::memcpy(f.serverAddress[i], file.record(i) + kNameSize, kAddressSize);
        setAddressText(i);
        std::memset(f.serverHostName[i], 0, kHostNameSize);
    }
    f.serverCount = file.count;
    f.itemCounts[1] = static_cast<uint8_t>(file.count);
    if (device.settings.serverIndex >= file.count && file.count > 0) {
        device.settings.serverIndex = static_cast<uint8_t>(file.count - 1);
    }
    return loadHostNames(file.declared);
}

int32_t saveServerList(const char* addName, const uint8_t* addAddress, const char* addHostName) {
    int32_t count = bounded(device.files.serverCount, kMaxServers) + (addName ? 1 : 0);
    if (count > kMaxServers) return -1;  // the reader could not take it back
    return writeServers(
        count, [](int32_t) { return true; }, addName, addAddress, addHostName);
}

int32_t saveServerListWithout() {
    int32_t have = bounded(device.files.serverCount, kMaxServers);
    int32_t drop = device.settings.serverIndex;
    if (drop >= have) return -1;  // no such server
    return writeServers(
        have - 1, [drop](int32_t i) { return i != drop; }, nullptr, nullptr, nullptr);
}
