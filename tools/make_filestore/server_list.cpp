/*
 * Reads the hub servers from a text source and encodes them as two parallel lists, one with names
 * and addresses, one with host names. readServers opens a server at each new record number and
 * passes its entries to setServerField, which marks the keys it has seen. Those marks serve both
 * to refuse repeats and to find servers without a name or address. Both encoders keep the order of
 * the vector, so a given position means the same server in both results.
 */
#include "server_list.h"

#include "output_file.h"
#include "runtime/file_state.h"
#include "text_source.h"

namespace {

constexpr size_t kNameSize = 16;
constexpr size_t kServerRecordSize = 20;
constexpr size_t kHostNameSize = 64;
static_assert(kServerRecordSize == kNameSize + 4, "name, then the four address bytes");

bool parseAddress(const std::string& text, uint8_t (&address)[4]) {
    std::vector<std::string> parts = splitTrimmed(text, '.');
    if (parts.size() != 4) return false;
    for (int i = 0; i < 4; ++i) {
        int64_t number = 0;
        // Signs are refused before parsing; otherwise "-1" would pass the upper limit and be
        // stored as 255.
        if (parts[i].empty() || parts[i][0] == '+' || parts[i][0] == '-' ||
            !parseInteger(parts[i], number) || number > 255) {
            return false;
        }
        address[i] = static_cast<uint8_t>(number);
    }
    return true;
}

bool setServerField(const Source& source, const SourceEntry& entry, HubServer& server,
                    bool (&seen)[3]) {
    // The position in this table is also the index into seen: 0 name, 1 address, 2 hostName. The
    // code below and readServers rely on that order.
    static constexpr const char* kKeys[3] = {"name", "address", "hostName"};
    int field = -1;
    for (int k = 0; k < 3; ++k) {
        if (entry.key == kKeys[k]) field = k;
    }
    if (field < 0) return sourceError(source, entry.line, "unknown key \"" + entry.key + "\"");
    if (seen[field]) return sourceError(source, entry.line, "\"" + entry.key + "\" given twice");
    seen[field] = true;
    if (field == 1) {
        if (!parseAddress(entry.value, server.address)) {
            return sourceError(source, entry.line, "an address reads like 192.0.2.10");
        }
        return true;
    }
    std::string text;
    if (!parseQuotedText(entry.value, text)) {
        return sourceError(source, entry.line, "a text is written in double quotes");
    }
    // Leaves room for a closing zero: 15 characters for a name, 63 for a host name.
    size_t limit = field == 0 ? kNameSize - 1 : kHostNameSize - 1;
    if (text.size() > limit) {
        return sourceError(source, entry.line,
                           "\"" + text + "\" is longer than " + std::to_string(limit));
    }
    if (field == 0 && text.empty()) return sourceError(source, entry.line, "a server needs a name");
    (field == 0 ? server.name : server.hostName) = text;
    return true;
}

}  // namespace

bool readServers(const std::string& path, std::vector<HubServer>& servers) {
    servers.clear();
    Source source;
    std::vector<SourceEntry> entries;
    if (!readSource(path, source) || !readEntries(source, entries)) return false;

    int record = 0;
    bool seen[3] = {};
    for (const SourceEntry& entry : entries) {
        if (entry.section != "server") {
            return sourceError(source, entry.line, "entries belong under a [server] heading");
        }
        if (entry.record != record) {
            // A server can be judged only when the next one starts, and before seen is cleared for
            // it. The last server has no successor and is checked after the loop. hostName,
            // seen[2], is optional.
            if (!servers.empty() && !(seen[0] && seen[1])) {
                return sourceError(source, entry.line, "the server above lacks name or address");
            }
            servers.push_back({});
            record = entry.record;
            seen[0] = seen[1] = seen[2] = false;
        }
        if (!setServerField(source, entry, servers.back(), seen)) return false;
    }
    // Also refuses a source without any server.
    if (servers.empty() || !(seen[0] && seen[1])) {
        return sourceError(source, 0, "every server needs a name and an address");
    }
    if (servers.size() > static_cast<size_t>(kMaxServers)) {
        return sourceError(source, 0, "more servers than the instrument keeps");
    }
    return true;
}

// Three servers give 4 + 3 * 20 = 64 bytes.
std::vector<uint8_t> encodeServerList(const std::vector<HubServer>& servers) {
    std::vector<uint8_t> out;
    appendLe32(out, static_cast<uint32_t>(servers.size()));
    for (const HubServer& server : servers) {
        appendField(out, server.name, kNameSize);
        out.insert(out.end(), server.address, server.address + 4);
    }
    return out;
}

std::vector<uint8_t> encodeDomainNames(const std::vector<HubServer>& servers) {
    std::vector<uint8_t> out;
    appendLe32(out, static_cast<uint32_t>(servers.size()));
    // An empty host name still takes 64 zero bytes, which keeps later servers at their positions.
    for (const HubServer& server : servers) appendField(out, server.hostName, kHostNameSize);
    return out;
}
