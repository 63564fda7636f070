/*
 * Runs the server list loader and the two savers against files on disk: small builders lay out a
 * server file and a host-name file, a load fills device.files, and the checks look at that state
 * or at the bytes written back. The two files are parallel, entry i of one belonging to entry i of
 * the other, and each starts with its own count, which a test can make disagree. A save starts
 * from the list in device.files, so a test loads first or sets the count by hand. The selected
 * index in device.settings ties in as well: a load brings it into range and the delete picks its
 * record by it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "byte_builder.h"
#include "runtime/device_state.h"
#include "storage/server_list.h"
#include "support/device_fixture.h"

namespace {

// One entry as spread over both files: name and address go to the server file, hostName to the
// other. The address needs exactly four bytes, since the builder writes whatever it holds and a
// different length would shift the records behind it.
struct Server {
    std::string name;
    std::vector<uint8_t> address;
    std::string hostName;
};

// The count is separate from the records so that a test can claim more than follow, or a negative
// number. A record is 16 bytes of name and 4 of address, so record i starts at 4 + 20 * i, the
// third one at 44.
std::vector<uint8_t> serversFile(const std::vector<Server>& servers, int32_t count) {
    Bytes b;
    b.i32(count);
    for (const Server& s : servers) {
        b.text(s.name, 16);
        for (uint8_t x : s.address) b.u8(x);
    }
    return b.v;
}

// Records of 64 bytes in the order of the server file; nothing but the position links a host name
// to its server.
std::vector<uint8_t> hostNamesFile(const std::vector<Server>& servers, int32_t count) {
    Bytes b;
    b.i32(count);
    for (const Server& s : servers) b.text(s.hostName, 64);
    return b.v;
}

const std::vector<Server> kThree = {
    {"Hub north", {10, 0, 0, 1}, ""},
    {"Hub south", {192, 168, 100, 254}, "abcdefghijklmnopqrst"},  // 20 characters
    {"Hub west", {255, 255, 255, 255}, "hub.example"},
};

class ServerListTest : public DeviceTest {
protected:
    // Both files get the same count, which the loader requires before it uses the host names.
    void writeLists(const std::vector<Server>& servers) {
        int32_t n = static_cast<int32_t>(servers.size());
        writeFile("serv/list_servers", serversFile(servers, n));
        writeFile("serv/list_domain_name", hostNamesFile(servers, n));
    }
};

}  // namespace

TEST_F(ServerListTest, NamesAddressesAndHostNames) {
    writeLists(kThree);
    ASSERT_EQ(loadServerList(), 1);
    const FileState& f = device.files;
    ASSERT_EQ(f.serverCount, 3);
    // A second copy of the count, which has to follow serverCount, also when that is limited or
    // zero.
    EXPECT_EQ(f.itemCounts[1], 3);
    EXPECT_STREQ(f.serverName[1], "Hub south");
    EXPECT_EQ(f.serverAddress[1][0], 192);
    EXPECT_EQ(f.serverAddress[1][3], 254);
    EXPECT_STREQ(f.serverAddressText[0], "10.0.0.1");         // no host name
    EXPECT_STREQ(f.serverAddressText[1], "abcdefghijklmno");  // first 15 characters
    // The 64-byte slot keeps the full name; only the 16-byte address text is cut.
    EXPECT_STREQ(f.serverHostName[1], "abcdefghijklmnopqrst");
    EXPECT_STREQ(f.serverAddressText[2], "hub.example");
}

// An index past the end moves to the last server: with three servers both 7 and 3 become 2, while
// 1 stays. With no servers there is no valid index to move to, and 7 is left as it was.
TEST_F(ServerListTest, SelectedServerIsBroughtIntoRange) {
    const struct {
        uint8_t before;
        size_t servers;
        uint8_t after;
    } cases[] = {{7, 3, 2}, {1, 3, 1}, {3, 3, 2}, {7, 0, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.before));
        writeLists(std::vector<Server>(kThree.begin(), kThree.begin() + c.servers));
        device.settings.serverIndex = c.before;
        loadServerList();
        EXPECT_EQ(device.settings.serverIndex, c.after);
    }
}

// A problem with the host names does not cost the server list: three servers load with their
// dotted addresses in each case. The result tells the causes apart: 0 for a file that is missing
// or too short for its count, 1 for a readable file whose count is not that of the servers.
TEST_F(ServerListTest, HostNamesOnlyWhenBothListsBelongTogether) {
    const struct {
        const char* name;
        std::vector<uint8_t> hostFile;  // empty: no file
        int32_t result;
        const char* southAddress;
    } cases[] = {
        {"missing host-name file", {}, 0, "192.168.100.254"},
        {"host-name count differs", hostNamesFile(kThree, 2), 1, "192.168.100.254"},
        {"host-name file too short", hostNamesFile({kThree[0]}, 3), 0, "192.168.100.254"},
        {"host-name file without count", {3, 0}, 0, "192.168.100.254"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("serv/list_servers", serversFile(kThree, 3));
        // An empty hostFile only skips the write, so a file from an earlier round has to go first;
        // remove accepts a path that does not exist.
        std::filesystem::remove("serv/list_domain_name");
        if (!c.hostFile.empty()) writeFile("serv/list_domain_name", c.hostFile);
        EXPECT_EQ(loadServerList(), c.result);
        EXPECT_EQ(device.files.serverCount, 3);
        EXPECT_STREQ(device.files.serverAddressText[1], c.southAddress);
        // The file with the differing count does hold a name for this server, so the empty slot
        // shows that the whole file was ignored.
        EXPECT_STREQ(device.files.serverHostName[1], "");
    }
}

// A failed load returns 0 and keeps the list of the last good one. The list is loaded once, before
// the loop, so a change made by one failing case would still show in the next. The host-name file
// stays intact, which leaves the server file as the only cause.
TEST_F(ServerListTest, DamagedServerFileLeavesTheList) {
    writeLists(kThree);
    ASSERT_EQ(loadServerList(), 1);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;  // empty: no file
    } cases[] = {
        {"missing", {}},
        {"no count", {2}},
        {"count beyond the records", serversFile({kThree[0]}, 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove("serv/list_servers");
        if (!c.bytes.empty()) writeFile("serv/list_servers", c.bytes);
        EXPECT_EQ(loadServerList(), 0);
        EXPECT_EQ(device.files.serverCount, 3);
        EXPECT_STREQ(device.files.serverName[2], "Hub west");
        EXPECT_STREQ(device.files.serverAddressText[2], "hub.example");
    }
}

TEST_F(ServerListTest, CountsAreBounded) {
    std::vector<Server> many;
    for (int i = 0; i < 255; ++i) many.push_back({"S" + std::to_string(i), {1, 2, 3, 4}, ""});
    // The count says 300 but 255 records follow. That is enough, because the list takes no more
    // than 255; a count of 2 with one record fails instead.
    writeFile("serv/list_servers", serversFile(many, 300));
    writeFile("serv/list_domain_name", hostNamesFile(many, 300));
    EXPECT_EQ(loadServerList(), 1);
    EXPECT_EQ(device.files.serverCount, 255);
    EXPECT_EQ(device.files.itemCounts[1], 255);
    EXPECT_STREQ(device.files.serverName[254], "S254");

    // A negative count gives an empty list rather than keeping the 255 servers from before.
    writeFile("serv/list_servers", serversFile({}, -3));
    writeFile("serv/list_domain_name", hostNamesFile({}, -3));
    loadServerList();
    EXPECT_EQ(device.files.serverCount, 0);
    EXPECT_EQ(device.files.itemCounts[1], 0);
}

TEST_F(ServerListTest, UnterminatedTextsEndInsideTheirSlots) {
    // The texts fill their slots to the last byte, leaving no room for a terminator. The loader
    // gives up the last character for it: 15 of 16 for the name, 63 of 64 for the host name, and
    // the address text takes the first 15 of those.
    Server s{"0123456789ABCDEF", {1, 1, 1, 1}, std::string(64, 'h')};
    writeLists({s});
    ASSERT_EQ(loadServerList(), 1);
    EXPECT_STREQ(device.files.serverName[0], "0123456789ABCDE");
    EXPECT_EQ(std::string(device.files.serverHostName[0]), std::string(63, 'h'));
    EXPECT_STREQ(device.files.serverAddressText[0], "hhhhhhhhhhhhhhh");
}

TEST_F(ServerListTest, SaveWritesBothFilesAndReadsBack) {
    writeLists(kThree);
    ASSERT_EQ(loadServerList(), 1);
    const uint8_t address[4] = {172, 16, 0, 9};
    ASSERT_EQ(saveServerList("Hub east", address, "east.example"), 1);

    std::vector<uint8_t> servers = readFile("serv/list_servers");
    ASSERT_EQ(servers.size(), 4u + 4 * 20);
    EXPECT_EQ(le32(servers, 0), 4u);
    // The fourth record starts at 4 + 3 * 20 = 64, with its address 16 bytes further on. Reading
    // the name as a C string relies on the zero padding behind its 8 characters.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&servers[4 + 60])), "Hub east");
    EXPECT_EQ(servers[4 + 60 + 16], 172);
    EXPECT_EQ(servers[4 + 60 + 19], 9);
    std::vector<uint8_t> hosts = readFile("serv/list_domain_name");
    ASSERT_EQ(hosts.size(), 4u + 4 * 64);
    EXPECT_EQ(le32(hosts, 0), 4u);
    // Record 1 starts at 68. The stored name has its 20 characters, so the save takes the host
    // name and not the shortened address text.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&hosts[4 + 64])), kThree[1].hostName);

    ASSERT_EQ(loadServerList(), 1);
    EXPECT_EQ(device.files.serverCount, 4);
    EXPECT_STREQ(device.files.serverAddressText[3], "east.example");

    // Saving without an addition writes the same list again.
    ASSERT_EQ(saveServerList(nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(readFile("serv/list_servers"), servers);
}

TEST_F(ServerListTest, SaveWithoutDropsTheSelectedServer) {
    writeLists(kThree);
    ASSERT_EQ(loadServerList(), 1);
    device.settings.serverIndex = 1;
    ASSERT_EQ(saveServerListWithout(), 1);
    // Loading again takes the list from the written files. The record has to leave both of them:
    // if only the server file shrank, the entry now at index 1 would no longer line up with its
    // own host name.
    ASSERT_EQ(loadServerList(), 1);
    ASSERT_EQ(device.files.serverCount, 2);
    EXPECT_STREQ(device.files.serverName[0], "Hub north");
    EXPECT_STREQ(device.files.serverName[1], "Hub west");
    EXPECT_STREQ(device.files.serverAddressText[1], "hub.example");
}

TEST_F(ServerListTest, SavesThatCannotSucceedLeaveTheFiles) {
    // No folder to write into.
    device.files.serverCount = 0;
    EXPECT_EQ(saveServerList("A", nullptr, nullptr), -1);
    EXPECT_FALSE(std::filesystem::exists("serv/list_servers"));

    // Nothing selected to drop, and a 256th server the reader could not take back.
    writeLists(kThree);
    ASSERT_EQ(loadServerList(), 1);
    std::vector<uint8_t> before = readFile("serv/list_servers");
    // Index 5 is past the three servers, so the delete has no record to drop and must refuse.
    device.settings.serverIndex = 5;
    device.files.serverCount = 3;
    EXPECT_EQ(saveServerListWithout(), -1);
    // Only the count in memory is raised to the limit; the files still hold three records, so the
    // comparison below would show a write.
    device.files.serverCount = 255;
    EXPECT_EQ(saveServerList("Full", nullptr, nullptr), -1);
    EXPECT_EQ(readFile("serv/list_servers"), before);
}

TEST_F(ServerListTest, RewritesKeepTheServersBeyondTheList) {
    // 300 servers: the list takes the first 255, a rewrite keeps all of them.
    std::vector<Server> many;
    // Each record differs in name, address and host name, so a lost, doubled or shifted one breaks
    // the byte comparison. Record 299 gets 10.0.1.43.
    for (int i = 0; i < 300; ++i) {
        many.push_back({"S" + std::to_string(i),
                        {10, 0, static_cast<uint8_t>(i / 256), static_cast<uint8_t>(i % 256)},
                        "h" + std::to_string(i) + ".example"});
    }
    const struct {
        const char* name;
        bool drop;        // delete the selected server instead of rewriting the list
        bool hostsMatch;  // the host-name file belongs to the server file
    } cases[] = {
        {"rewrite", false, true},
        {"delete", true, true},
        {"host names of another list", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("serv/list_servers", serversFile(many, 300));
        writeFile("serv/list_domain_name",
                  c.hostsMatch ? hostNamesFile(many, 300) : hostNamesFile({many[0]}, 1));
        loadServerList();
        ASSERT_EQ(device.files.serverCount, 255);
        // The edit exists only in memory, while records 255 to 299 exist only on disk. The saved
        // file must combine the two.
        std::strcpy(device.files.serverName[0], "Edited");
        device.settings.serverIndex = 3;
        ASSERT_EQ(c.drop ? saveServerListWithout() : saveServerList(nullptr, nullptr, nullptr), 1);

        std::vector<Server> expected = many;
        expected[0].name = "Edited";
        // The loader ignored the one-entry host-name file, so the rewrite gives each of the 300
        // servers a blank host name instead of pairing the first with a name from another list.
        if (!c.hostsMatch) {
            for (Server& s : expected) s.hostName.clear();
        }
        // Erasing before n is taken makes the expected count 299, with the records behind index 3
        // moved up by one.
        if (c.drop) expected.erase(expected.begin() + 3);
        const int32_t n = static_cast<int32_t>(expected.size());
        EXPECT_EQ(readFile("serv/list_servers"), serversFile(expected, n));
        EXPECT_EQ(readFile("serv/list_domain_name"), hostNamesFile(expected, n));
    }
}

TEST_F(ServerListTest, ShortFileKeepsTheWholeRecordsItHolds) {
    // The count claims 300 but the file ends two and a half records after the 255th.
    std::vector<Server> many;
    for (int i = 0; i < 257; ++i) many.push_back({"S" + std::to_string(i), {1, 2, 3, 4}, ""});
    std::vector<uint8_t> bytes = serversFile(many, 300);
    // Ten more bytes make half of a 20-byte record. The save drops them and lowers the count from
    // the claimed 300 to the 257 whole records present.
    bytes.resize(bytes.size() + 10, 7);
    writeFile("serv/list_servers", bytes);
    std::filesystem::remove("serv/list_domain_name");
    // The result is not checked: without a host-name file the load returns 0 although the servers
    // are in the list.
    loadServerList();
    ASSERT_EQ(saveServerList(nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(readFile("serv/list_servers"), serversFile(many, 257));
}
