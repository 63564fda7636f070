/*
 * Turns the profile source into two lists of fixed-size records and encodes a list as bytes.
 * readProfiles walks the parsed entries in order, opens a new record whenever the record number
 * changes, and hands each entry to setProfileField, which finds the key in a table and stores the
 * value as text or band. Limits and names are checked once all entries are in. The first error
 * ends the reading, so after a failure the lists may be partly filled.
 */
#include "profile_list.h"

#include <cstring>

#include "output_file.h"
#include "runtime/file_state.h"
#include "text_source.h"

namespace {

enum class ProfileField { Name, Apn, UserName, Password, GsmBand, WcdmaBand };

// One key of the source and the record field it fills. Two keys may share a field: "apn" and
// "ssid" both fill apn, each in its own kind of section.
struct ProfileKey {
    const char* key;
    ProfileField field;
    bool gsm;   // allowed in a [GSM] section
    bool wifi;  // allowed in a [WiFi] section
};

// The WiFi page shows the APN field as "Network SSID"; the source calls it by that name.
constexpr ProfileKey kProfileKeys[] = {
    {"name", ProfileField::Name, true, true},
    {"apn", ProfileField::Apn, true, false},
    {"ssid", ProfileField::Apn, false, true},
    {"userName", ProfileField::UserName, true, false},
    {"password", ProfileField::Password, true, true},
    {"gsmBand", ProfileField::GsmBand, true, false},
    {"wcdmaBand", ProfileField::WcdmaBand, true, false},
};

bool setText(const Source& source, const SourceEntry& entry, char* field, size_t size) {
    std::string text;
    if (!parseQuotedText(entry.value, text)) {
        return sourceError(source, entry.line, "a text is written in double quotes");
    }
    // One byte stays free for the terminating zero, so a 16-byte field would take at most 15
    // characters.
    if (text.size() > size - 1) {
        return sourceError(source, entry.line,
                           "\"" + text + "\" is longer than " + std::to_string(size - 1));
    }
    // Clearing the whole field first pads the text with zeros and ends it.
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), text.size());
    return true;
}

bool setBand(const Source& source, const SourceEntry& entry, uint8_t& band) {
    int64_t number = 0;
    if (!parseInteger(entry.value, number) || number < 0 || number > 3) {
        return sourceError(source, entry.line, "a band is 0..3");
    }
    band = static_cast<uint8_t>(number);
    return true;
}

bool setProfileField(const Source& source, const SourceEntry& entry, bool gsm,
                     ProfileRecord& profile) {
    for (const ProfileKey& key : kProfileKeys) {
        // A key known only to the other kind of section is passed over too, so "ssid" under [GSM]
        // ends in the error below the loop.
        if (entry.key != key.key || !(gsm ? key.gsm : key.wifi)) continue;
        switch (key.field) {
            case ProfileField::Name:
                return setText(source, entry, profile.name, sizeof profile.name);
            case ProfileField::Apn:
                return setText(source, entry, profile.apn, sizeof profile.apn);
            case ProfileField::UserName:
                return setText(source, entry, profile.userName, sizeof profile.userName);
            case ProfileField::Password:
                return setText(source, entry, profile.password, sizeof profile.password);
            case ProfileField::GsmBand:
                return setBand(source, entry, profile.gsmBand);
            case ProfileField::WcdmaBand:
                return setBand(source, entry, profile.wcdmaBand);
        }
    }
    return sourceError(source, entry.line,
                       "\"" + entry.key + "\" is no key of a [" + entry.section + "] profile");
}

}  // namespace

bool readProfiles(const std::string& path, ProfileLists& lists) {
    lists.gsm.clear();
    lists.wifi.clear();
    Source source;
    std::vector<SourceEntry> entries;
    if (!readSource(path, source) || !readEntries(source, entries)) return false;

    // 0 means that no record is open yet. The first entry has to carry another number, because
    // that change is what sets list before it is used.
    int record = 0;
    std::vector<ProfileRecord>* list = nullptr;
    for (const SourceEntry& entry : entries) {
        bool gsm = entry.section == "GSM";
        if (!gsm && entry.section != "WiFi") {
            return sourceError(source, entry.line, "profiles stand under [GSM] or [WiFi]");
        }
        if (entry.record != record) {
            record = entry.record;
            list = gsm ? &lists.gsm : &lists.wifi;
            list->push_back(ProfileRecord{});  // every byte zero, texts padded with zeros
        }
        if (!setProfileField(source, entry, gsm, list->back())) return false;
    }
    for (const std::vector<ProfileRecord>* profiles : {&lists.gsm, &lists.wifi}) {
        // The limit holds for each list separately, not for their sum.
        if (profiles->size() > static_cast<size_t>(kMaxProfiles)) {
            return sourceError(source, 0, "more profiles than the instrument keeps");
        }
        for (const ProfileRecord& profile : *profiles) {
            // Catches both a missing name and an empty one, since a new record starts with zeros.
            // It can only run here, as the name may come after other keys.
            if (profile.name[0] == 0) return sourceError(source, 0, "every profile needs a name");
        }
    }
    return true;
}

std::vector<uint8_t> encodeProfileList(const std::vector<ProfileRecord>& profiles) {
    std::vector<uint8_t> out;
    appendLe32(out, static_cast<uint32_t>(profiles.size()));
    for (const ProfileRecord& profile : profiles) {
        // The record's offset is kept rather than a pointer, because resize may move the buffer.
        // With 187-byte records, two profiles take 4 + 2 * 187 = 378 bytes.
        size_t at = out.size();
        out.resize(at + kProfileRecordSize);
        encodeProfile(profile, out.data() + at);
    }
    return out;
}
