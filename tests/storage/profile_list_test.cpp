/*
 * Checks loading the profile list from the file chosen by profilePath, saving it, and saving it
 * without the selected profile. The file is a 32-bit count followed by 187-byte records, which
 * profileFile builds here independently of the code under test. Loading fills device.files and
 * brings settings.profileIndex into range; saving writes from the same list. The list takes at
 * most 255 profiles, yet a rewrite must keep those the file holds beyond that.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "byte_builder.h"
#include "runtime/device_state.h"
#include "runtime/profile_record.h"
#include "storage/profile_list.h"
#include "support/device_fixture.h"

namespace {

constexpr const char* kGsmPath = "serv/list_profile_v3_1_1";
constexpr const char* kWifiPath = "serv/list_profile_WiFi_v3_1_1";

struct Profile {
    std::string name, apn, user, password;
    uint8_t gsmBand, wcdmaBand;
};

// The count is passed separately so that a test can write a header that disagrees with the
// records. The widths 60 + 30 + 30 + 65 and two band bytes add up to 187.
std::vector<uint8_t> profileFile(const std::vector<Profile>& profiles, int32_t count) {
    Bytes b;
    b.i32(count);
    for (const Profile& p : profiles) {
        b.text(p.name, 60).text(p.apn, 30).text(p.user, 30).text(p.password, 65);
        b.u8(p.gsmBand).u8(p.wcdmaBand);
    }
    return b.v;
}

std::vector<uint8_t> profileFile(const std::vector<Profile>& profiles) {
    return profileFile(profiles, static_cast<int32_t>(profiles.size()));
}

const std::vector<Profile> kTwo = {
    {"Operator A", "internet.a", "user", "secret", 1, 3},
    {"Operator B", "web.b", "", "pw", 2, 0},
};

}  // namespace

using ProfileListTest = DeviceTest;

TEST_F(ProfileListTest, RecordsAtTheirOffsets) {
    writeFile(kGsmPath, profileFile(kTwo));
    ASSERT_EQ(loadProfileList(), 1);
    const FileState& f = device.files;
    ASSERT_EQ(f.profileCount, 2);
    // itemCounts[0] repeats profileCount, and the two must change together.
    EXPECT_EQ(f.itemCounts[0], 2);
    const ProfileRecord& a = f.profileList[0];
    EXPECT_STREQ(a.name, "Operator A");
    EXPECT_STREQ(a.apn, "internet.a");
    EXPECT_STREQ(a.userName, "user");
    EXPECT_STREQ(a.password, "secret");
    EXPECT_EQ(a.gsmBand, 1);
    EXPECT_EQ(a.wcdmaBand, 3);
    EXPECT_STREQ(f.profileList[1].apn, "web.b");
}

TEST_F(ProfileListTest, CodecCarriesEveryByte) {
    uint8_t bytes[kProfileRecordSize];
    // Stepping by 7 gives all 187 bytes different values, so a swapped or shifted field cannot go
    // unnoticed. The last byte of each text is not zero here, so the codec must carry it
    // unchanged; ending the texts is left to loading.
    for (size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
    ProfileRecord p;
    decodeProfile(bytes, p);
    EXPECT_EQ(p.apn[0], static_cast<char>(bytes[60]));
    EXPECT_EQ(p.userName[0], static_cast<char>(bytes[90]));
    EXPECT_EQ(p.password[0], static_cast<char>(bytes[120]));
    EXPECT_EQ(p.gsmBand, bytes[185]);
    EXPECT_EQ(p.wcdmaBand, bytes[186]);
    uint8_t back[kProfileRecordSize];
    encodeProfile(p, back);
    EXPECT_EQ(std::memcmp(back, bytes, sizeof bytes), 0);
}

TEST_F(ProfileListTest, TheChosenFileIsRead) {
    // One profile here and two in the other file: the count alone tells which file was read.
    writeFile(kGsmPath, profileFile({kTwo[0]}));
    writeFile(kWifiPath, profileFile(kTwo));
    device.files.profilePath = kWifiPath;
    ASSERT_EQ(loadProfileList(), 1);
    EXPECT_EQ(device.files.profileCount, 2);
    device.files.profilePath = nullptr;  // not chosen yet: the GSM file
    ASSERT_EQ(loadProfileList(), 1);
    EXPECT_EQ(device.files.profileCount, 1);
}

TEST_F(ProfileListTest, SelectedProfileIsBroughtIntoRange) {
    writeFile(kGsmPath, profileFile(kTwo));
    // With two profiles the highest index is 1, so 5 and 2 both drop to 1 while 1 and 0 stay.
    const struct { uint8_t before, after; } cases[] = {{5, 1}, {2, 1}, {1, 1}, {0, 0}};
    for (const auto& c : cases) {
        device.settings.profileIndex = c.before;
        loadProfileList();
        EXPECT_EQ(device.settings.profileIndex, c.after) << static_cast<int>(c.before);
    }
}

TEST_F(ProfileListTest, NoFileEmptiesTheListButKeepsTheSelection) {
    device.files.profileCount = 5;
    device.files.itemCounts[0] = 5;
    device.settings.profileIndex = 3;
    EXPECT_EQ(loadProfileList(), 0);
    EXPECT_EQ(device.files.profileCount, 0);
    EXPECT_EQ(device.files.itemCounts[0], 0);
    // The selection is brought into range only after a successful load; 3 survives although the
    // list is now empty.
    EXPECT_EQ(device.settings.profileIndex, 3);
}

TEST_F(ProfileListTest, DamagedFileEmptiesTheList) {
    // The first file is too short for its 4-byte count. The second promises two records, 378 bytes
    // in all, but has 191; the one complete record is not kept either.
    const std::vector<std::vector<uint8_t>> damaged = {{1, 0}, profileFile({kTwo[0]}, 2)};
    for (const auto& bytes : damaged) {
        device.files.profileCount = 4;
        writeFile(kGsmPath, bytes);
        EXPECT_EQ(loadProfileList(), 0);
        EXPECT_EQ(device.files.profileCount, 0);
    }
}

TEST_F(ProfileListTest, CountsAreBoundedAndTextsEndInsideTheirFields) {
    // Every text fills its field with no ending zero, so the last character must give way: 60
    // becomes 59 and 65 becomes 64.
    std::vector<Profile> many(255, Profile{std::string(60, 'n'), std::string(30, 'a'),
                                           std::string(30, 'u'), std::string(65, 'p'), 0, 0});
    // The count is cut to 255 before the length is judged, so a claim of 400 with 255 records
    // present still loads.
    writeFile(kGsmPath, profileFile(many, 400));
    ASSERT_EQ(loadProfileList(), 1);
    EXPECT_EQ(device.files.profileCount, 255);
    EXPECT_EQ(device.files.itemCounts[0], 255);
    const ProfileRecord& p = device.files.profileList[254];
    EXPECT_EQ(std::strlen(p.name), 59u);
    EXPECT_EQ(std::strlen(p.apn), 29u);
    EXPECT_EQ(std::strlen(p.userName), 29u);
    EXPECT_EQ(std::strlen(p.password), 64u);

    // A negative count is taken as an empty list and not as damage, hence the result 1.
    writeFile(kGsmPath, profileFile({}, -1));
    EXPECT_EQ(loadProfileList(), 1);
    EXPECT_EQ(device.files.profileCount, 0);
}

TEST_F(ProfileListTest, SaveAndSaveWithout) {
    writeFile(kGsmPath, profileFile(kTwo));
    ASSERT_EQ(loadProfileList(), 1);
    // A profile being added sits in the spare record.
    ProfileRecord& added = device.files.profileList[2];
    // Clearing the record first ends all its texts and zeroes its bands, so nothing left from
    // earlier use reaches the file.
    std::memset(&added, 0, sizeof added);
    std::strcpy(added.name, "Operator C");
    device.files.profileCount = 3;
    ASSERT_EQ(saveProfileList(), 1);
    std::vector<uint8_t> bytes = readFile(kGsmPath);
    ASSERT_EQ(bytes.size(), 4u + 3 * 187);
    EXPECT_EQ(le32(bytes, 0), 3u);
    // The third record starts at 4 + 2 * 187 = 378, and its name comes first.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[4 + 2 * 187])), "Operator C");

    device.settings.profileIndex = 0;
    // The record at profileIndex is left out of the file; loading again shows that the others
    // moved up.
    ASSERT_EQ(saveProfileListWithout(), 1);
    ASSERT_EQ(loadProfileList(), 1);
    ASSERT_EQ(device.files.profileCount, 2);
    EXPECT_STREQ(device.files.profileList[0].name, "Operator B");
    EXPECT_STREQ(device.files.profileList[1].name, "Operator C");
}

TEST_F(ProfileListTest, SavesThatCannotSucceed) {
    device.files.profileCount = 1;
    // serv/ does not exist until writeFile creates it below, and saving does not make it.
    EXPECT_EQ(saveProfileList(), -1);  // no folder
    writeFile(kGsmPath, profileFile(kTwo));
    std::vector<uint8_t> before = readFile(kGsmPath);
    device.files.profileCount = 256;  // more than the reader takes back
    EXPECT_EQ(saveProfileList(), -1);
    device.files.profileCount = 2;
    device.settings.profileIndex = 2;  // nothing selected to drop
    EXPECT_EQ(saveProfileListWithout(), -1);
    // The refusals must come before anything is written, so the old file stays the same to the
    // byte.
    EXPECT_EQ(readFile(kGsmPath), before);
}

TEST_F(ProfileListTest, RewritesKeepTheProfilesBeyondTheList) {
    std::vector<Profile> many;
    for (int i = 0; i < 300; ++i) {
        many.push_back(
            {"P" + std::to_string(i), "apn", "user", "pw", static_cast<uint8_t>(i % 4), 0});
    }
    for (bool drop : {false, true}) {
        SCOPED_TRACE(drop ? "delete" : "rewrite");
        writeFile(kGsmPath, profileFile(many));
        ASSERT_EQ(loadProfileList(), 1);
        ASSERT_EQ(device.files.profileCount, 255);
        // The edit exists only in memory, so finding it in the file shows that the first 255
        // records come from the list, while the other 45 must be carried over.
        std::strcpy(device.files.profileList[0].apn, "edited");
        // The last profile in the list is the edge case: once it is dropped, P253 must be followed
        // directly by P255, the first one beyond the list.
        device.settings.profileIndex = 254;
        ASSERT_EQ(drop ? saveProfileListWithout() : saveProfileList(), 1);

        std::vector<Profile> expected = many;
        expected[0].apn = "edited";
        if (drop) expected.erase(expected.begin() + 254);
        // Comparing whole files covers the count as well, which must be 300 after a rewrite and
        // 299 after a deletion, not 255.
        EXPECT_EQ(readFile(kGsmPath), profileFile(expected));
    }
}
