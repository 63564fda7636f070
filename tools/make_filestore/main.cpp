// make_filestore DATA_FOLDER STORE_FOLDER: builds the file store a new instrument starts
// with from the readable sources in DATA_FOLDER. Any fault in a source stops the build with
// a message naming the file and line; every file is written whole, and whatever else
// STORE_FOLDER holds (an older build's files) is removed, apart from the map tiles' map/.
#include <cstdio>
#include <string>
#include <vector>

#include "access_code.h"
#include "bmp_file.h"
#include "channel_plan.h"
#include "face.h"
#include "logo.h"
#include "output_file.h"
#include "profile_list.h"
#include "runtime/settings_block.h"
#include "server_list.h"
#include "settings_source.h"
#include "storage/trace_folders.h"

namespace {

// Work orders and their comments arrive from the hub; a new instrument has none.
constexpr const char* kEmptyLists[] = {
    "serv/list_targets",
    "serv/list_targets_demo",
    "serv/list_comments_targets",
    "serv/list_comments_targets_demo",
};

bool writePlans(const std::string& data, const std::string& store,
                ChannelPlan (&plans)[kStandardCount]) {
    for (int s = 0; s < kStandardCount; ++s) {
        const PlanStandard& standard = kPlanStandards[s];
        if (!readChannelPlan(data + "/" + standard.source, standard.offsetKHz, plans[s]) ||
            !writeOutputFile(store, standard.output, encodeChannelPlan(plans[s]))) {
            return false;
        }
    }
    return true;
}

bool writeServers(const std::string& data, const std::string& store) {
    std::vector<HubServer> servers;
    return readServers(data + "/servers.txt", servers) &&
           writeOutputFile(store, "serv/list_servers", encodeServerList(servers)) &&
           writeOutputFile(store, "serv/list_domain_name", encodeDomainNames(servers));
}

bool writeProfiles(const std::string& data, const std::string& store) {
    ProfileLists lists;
    return readProfiles(data + "/profiles.txt", lists) &&
           writeOutputFile(store, "serv/list_profile_v3_1_1", encodeProfileList(lists.gsm)) &&
           writeOutputFile(store, "serv/list_profile_WiFi_v3_1_1", encodeProfileList(lists.wifi));
}

bool writeSettingsFile(const std::string& data, const std::string& store,
                       const ChannelPlan (&plans)[kStandardCount]) {
    SettingsBlock settings{};
    if (!readSettingsSource(data + "/settings.txt", plans, settings)) return false;
    uint8_t bytes[kSettingsSize];
    encodeSettings(settings, bytes);
    return writeOutputFile(store, "serv/settings",
                           std::vector<uint8_t>(bytes, bytes + kSettingsSize));
}

bool writeAccessCode(const std::string& data, const std::string& store) {
    std::vector<uint8_t> code;
    return readAccessCode(data + "/access_code.txt", code) &&
           writeOutputFile(store, "serv/access_code", code);
}

bool writeEmptyLists(const std::string& store) {
    const std::vector<uint8_t> noRecords(4, 0);  // an int32 count of zero
    for (const char* name : kEmptyLists) {
        if (!writeOutputFile(store, name, noRecords)) return false;
    }
    // The saved-screen folders the trace browser lists start empty.
    for (uint8_t folder = 1; folder <= kTraceFolderCount; ++folder) {
        if (!createOutputFolder(store, traceFolderPath(folder))) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_filestore DATA_FOLDER STORE_FOLDER\n");
        return 2;
    }
    std::string data = argv[1];
    std::string store = argv[2];
    ChannelPlan plans[kStandardCount];
    bool ok = writePlans(data, store, plans) && writeServers(data, store) &&
              writeProfiles(data, store) && writeSettingsFile(data, store, plans) &&
              writeAccessCode(data, store) && writeEmptyLists(store) &&
              writeOutputFile(store, "serv/logo.bmp", encodeBmp24(paintLogo())) &&
              writeFaceImages(store) &&
              // What an older build made and this one does not; map/ is make_map_tiles'.
              removeOtherOutputs(store, {"map"});
    return ok ? 0 : 1;
}
