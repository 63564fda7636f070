// The list files of "serv/": channel plans, servers with their host names, connection
// profiles, work orders and comments. The first byte picks the file, the rest is its content;
// for the two server files the second byte says where the first one ends.
#include <cstring>

#include "fuzz_instrument.h"
#include "runtime/device_state.h"
#include "storage/channel_plan.h"
#include "storage/comment_list.h"
#include "storage/profile_list.h"
#include "storage/server_list.h"
#include "storage/settings_check.h"
#include "storage/target_list.h"
#include "workorders/channel_match.h"
#include "workorders/leak_texts.h"

namespace {

// Taking the array by reference lets N come from the field itself, so the bound follows the slot's
// declared size. strnlen gives N when it meets no zero byte: "abc" in a char[4] gives 3 and
// passes, four letters give 4 and fail.
template <size_t N>
bool terminated(const char (&text)[N]) {
    return strnlen(text, N) < N;
}

// Runs on whatever the loader left in device.files, whichever file was picked. The counts are
// checked first because each loop below uses one as its limit. Lookups whose results are dropped
// are called just to run them on values taken from the lists.
void checkLists() {
    const FileState& f = device.files;
    requireListCounts();
    for (int32_t i = 0; i < f.channelCount; ++i) {
        require(terminated(f.channelName[i]), "channel name ends in its slot");
        lastChannelAtKhz(f.channelFreq[i]);
    }
    for (int32_t i = 0; i < f.serverCount; ++i) {
        require(terminated(f.serverName[i]) && terminated(f.serverAddressText[i]) &&
                    terminated(f.serverHostName[i]),
                "server texts end in their slots");
    }
    for (int32_t i = 0; i < f.profileCount; ++i) {
        const ProfileRecord& p = f.profileList[i];
        require(terminated(p.name) && terminated(p.apn) && terminated(p.userName) &&
                    terminated(p.password),
                "profile texts end in their slots");
    }
    for (int32_t i = 0; i < f.commentCount; ++i) {
        require(terminated(f.commentList[i]), "comment ends in its slot");
        // The text comes back from a call and not as a slot, so the limit is written out: 31
        // characters pass, 32 without a zero byte fail.
        require(strnlen(commentText(i), 32) < 32, "comment text");
    }
    for (int32_t i = 0; i < f.workOrderCount; ++i) {
        const LeakRecord& leak = f.workOrderList[i];
        leakStatusText(leak.status);
        reportCode(leak.status);
        commentText(leak.comment);
        for (int band = 0; band < 3; ++band) {
            fieldStrengthUv(leak.bandLevel[band]);
            lastChannelAtHz(leak.bandFreq[band]);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One byte for the pick and at least one of content, so content[0] exists and length - 1 below
    // cannot wrap.
    if (size < 2) return 0;
    prepareInstrument();
    // The remainder maps every byte to a case: 13 gives 3, the server files.
    const uint8_t pick = data[0] % 10;
    const uint8_t* content = data + 1;
    const size_t length = size - 1;
    switch (pick) {
        case 0:
        case 1:
        case 2: {
            static const char* const kPlans[] = {"serv/NTSC", "serv/PAL_BG", "serv/PAL_DK"};
            // The pick is both the setting's value and the index of the plan file, so the two
            // agree when the plan is loaded.
            device.settings.tvStandard = pick;
            putStoreFile(kPlans[pick], content, length);
            loadChannelPlan();
            break;
        }
        case 3: {
            // Scales the byte to the bytes after it: with length 11 and a byte of 51, 10 * 51 /
            // 255 puts 2 bytes in the first file and 8 in the second. 0 leaves the first file
            // empty, 255 the second.
            const size_t split = (length - 1) * content[0] / 255;
            putStoreFile("serv/list_servers", content + 1, split);
            putStoreFile("serv/list_domain_name", content + 1 + split, length - 1 - split);
            loadServerList();
            break;
        }
        case 4:
        case 5:
            device.files.profilePath =
                pick == 4 ? "serv/list_profile_v3_1_1" : "serv/list_profile_WiFi_v3_1_1";
            putStoreFile(device.files.profilePath, content, length);
            loadProfileList();
            break;
        case 6:
        case 7:
            // The flag and the file name hang on the same test and must change together.
            device.demoMode = pick == 6;
            putStoreFile(pick == 6 ? "serv/list_targets_demo" : "serv/list_targets", content,
                         length);
            loadTargetList();
            break;
        // Picks 8 and 9, the remainder's last two values.
        default:
            device.demoMode = pick == 8;
            putStoreFile(
                pick == 8 ? "serv/list_comments_targets_demo" : "serv/list_comments_targets",
                content, length);
            loadCommentList();
            break;
    }
    checkLists();
    checkSettings();  // the start-up repairs bring the settings' indices into the lists
    return 0;
}
