// The connection profiles of the module chosen at power-on.
#include "storage/profile_list.h"

#include <cstring>
#include <vector>

#include "runtime/byte_order.h"
#include "runtime/device_state.h"
#include "runtime/profile_record.h"
#include "storage/file_io.h"

namespace {

constexpr const char* kDefaultProfilePath = "serv/list_profile_v3_1_1";

const char* profilePath() {
    return device.files.profilePath ? device.files.profilePath : kDefaultProfilePath;
}

int32_t bounded(int32_t n, int32_t capacity) {
    return n < 0 ? 0 : (n > capacity ? capacity : n);
}

// The texts of a record read from a file always end inside their fields.
void terminateTexts(ProfileRecord& p) {
    p.name[sizeof p.name - 1] = 0;
    p.apn[sizeof p.apn - 1] = 0;
    p.userName[sizeof p.userName - 1] = 0;
    p.password[sizeof p.password - 1] = 0;
}

// Writes the records that `keep` accepts, then those a full list leaves out (records 255
// and beyond of the file), kept as they are.
template <typename Keep>
int32_t writeProfiles(int32_t count, Keep keep) {
    const FileState& f = device.files;
    int32_t have = bounded(f.profileCount, kMaxProfiles + 1);
    ListTail tail;
    if (have >= kMaxProfiles &&
        !readListTail(profilePath(), kMaxProfiles, kProfileRecordSize, tail))
        return -1;
    std::vector<uint8_t> bytes;
    ByteWriter out{bytes};
    out.i32(count + tail.count);
    uint8_t record[kProfileRecordSize];
    for (int32_t i = 0; i < have; ++i) {
        if (!keep(i)) continue;
        encodeProfile(f.profileList[i], record);
        out.bytes(record, sizeof record);
    }
    out.bytes(tail.records.data(), tail.records.size());
    return writeFileWhole(profilePath(), bytes.data(), bytes.size()) ? 1 : -1;
}

}  // namespace

int32_t loadProfileList() {
    FileState& f = device.files;
    CountedFile file;
    if (!readCountedFile(profilePath(), kMaxProfiles, kProfileRecordSize, file)) {
        // Unlike the other lists an unreadable profile file empties the list. The drop-down
        // count follows, so no list shows profiles that are not there.
        f.profileCount = 0;
        f.itemCounts[0] = 0;
        return 0;
    }
    for (int32_t i = 0; i < file.count; ++i) {
        decodeProfile(file.record(i), f.profileList[i]);
        terminateTexts(f.profileList[i]);
    }
    f.profileCount = file.count;
    f.itemCounts[0] = static_cast<uint8_t>(file.count);
    if (device.settings.profileIndex >= file.count && file.count > 0) {
        device.settings.profileIndex = static_cast<uint8_t>(file.count - 1);
    }
    return 1;
}

int32_t saveProfileList() {
    int32_t count = device.files.profileCount;
    if (count < 0 || count > kMaxProfiles) return -1;  // the reader could not take it back
    return writeProfiles(count, [](int32_t) { return true; });
}

int32_t saveProfileListWithout() {
    int32_t have = bounded(device.files.profileCount, kMaxProfiles + 1);
    int32_t drop = device.settings.profileIndex;
    if (drop >= have) return -1;  // no such profile
    if (have - 1 > kMaxProfiles) return -1;
    return writeProfiles(have - 1, [drop](int32_t i) { return i != drop; });
}
