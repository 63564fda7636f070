// Settings page 2: the ISM carrier entry, profiles and servers added, edited and deleted, and
// what reaches the settings file and the list files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runtime/profile_record.h"
#include "settings/connection_values.h"
#include "settings_fixture.h"
#include "storage/profile_list.h"
#include "storage/server_list.h"

namespace {

// Most tests here drive page 2 by keys and then read the list files back, since a record counts as
// stored only when it is in the file. connectionsSubPage is 0 on the page itself, 1 in the profile
// editor and 2 in the server editor; dropDownOpen is also 1 while a single value is being edited.
class ConnectionsTest : public SettingsTest {
protected:
    void openPage() {
        switchOn();
        keys({Key2, KeyOk});
        ASSERT_EQ(device.settingsPage, 2);
    }
    // Three servers "s0", "s1", "s2" in the lists and their files.
    void threeServers() {
        FileState& f = device.files;
        f.serverCount = 3;
        for (int i = 0; i < 3; ++i) {
            std::snprintf(f.serverName[i], 16, "s%d", i);
            const uint8_t a[4] = {10, 0, 0, static_cast<uint8_t>(i + 1)};
            std::memcpy(f.serverAddress[i], a, 4);
            f.serverHostName[i][0] = 0;
        }
        ASSERT_EQ(saveServerList(nullptr, nullptr, nullptr), 1);
        ASSERT_EQ(loadServerList(), 1);
    }
};

// Anything below 902500 kHz becomes the European 869850, even when the American band is nearer:
// 902499 drops to 869850. Values above 927500 are held at 927500.
TEST(ConnectionValues, IsmCarrierIsEuropeanOrInTheAmericanBand) {
    const int32_t cases[][2] = {{0, 869850},      {869850, 869850}, {902499, 869850},
                                {902500, 902500}, {915000, 915000}, {927500, 927500},
                                {927501, 927500}, {-5, 869850}};
    for (const auto& c : cases) EXPECT_EQ(clampIsmCarrier(c[0]), c[1]) << c[0];
}

// The two flags are separate steps: isAddress tells whether the text has the form of an address,
// parses whether its numbers are accepted. "1.2.3" passes the first and fails the second. A text
// that fails the first, such as a host name, is never parsed here.
struct AddressCase {
    const char* text;
    bool isAddress;
    bool parses;
    uint8_t bytes[4];
};

const AddressCase kAddresses[] = {
    {"192.168.1.20", true, true, {192, 168, 1, 20}},
    {"10.0.0.1", true, true, {10, 0, 0, 1}},
    {"10.0.0.0", true, false, {}},
    {"1.2.3", true, false, {}},
    {"1.2.3.4.5", true, false, {}},
    {"256.1.1.1", true, false, {}},
    {"1.2.3.999", true, false, {}},
    {"1234567890123456", false, false, {}},
    {"hub.example.net", false, false, {}},
};

TEST(ConnectionValues, AddressTextsAreCheckedAndParsed) {
    for (const AddressCase& c : kAddresses) {
        resetDeviceState();
        std::strcpy(device.settingsPages.entry.entryText, c.text);
        EXPECT_EQ(isAddressText(), c.isAddress) << c.text;
        // The filler shows that a refused text also writes the result: the expected bytes of those
        // cases are zeros, so 0x77 left in place would fail.
        std::memset(device.settingsPages.editAddress, 0x77, 4);
        // The form check works on the entry text and the parser on this 16-byte copy, so both are
        // filled. Longer texts are cut to 15 characters here, but those cases stop before the
        // parser.
        std::snprintf(device.settingsPages.editAddressText, 16, "%s", c.text);
        if (!c.isAddress) continue;
        EXPECT_EQ(parseAddressText(), c.parses) << c.text;
        EXPECT_EQ(0, std::memcmp(device.settingsPages.editAddress, c.bytes, 4)) << c.text;
    }
}

struct CarrierCase {
    const char* typed;  // after "Clear all"; "." is KeySpace
    const char* shown;
    int32_t storedKHz;
};

class CarrierTest : public ConnectionsTest, public ::testing::WithParamInterface<CarrierCase> {};

// The edit opens with the stored carrier, so KeyF3 has to clear it before typing. The entry places
// the point after the third digit by itself, and the accepted MHz text becomes kHz before the
// clamp.
TEST_P(CarrierTest, TypedCarrierIsStoredClampedAndSaved) {
    const CarrierCase& c = GetParam();
    openPage();
    keys({Key3, KeyOk});
    EXPECT_EQ(entryText(), "915.000");
    keys({KeyF3});
    type(c.typed);
    EXPECT_EQ(entryText(), c.shown);
    keys({KeyF1});
    EXPECT_EQ(device.dropDownOpen, 0);
    EXPECT_EQ(device.settings.ismCarrierKHz, c.storedKHz);
    EXPECT_EQ(shutDownAndReadSettings().ismCarrierKHz, c.storedKHz);
}

// "9155" is shown as "915.5" and stored as 915500 kHz. "900" is shown as "900." and means 900000
// kHz, which lies below the American band and so becomes 869850. "999999" reads as 999.999 MHz and
// ends at 927500.
INSTANTIATE_TEST_SUITE_P(Carrier, CarrierTest,
                         ::testing::Values(CarrierCase{"869", "869.", 869850},
                                           CarrierCase{"86985", "869.85", 869850},
                                           CarrierCase{"900", "900.", 869850},
                                           CarrierCase{"9155", "915.5", 915500},
                                           CarrierCase{"9275", "927.5", 927500},
                                           CarrierCase{"999999", "999.999", 927500}));

TEST_F(ConnectionsTest, CarrierCancelKeepsTheValueAndExitDoesNotClose) {
    openPage();
    // KeyExit does nothing in this edit, and only the KeyF4 after it cancels.
    keys({Key3, KeyOk, KeyF3, Key9, KeyExit});
    EXPECT_EQ(device.dropDownOpen, 1);
    keys({KeyF4});
    EXPECT_EQ(device.dropDownOpen, 0);
    EXPECT_EQ(device.settings.ismCarrierKHz, 915000);
    EXPECT_EQ(device.settingsPages.entry.entryMode, 0);
}

TEST_F(ConnectionsTest, CarrierKeyStillReachesTheEntryAfterItCloses) {
    openPage();
    // The two moves take the grid cursor to 18, so that finding it at 12 later can only mean that
    // it was set back.
    keys({Key3, KeyOk, KeyRight, KeyDown});
    ASSERT_EQ(device.settingsPages.entry.gridCursor, 18);
    // KeyOk closes the edit, then types on the letters entry it leaves: the grid cursor is home.
    keys({KeyOk});
    EXPECT_EQ(device.dropDownOpen, 0);
    EXPECT_EQ(device.settingsPages.entry.gridCursor, 12);
    EXPECT_EQ(device.settings.ismCarrierKHz, 915000);
}

TEST_F(ConnectionsTest, DefaultIsmFskDropDown) {
    openPage();
    // KeyExit is ignored while the list is down. If it closed the list, the last KeyOk would open
    // it again and dropDownOpen would be 1.
    keys({Key4, KeyOk, KeyDown, KeyExit, KeyOk});
    EXPECT_EQ(device.dropDownOpen, 0);
    EXPECT_EQ(shutDownAndReadSettings().defaultIsmFsk, 1);
}

TEST_F(ConnectionsTest, AddWithoutANameLeavesTheProfileFileUntouched) {
    openPage();
    const std::vector<uint8_t> before = readFile("serv/list_profile_v3_1_1");
    const int32_t count = device.files.profileCount;
    // KeyF2 adds the record in memory at once, before it has a name. The first KeyExit below ends
    // the name entry, the second leaves the editor, and the nameless record is then dropped
    // without a write.
    keys({KeyOk, KeyF2});
    EXPECT_EQ(device.connectionsSubPage, 1);
    EXPECT_EQ(device.dropDownOpen, 1);  // the name is typed at once
    EXPECT_EQ(device.files.profileCount, count + 1);
    keys({KeyExit, KeyExit});
    EXPECT_EQ(device.connectionsSubPage, 0);
    EXPECT_EQ(device.files.profileCount, count);
    EXPECT_EQ(device.settings.profileIndex, 0);
    EXPECT_EQ(readFile("serv/list_profile_v3_1_1"), before);
}

TEST_F(ConnectionsTest, AddedGsmProfileKeepsItsFieldsInsideTheirBytes) {
    openPage();
    keys({KeyOk, KeyF2});
    type("77");
    keys({KeyF1});
    // As many characters as the 30-byte fields have bytes. One byte is needed for the closing
    // zero, so 29 of them may be kept.
    const std::string thirty(30, '5');
    keys({Key2, KeyOk});
    type(thirty);
    keys({KeyF1, Key3, KeyOk});
    type(thirty);
    keys({KeyF1, Key4, KeyOk});
    type("123");
    keys({KeyF1, Key5, KeyOk, KeyDown, KeyOk, Key6, KeyOk, KeyUp, KeyOk});
    EXPECT_EQ(entryText(), "");  // the typed password left no copy behind
    keys({KeyExit});
    ASSERT_EQ(device.files.profileCount, 2);
    EXPECT_EQ(device.settings.profileIndex, 1);

    const std::vector<uint8_t> bytes = readFile("serv/list_profile_v3_1_1");
    // The file is a four-byte count followed by records of fixed size. The new profile is
    // therefore the second record, at offset 4 + kProfileRecordSize.
    ASSERT_EQ(bytes.size(), 4 + 2 * kProfileRecordSize);
    EXPECT_EQ(bytes[0], 2);
    ProfileRecord p{};
    decodeProfile(bytes.data() + 4 + kProfileRecordSize, p);
    EXPECT_STREQ(p.name, "77");
    // The bound keeps the read inside the field even if the closing zero were missing, so an
    // overrun shows up as a wrong length.
    EXPECT_EQ(std::string(p.apn, strnlen(p.apn, 30)), std::string(29, '5'));
    EXPECT_EQ(p.apn[29], 0);
    EXPECT_EQ(p.userName[29], 0);
    EXPECT_STREQ(p.password, "123");
    EXPECT_EQ(p.gsmBand, 1);
    EXPECT_EQ(p.wcdmaBand, 3);
}

// The password is drawn in two ways, as the entry while typing and as the stored field afterwards.
// Each picture is compared with the one that a literal "****" gives in the same place, while the
// record itself must still hold "4682".
TEST_F(ConnectionsTest, PasswordsAreShownAsOneStarPerCharacter) {
    openPage();
    keys({KeyOk, KeyF3, Key4, KeyOk});
    type("4682");
    // While typed, the field shows stars: the same picture as a typed "****" would.
    const std::vector<uint8_t> typing = rows(140, 160);
    keys({KeyF1});
    EXPECT_STREQ(device.files.profileList[0].password, "4682");
    const std::vector<uint8_t> shown = rows(140, 160);
    std::strcpy(device.files.profileList[0].password, "****");
    hostKey(EventRedraw);
    EXPECT_EQ(rows(140, 160), shown);
    keys({KeyOk});
    setEntryTextForTest("****");
    hostKey(EventRedraw);
    EXPECT_EQ(rows(140, 160), typing);
}

TEST_F(ConnectionsTest, ExistingWifiProfileKeepsItsNetwork) {
    switchOn();
    device.commModule = 1;
    // The path and the list are switched before page 2 opens, so that the editor works on the
    // Wi-Fi profile and saves to its file.
    device.files.profilePath = "serv/list_profile_WiFi_v3_1_1";
    ASSERT_EQ(loadProfileList(), 1);
    keys({Key2, KeyOk, KeyOk, KeyF3});
    ASSERT_EQ(device.connectionsSubPage, 1);
    // Items 2 and 3 of a Wi-Fi profile cannot be edited and open nothing; only its name can
    // change. The reload at the end shows that saving the new name kept the network fields.
    keys({Key2, KeyOk});
    EXPECT_EQ(device.dropDownOpen, 0);
    keys({Key3, KeyOk});
    EXPECT_EQ(device.dropDownOpen, 0);
    keys({Key1, KeyOk, KeyF3});
    type("9");
    keys({KeyF1, KeyExit});
    ASSERT_EQ(loadProfileList(), 1);
    EXPECT_STREQ(device.files.profileList[0].name, "9");
    EXPECT_STREQ(device.files.profileList[0].apn, "LUMETRA-DEMO");
    EXPECT_STREQ(device.files.profileList[0].password, "demo-only");
}

struct DeleteCase {
    uint8_t selected;
    uint8_t after;
    const char* remaining;
};

class ServerDeleteTest : public ConnectionsTest,
                         public ::testing::WithParamInterface<DeleteCase> {};

// The selection moves to the server before the deleted one, and stays at 0 when the first is
// deleted: with s0 gone, index 0 is s1. Each case checks the index in memory and the names read
// back from the file.
TEST_P(ServerDeleteTest, DeleteMovesTheSelectionToTheServerBefore) {
    const DeleteCase& c = GetParam();
    openPage();
    threeServers();
    keys({Key2, KeyOk});
    // The list opens on server 0, so this many steps down reach the chosen one.
    for (int i = 0; i < c.selected; ++i) keys({KeyDown});
    keys({KeyClear});
    EXPECT_EQ(device.settingsPages.deleteQuestion, 2);
    keys({KeyOk, KeyExit});  // the question takes only "Yes" and "No"
    EXPECT_EQ(device.settingsPages.deleteQuestion, 2);
    keys({KeyF1});
    EXPECT_EQ(device.settingsPages.deleteQuestion, 0);
    ASSERT_EQ(device.files.serverCount, 2);
    EXPECT_EQ(device.settings.serverIndex, c.after);
    // Loading again replaces the names in memory, so the comparison below sees what the delete
    // wrote.
    ASSERT_EQ(loadServerList(), 1);
    EXPECT_EQ(std::string(device.files.serverName[0]) + device.files.serverName[1], c.remaining);
}

INSTANTIATE_TEST_SUITE_P(Delete, ServerDeleteTest,
                         ::testing::Values(DeleteCase{0, 0, "s1s2"}, DeleteCase{1, 0, "s0s2"},
                                           DeleteCase{2, 1, "s0s1"}));

TEST_F(ConnectionsTest, DeleteQuestionNoKeepsTheServers) {
    openPage();
    threeServers();
    keys({Key2, KeyOk, KeyDown, KeyClear});
    // "No" to the shut-down question brings the delete question back on the screen.
    const std::vector<uint8_t> asked = rows(100, 200);
    // KeyPower lays its own question over the delete question, and this KeyF4 answers only the
    // upper one. The second KeyF4, further down, is the "No" to deleting.
    keys({KeyPower, KeyF4});
    EXPECT_EQ(device.settingsPages.deleteQuestion, 2);
    EXPECT_EQ(rows(100, 200), asked);
    keys({KeyF4});
    EXPECT_EQ(device.files.serverCount, 3);
    EXPECT_EQ(device.settings.serverIndex, 1);
    EXPECT_EQ(device.dropDownOpen, 1);
}

TEST_F(ConnectionsTest, AddedServerByAddressIsStoredAsItsBytes) {
    openPage();
    // New servers go to the end of the list, so the old count is also the index of the new record.
    const int32_t before = device.files.serverCount;
    keys({Key2, KeyOk, KeyF2});
    ASSERT_EQ(device.connectionsSubPage, 2);
    // The editor asks in two steps: the name at serverStep 0, then the address or host name at
    // step 1. KeyF1 accepts each step, and the server is added only after the second.
    type("hub", true);
    keys({KeyF1});
    EXPECT_EQ(device.settingsPages.serverStep, 1);
    type("10.0.0.0");
    keys({KeyF1});  // refused: the step and the text stay
    EXPECT_EQ(device.settingsPages.serverStep, 1);
    EXPECT_EQ(device.connectionsSubPage, 2);
    EXPECT_EQ(entryText(), "10.0.0.0");
    keys({KeyF3});
    type("192.168.1.20");
    keys({KeyF1});
    EXPECT_EQ(device.connectionsSubPage, 0);
    ASSERT_EQ(device.files.serverCount, before + 1);
    EXPECT_EQ(device.settings.serverIndex, before);
    EXPECT_STREQ(device.files.serverName[before], "hub");
    EXPECT_STREQ(device.files.serverAddressText[before], "192.168.1.20");

    const std::vector<uint8_t> servers = readFile("serv/list_servers");
    // A record is 20 bytes, 16 for the name and 4 for the address, behind a four-byte count. The
    // address of server n therefore starts at 4 + n * 20 + 16.
    ASSERT_EQ(servers.size(), 4u + (before + 1) * 20);
    const uint8_t expected[4] = {192, 168, 1, 20};
    EXPECT_EQ(0, std::memcmp(servers.data() + 4 + before * 20 + 16, expected, 4));
}

TEST_F(ConnectionsTest, LongHostNameIsStoredWholeAndListedCut) {
    openPage();
    const int32_t before = device.files.serverCount;
    keys({Key2, KeyOk, KeyF2});
    type("7");
    keys({KeyF1});
    // 40 characters, too long for the 15 that the address text can show but well within a 64-byte
    // record of the host-name file.
    const std::string host = "m" + std::string(39, '1');
    type(host, true);
    keys({KeyF1});
    ASSERT_EQ(device.files.serverCount, before + 1);
    EXPECT_EQ(std::string(device.files.serverHostName[before]), host);
    // The address text of a server given by name is the start of that name, cut to fit its 16
    // bytes. The whole name is kept beside it.
    EXPECT_EQ(std::string(device.files.serverAddressText[before]), host.substr(0, 15));
    const std::vector<uint8_t> hosts = readFile("serv/list_domain_name");
    ASSERT_EQ(hosts.size(), 4u + (before + 1) * 64);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(hosts.data()) + 4 + before * 64), host);
}

