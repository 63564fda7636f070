// The work orders ("targets"): an int32 count and 152-byte leak records, the "_demo" file
// while the instrument runs its demonstration.
#include "storage/target_list.h"

#include <vector>

#include "runtime/byte_order.h"
#include "runtime/device_state.h"
#include "runtime/leak_record.h"
#include "storage/file_io.h"

namespace {

const char* targetPath() {
    return device.demoMode ? "serv/list_targets_demo" : "serv/list_targets";
}

}  // namespace

int32_t loadTargetList() {
    CountedFile file;
    if (!readCountedFile(targetPath(), kMaxWorkOrders, kLeakRecordSize, file)) return 0;
    FileState& f = device.files;
    for (int32_t i = 0; i < file.count; ++i) decodeLeakRecord(file.record(i), f.workOrderList[i]);
    f.workOrderCount = file.count;  // only once every record is in
    return 1;
}

int32_t saveTargetList() {
    const FileState& f = device.files;
    int32_t count = f.workOrderCount;
    if (count < 0 || count > kMaxWorkOrders) return -1;
    std::vector<uint8_t> bytes;
    ByteWriter out{bytes};
    out.i32(count);
    uint8_t record[kLeakRecordSize];
    for (int32_t i = 0; i < count; ++i) {
        encodeLeakRecord(f.workOrderList[i], record);
        out.bytes(record, sizeof record);
    }
    return writeFileWhole(targetPath(), bytes.data(), bytes.size()) ? 1 : -1;
}