TEST_F(ConnectionsTest, EditedServerReplacesItsRecordAndExitSavesNothing) {
    openPage();
    keys({Key2, KeyOk, KeyF3});
    EXPECT_EQ(entryText(), "Demo hub");
    keys({KeyF1});
    EXPECT_EQ(entryText(), "hub.example.net");
    // Leaving at the second step drops the edit, although the name had already been accepted with
    // KeyF1.
    keys({KeyExit});
    EXPECT_EQ(device.connectionsSubPage, 0);
    EXPECT_STREQ(device.files.serverHostName[0], "hub.example.net");

    // The second pass keeps the name, clears the host name and types an address. The record must
    // change in place: the count stays the same, and the old host name is emptied because the
    // server is now known by its address.
    keys({Key2, KeyOk, KeyF3, KeyF1, KeyF3});
    type("10.1.2.3");
    const int32_t before = device.files.serverCount;
    keys({KeyF1});
    ASSERT_EQ(device.files.serverCount, before);
    EXPECT_STREQ(device.files.serverName[0], "Demo hub");
    EXPECT_STREQ(device.files.serverHostName[0], "");
    EXPECT_STREQ(device.files.serverAddressText[0], "10.1.2.3");
    EXPECT_EQ(device.settings.serverIndex, 0);
}

TEST_F(ConnectionsTest, EmptyListsOfferOnlyAdd) {
    openPage();
    device.files.serverCount = 0;
    keys({Key2, KeyOk, KeyF3, KeyClear});
    EXPECT_EQ(device.connectionsSubPage, 0);
    EXPECT_EQ(device.settingsPages.deleteQuestion, 0);
    // Moving in an empty list must not take the index away from 0, since there is no last record
    // to wrap to.
    keys({KeyDown, KeyF4});
    EXPECT_EQ(device.settings.serverIndex, 0);
}

}  // namespace

namespace {

TEST_F(ConnectionsTest, FullListsTakeNoMoreRecords) {
    openPage();
    // Only the counts are raised and the records are left as they are. Adding has to be refused
    // from the count alone, before anything is written behind the last record.
    device.files.profileCount = kMaxProfiles;
    device.files.serverCount = kMaxServers;
    keys({KeyOk, KeyF2});
    EXPECT_EQ(device.connectionsSubPage, 0);
    EXPECT_EQ(device.files.profileCount, kMaxProfiles);
    // The refused KeyF2 leaves the profile list open, so the first KeyOk closes it before item 2
    // can be chosen.
    keys({KeyOk, Key2, KeyOk, KeyF2});
    EXPECT_EQ(device.connectionsSubPage, 0);
    EXPECT_EQ(device.files.serverCount, kMaxServers);
}

TEST_F(ConnectionsTest, DeletingTheOnlyProfileEmptiesListAndFile) {
    openPage();
    ASSERT_EQ(device.files.profileCount, 1);
    keys({KeyOk, KeyClear, KeyF1});
    EXPECT_EQ(device.files.profileCount, 0);
    EXPECT_EQ(device.settings.profileIndex, 0);
    const std::vector<uint8_t> bytes = readFile("serv/list_profile_v3_1_1");
    // An empty list is still written as its four-byte count of zero, with no records behind it.
    EXPECT_EQ(bytes, std::vector<uint8_t>(4, 0));
    // Edit and delete have nothing to work on now; Add still works.
    keys({KeyF3, KeyClear});
    EXPECT_EQ(device.connectionsSubPage, 0);
    EXPECT_EQ(device.settingsPages.deleteQuestion, 0);
    // The list stays open after its last record is deleted, so KeyF2 works at once and the new
    // profile takes index 0.
    keys({KeyF2});
    EXPECT_EQ(device.connectionsSubPage, 1);
    EXPECT_EQ(device.settings.profileIndex, 0);
}

}  // namespace
