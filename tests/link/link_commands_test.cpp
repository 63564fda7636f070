// The link's commands and their reply bytes, against a real TCP peer on loopback.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "instrument/events.h"
#include "link/link_protocol.h"
#include "link_peer.h"
#include "runtime/device_state.h"
#include "storage/settings_file.h"

namespace fs = std::filesystem;

namespace {

// Sends request bytes to the link over TCP and checks the exact reply bytes, the files in the
// store and the device state behind them. The link runs in the test program itself, so tests read
// and set device directly, and relative paths such as serv/ lie in the store. A Peer is one
// connection: exchange() sends a request and takes a stated number of reply bytes, and
// nothingBeforeHello() covers requests that must stay unanswered. Transfers of several parts start
// with a command and go on with LinkContinue, so the order of requests within a test matters.
constexpr size_t kTrace = 38518;

// A linear congruential generator in unsigned arithmetic that wraps modulo 2^32, so a seed gives
// the same bytes in every run. The low bits of such a generator repeat after short periods, hence
// the shift. Seed 1 becomes 1103527590, whose bits 16 to 23 give 198 as the first byte.
Bytes pattern(size_t size, uint32_t seed) {
    Bytes b(size);
    for (size_t i = 0; i < size; ++i) {
        seed = seed * 1103515245u + 12345u;
        b[i] = static_cast<uint8_t>(seed >> 16);
    }
    return b;
}

// Copies count bytes starting at from. Nothing checks the range here, so from + count must not go
// past the end of b.
Bytes part(const Bytes& b, size_t from, size_t count) {
    return Bytes(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(from + count));
}

using LinkCommandsTest = LinkTest;

TEST_F(LinkCommandsTest, HelloNamesTheModuleAndIgnoresItsLengthBytes) {
    Peer pc(port);
    EXPECT_EQ(pc.exchange(request(LinkHello), 4), (Bytes{160, 0, 0, 2}));
    device.commModule = 1;
    EXPECT_EQ(pc.exchange(request(LinkHello), 4), (Bytes{160, 0, 0, 4}));
    device.commModule = 0;
    // Length bytes of 5 carry no payload: the next four bytes are a request of their own.
    EXPECT_EQ(pc.exchange({160, 0, 0, 5, 160, 0, 0, 0}, 8), (Bytes{160, 0, 0, 2, 160, 0, 0, 2}));
    EXPECT_TRUE(pc.nothingBeforeHello());
    EXPECT_EQ(device.linkState, 160);  // hello is not a served command
}

TEST_F(LinkCommandsTest, ListingOf200FilesComesIn127And73NamesThenAnEmptyLength) {
    std::set<std::string> made;
    for (int i = 0; i < 200; ++i) {
        const std::string name = "file" + std::to_string(i) + ".bmp";
        writeFile("trace/many/" + name, {1});
        made.insert(name);
    }
    Peer pc(port);
    // A name takes a slot of 32 bytes. The 127 names of the first reply make 4064 bytes, 4069 with
    // the header of 5, and the other 73 names make 2336.
    const Bytes first = pc.exchange(pathRequest(LinkListDirectory, "trace/many/"), 4069);
    ASSERT_EQ(first.size(), 4069u);
    // The header holds the number of names in the whole listing, high byte first, then the kind, 1
    // for files, then the length of the names in this reply: 0x0FE0 = 4064.
    EXPECT_EQ(part(first, 0, 5), (Bytes{0, 200, 1, 0x0F, 0xE0}));  // 200 files, L = 4064
    EXPECT_EQ(device.linkState, 162);
    const Bytes second = pc.exchange(request(LinkContinue), 2 + 2336);
    ASSERT_EQ(second.size(), 2338u);
    // A continuation has a length ahead of its names but no count or kind, which is why collect()
    // starts at 5 in the first reply and at 2 in the second.
    EXPECT_EQ(part(second, 0, 2), (Bytes{0x09, 0x20}));  // L = 2336
    EXPECT_EQ(device.linkState, 162);                    // 163 leaves the state
    EXPECT_EQ(pc.exchange(request(LinkContinue), 2), (Bytes{0, 0}));
    EXPECT_TRUE(pc.nothingBeforeHello());

    std::set<std::string> listed;
    auto collect = [&](const Bytes& reply, size_t from) {
        for (size_t at = from; at + 32 <= reply.size(); at += 32) {
            // The last byte of a slot has to be 0, so that the longest name still ends inside its
            // slot when it is read as a C string.
            EXPECT_EQ(reply[at + 31], 0);
            listed.insert(reinterpret_cast<const char*>(reply.data() + at));
        }
    };
    collect(first, 5);
    collect(second, 2);
    EXPECT_EQ(listed, made);
}

TEST_F(LinkCommandsTest, ListingTellsFilesFromSubdirectoriesAndAMissingFolderFromNone) {
    fs::create_directories("trace/Leakage detector");
    Peer pc(port);
    const Bytes folders = pc.exchange(pathRequest(LinkListDirectory, "trace/"), 5 + 32);
    ASSERT_EQ(folders.size(), 37u);
    EXPECT_EQ(part(folders, 0, 5), (Bytes{0, 1, 0, 0, 32}));  // kind 0: subdirectories
    EXPECT_STREQ(reinterpret_cast<const char*>(folders.data() + 5), "Leakage detector");
    EXPECT_EQ(pc.exchange(pathRequest(LinkListDirectory, "nowhere/"), 5), (Bytes{0, 0, 1, 0, 0}));
    EXPECT_TRUE(pc.nothingBeforeHello());
}

TEST_F(LinkCommandsTest, AListingPathWithoutItsSeparatorListsTheNamesThatBeginWithIt) {
    writeFile("serv/list_a", {1});
    writeFile("serv/list_b", {1});
    writeFile("serv/other", {1});
    Peer pc(port);
    // The part after the last separator works as a prefix: list_a and list_b match and other does
    // not. The names come back without their folder, 2 * 32 = 64 bytes.
    const Bytes lists = pc.exchange(pathRequest(LinkListDirectory, "serv/list_"), 5 + 64);
    ASSERT_EQ(lists.size(), 69u);
    EXPECT_EQ(part(lists, 0, 5), (Bytes{0, 2, 1, 0, 64}));
    const std::set<std::string> names = {reinterpret_cast<const char*>(lists.data() + 5),
                                         reinterpret_cast<const char*>(lists.data() + 37)};
    EXPECT_EQ(names, (std::set<std::string>{"list_a", "list_b"}));
    // "se" at the top of the store finds the folder itself.
    const Bytes folder = pc.exchange(pathRequest(LinkListDirectory, "se"), 5 + 32);
    ASSERT_EQ(folder.size(), 37u);
    EXPECT_EQ(part(folder, 0, 5), (Bytes{0, 1, 0, 0, 32}));
    EXPECT_STREQ(reinterpret_cast<const char*>(folder.data() + 5), "serv");
    EXPECT_TRUE(pc.nothingBeforeHello());
}

// The top of the store is listed by the empty path and by "./"; "/" is absolute and lists
// nothing. The subfolder rule looks only at the names the search finds.
TEST_F(LinkCommandsTest, TheTopOfTheStoreListsByEitherNameAndTheRootNotAtAll) {
    // With a subfolder and a file at the same level, a search that finds the subfolder reports
    // subfolders alone, so file_a is absent from the listings of the top.
    fs::create_directories("sub");
    writeFile("file_a", {1});
    Peer pc(port);
    for (const char* top : {"", "./"}) {
        SCOPED_TRACE(top);
        const Bytes listed = pc.exchange(pathRequest(LinkListDirectory, top), 5 + 32);
        EXPECT_EQ(part(listed, 0, 5), (Bytes{0, 1, 0, 0, 32}));  // "sub" alone: a subfolder
        EXPECT_STREQ(reinterpret_cast<const char*>(listed.data() + 5), "sub");
    }
    EXPECT_EQ(pc.exchange(pathRequest(LinkListDirectory, "/"), 5), (Bytes{0, 0, 1, 0, 0}));
    const Bytes files = pc.exchange(pathRequest(LinkListDirectory, "file"), 5 + 32);
    EXPECT_EQ(part(files, 0, 5), (Bytes{0, 1, 1, 0, 32}));  // kind 1: the folder is not found
    EXPECT_STREQ(reinterpret_cast<const char*>(files.data() + 5), "file_a");
    EXPECT_TRUE(pc.nothingBeforeHello());
}

// A reload repeats the reply built last, also one of an earlier connection; a refusal and a
// measurement leave it as it was.
TEST_F(LinkCommandsTest, ReloadRepeatsAReplyOfAnEarlierConnectionPastRefusals) {
    writeFile("serv/small", {'a', 'b'});
    writeFile("serv/too_big", pattern(5000, 3));
    Bytes small;
    {
        // The inner scope ends the first connection before the second Peer connects, so the reply
        // has to outlive the connection that produced it.
        Peer pc(port);
        small = pc.exchange(pathRequest(LinkReadSmallFile, "serv/small"), 4);
        EXPECT_EQ(small, (Bytes{0, 2, 'a', 'b'}));
        pc.send(request(LinkGoodbye));
        EXPECT_TRUE(pc.take(1, 200).empty());
    }
    Peer pc(port);
    // 5000 bytes are over the 4094 of a small-file read, and the trace asked for next does not
    // exist. Neither of these refusals, nor the measurement after them, may replace the four bytes
    // kept from the first connection.
    pc.send(pathRequest(LinkReadSmallFile, "serv/too_big"));
    EXPECT_TRUE(pc.nothingBeforeHello());
    pc.send(pathRequest(LinkReadTrace, "trace/missing.bmp"));
    EXPECT_TRUE(pc.nothingBeforeHello());
    EXPECT_EQ(pc.exchange(request(LinkMeasureChannel, {1}), 4).size(), 4u);
    EXPECT_EQ(pc.exchange(request(LinkReload), 4), small);
}

TEST_F(LinkCommandsTest, TraceReadTakesTenBlocksAndAnEleventhContinueSendsNothing) {
    // The command brings the first block and the loop the next eight, 9 * 4096 = 36864 bytes
    // together; the tenth block carries the remaining 1654. The request spells the path with
    // backslashes, which work as separators.
    const Bytes trace = pattern(kTrace, 7);
    writeFile("trace/Spectrum scanner/1. trace.bmp", trace);
    Peer pc(port);
    Bytes got =
        pc.exchange(pathRequest(LinkReadTrace, "trace\\Spectrum scanner\\1. trace.bmp"), 4096);
    ASSERT_EQ(got.size(), 4096u);
    for (int block = 1; block < 9; ++block) {
        const Bytes next = pc.exchange(request(LinkContinue), 4096);
        ASSERT_EQ(next.size(), 4096u) << block;
        got.insert(got.end(), next.begin(), next.end());
    }
    const Bytes last = pc.exchange(request(LinkContinue), 1654);
    ASSERT_EQ(last.size(), 1654u);
    got.insert(got.end(), last.begin(), last.end());
    EXPECT_EQ(got, trace);
    pc.send(request(LinkContinue));
    EXPECT_TRUE(pc.nothingBeforeHello());
    EXPECT_EQ(device.link.transferOpen, 0);  // closed after the last block
}

TEST_F(LinkCommandsTest, TraceReadOfAShortFileSendsZerosPastItsEndAndAMissingFileNothing) {
    const Bytes shortFile = pattern(5000, 3);
    writeFile("trace/short.bmp", shortFile);
    Peer pc(port);
    EXPECT_EQ(pc.exchange(pathRequest(LinkReadTrace, "trace/short.bmp"), 4096),
              part(shortFile, 0, 4096));
    // 5000 - 4096 leaves 904 bytes for the second block, filled up with zeros to 4096. The third
    // is zeros throughout, because the transfer follows the fixed size of a trace and not the
    // length of the file.
    Bytes expected = part(shortFile, 4096, 904);
    expected.resize(4096, 0);
    EXPECT_EQ(pc.exchange(request(LinkContinue), 4096), expected);
    EXPECT_EQ(pc.exchange(request(LinkContinue), 4096), Bytes(4096, 0));

    // The short trace is still open here, with three of its ten blocks sent. The failed request
    // must end it too, or the continue after it would fetch a fourth block.
    pc.send(pathRequest(LinkReadTrace, "trace/missing.bmp"));
    pc.send(request(LinkContinue));
    EXPECT_TRUE(pc.nothingBeforeHello());
}

TEST_F(LinkCommandsTest, TwoBlockWriteAnswersEachSumAndReplacesTheFileAtTheLastBlock) {
    writeFile("serv/list_targets", {9, 9, 9});
    const Bytes data = pattern(1000, 11);
    Peer pc(port);
    // A write request is answered with the command code and the byte sum of its payload, here the
    // path, so the sender can check what arrived.
    EXPECT_EQ(pc.exchange(pathRequest(LinkWriteFile, "serv/list_targets"), 4),
              sumReply(167, pathBytes("serv/list_targets")));
    EXPECT_EQ(readFile("serv/list_targets"), (Bytes{9, 9, 9}));  // whole, not truncated
    // The 1 marks the last block. Until it arrives the data is kept in a temporary file in the
    // same folder, and the old file stays readable.
    EXPECT_EQ(pc.exchange(request(LinkContinue, data, 1), 4), sumReply(163, data));
    EXPECT_EQ(readFile("serv/list_targets"), data);
    EXPECT_EQ(device.link.transferOpen, 0);
    // The folder holds no temporary file afterwards.
    EXPECT_EQ(std::distance(fs::directory_iterator("serv"), fs::directory_iterator{}), 1);
    // A further block finds no open file: no reply.
    pc.send(request(LinkContinue, data, 1));
    EXPECT_TRUE(pc.nothingBeforeHello());
}

TEST_F(LinkCommandsTest, WriteTakesPayloadsUpTo65535BytesAndAWriteEndingAtOnceLeavesAnEmptyFile) {
    // 65535 is the most that the two length bytes of a request can express, so this is the largest
    // block there can be.
    const Bytes big = pattern(65535, 5);
    const Bytes small = pattern(10, 6);
    fs::create_directories("trace");
    Peer pc(port);
    EXPECT_EQ(pc.exchange(pathRequest(LinkWriteFile, "trace/big.bin"), 4),
              sumReply(167, pathBytes("trace/big.bin")));
    EXPECT_EQ(pc.exchange(request(LinkContinue, big, 0), 4), sumReply(163, big));
    EXPECT_EQ(pc.exchange(request(LinkContinue, small, 1), 4), sumReply(163, small));
    Bytes whole = big;
    whole.insert(whole.end(), small.begin(), small.end());
    EXPECT_EQ(readFile("trace/big.bin"), whole);

    // The mark for the last block already stands in the opening request, so no data block follows
    // and the file is created empty.
    EXPECT_EQ(pc.exchange(pathRequest(LinkWriteFile, "trace/empty.bin", 1), 4),
              sumReply(167, pathBytes("trace/empty.bin")));
    EXPECT_TRUE(fs::exists("trace/empty.bin"));
    EXPECT_EQ(fs::file_size("trace/empty.bin"), 0u);
    // Files that cannot be created: in a folder that does not exist, or no name at all.
    pc.send(pathRequest(LinkWriteFile, "nowhere/x.bin"));
    pc.send(pathRequest(LinkWriteFile, ""));
    pc.send(pathRequest(LinkWriteFile, "trace/"));
    // Nor a name of the instrument's own temporary files: power-on would delete it again.
    pc.send(pathRequest(LinkWriteFile, "trace/big.bin.tmp-argets", 1));
    EXPECT_TRUE(pc.nothingBeforeHello());
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator{}), 1);
    EXPECT_FALSE(fs::exists("trace/big.bin.tmp-argets"));
}

TEST_F(LinkCommandsTest, WriteKeepsTheFilesPermissionsAndTakesTheLongestNames) {
    const Bytes data = pattern(300, 3);
    writeFile("serv/list_targets", {9});
    // The write puts a new file in place of the old one, so the permissions have to be carried
    // over. chmod() sets 0664 whatever the umask, to which a newly created file is subject.
    ASSERT_EQ(chmod("serv/list_targets", 0664), 0);
    // Linux file systems commonly allow names of 255 bytes. This one has 250, and a suffix such as
    // .tmp-argets, 11 characters, would make it 261, so the temporary name cannot simply be the
    // full name with a suffix.
    const std::string longName = "serv/" + std::string(250, 'L');
    Peer pc(port);
    for (const std::string& path : {std::string("serv/list_targets"), longName}) {
        SCOPED_TRACE(path.size());
        EXPECT_EQ(pc.exchange(pathRequest(LinkWriteFile, path), 4), sumReply(167, pathBytes(path)));
        EXPECT_EQ(pc.exchange(request(LinkContinue, data, 1), 4), sumReply(163, data));
        EXPECT_EQ(readFile(path), data);
    }
    struct stat info;
    ASSERT_EQ(stat("serv/list_targets", &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0664u);
    EXPECT_EQ(std::distance(fs::directory_iterator("serv"), fs::directory_iterator{}), 2);
}

TEST_F(LinkCommandsTest, AWriteEndedByAnotherCommandOrAKeyLeavesNoTemporaryFile) {
    writeFile("map/old.inf", {1, 2});
    hostKey(KeyPower);  // on, so that keys count
    onTimer(4);
    Peer pc(port);
    const Bytes block = pattern(100, 9);
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "a key" : "a small-file read");
        ASSERT_EQ(pc.exchange(pathRequest(LinkWriteFile, "map/old.inf"), 4).size(), 4u);
        ASSERT_EQ(pc.exchange(request(LinkContinue, block, 0), 4), sumReply(163, block));
        // The second entry is the temporary file with the first block, which shows that there is
        // something to clean up.
        ASSERT_EQ(std::distance(fs::directory_iterator("map"), fs::directory_iterator{}), 2);
        if (byKey) {
            hostKey(KeyDown);  // the state becomes the key's: the write cannot go on
            EXPECT_TRUE(pc.nothingBeforeHello());
        } else {
            // The read is served from the old file: the unfinished write does not show, and this
            // request also ends it.
            ASSERT_EQ(pc.exchange(pathRequest(LinkReadSmallFile, "map/old.inf"), 4),
                      (Bytes{0, 2, 1, 2}));
        }
        EXPECT_EQ(device.link.transferOpen, 0);
        EXPECT_EQ(readFile("map/old.inf"), (Bytes{1, 2}));
        EXPECT_EQ(std::distance(fs::directory_iterator("map"), fs::directory_iterator{}), 1);
        // A block now finds no write to go on with.
        pc.send(request(LinkContinue, block, 1));
        EXPECT_TRUE(pc.nothingBeforeHello());
        EXPECT_EQ(readFile("map/old.inf"), (Bytes{1, 2}));
    }
}

TEST_F(LinkCommandsTest, SmallFileReadSendsSizeAndBytesUpTo4094) {
    const Bytes content = pattern(4094, 8);
    writeFile("serv/list_servers", content);
    writeFile("serv/too_big", pattern(4095, 9));
    writeFile("serv/empty", {});
    Peer pc(port);
    // 0x0FFE is 4094, high byte first; with these two bytes the whole reply comes to 4096.
    Bytes expected = {0x0F, 0xFE};
    expected.insert(expected.end(), content.begin(), content.end());
    EXPECT_EQ(pc.exchange(pathRequest(LinkReadSmallFile, "serv/list_servers"), 4096), expected);
    EXPECT_EQ(pc.exchange(pathRequest(LinkReadSmallFile, "serv/empty"), 2), (Bytes{0, 0}));
    // A missing file and a folder give the same reply as an empty file, so a client that needs the
    // difference has to look at a listing. A file that is too big gets no reply at all.
    EXPECT_EQ(pc.exchange(pathRequest(LinkReadSmallFile, "serv/missing"), 2), (Bytes{0, 0}));
    EXPECT_EQ(pc.exchange(pathRequest(LinkReadSmallFile, "serv"), 2), (Bytes{0, 0}));
    pc.send(pathRequest(LinkReadSmallFile, "serv/too_big"));
    EXPECT_TRUE(pc.nothingBeforeHello());
}

TEST_F(LinkCommandsTest, DeleteAndMakeDirectoryReplyTheSameWhetherOrNotTheyWorked) {
    writeFile("trace/old.bmp", {1, 2});
    Peer pc(port);
    const Bytes removed = pc.exchange(pathRequest(LinkDeleteFile, "trace/old.bmp"), 4);
    // 14 is the payload length, not a byte sum as for a write: trace/old.bmp has 13 characters and
    // a terminating zero. In the same way trace gives 6 below.
    EXPECT_EQ(removed, (Bytes{165, 0, 0, 14}));
    EXPECT_FALSE(fs::exists("trace/old.bmp"));
    EXPECT_EQ(pc.exchange(pathRequest(LinkDeleteFile, "trace/old.bmp"), 4), removed);
    // Only files are deleted.
    EXPECT_EQ(pc.exchange(pathRequest(LinkDeleteFile, "trace"), 4), (Bytes{165, 0, 0, 6}));
    EXPECT_TRUE(fs::is_directory("trace"));

    // Unlike a delete, this command answers with the byte sum of the path, the same value for the
    // first attempt and the repeat.
    const Bytes made = sumReply(166, pathBytes("trace/new"));
    EXPECT_EQ(pc.exchange(pathRequest(LinkMakeDirectory, "trace/new"), 4), made);
    EXPECT_TRUE(fs::is_directory("trace/new"));
    EXPECT_EQ(pc.exchange(pathRequest(LinkMakeDirectory, "trace/new"), 4), made);
    EXPECT_EQ(pc.exchange(pathRequest(LinkMakeDirectory, "no/such/parent"), 4),
              sumReply(166, pathBytes("no/such/parent")));
}

TEST_F(LinkCommandsTest, ReloadRereadsTheFilesRedrawsAndRepeatsThePreviousReply) {
    fs::create_directories("serv");
    // Saves the present settings, so that the reload has a file from which to undo the change made
    // to volume in memory.
    ASSERT_EQ(writeSettings(), 1);
    hostKey(KeyPower);
    onTimer(4);  // the mode menu
    Peer pc(port);
    // Before any reply since power-on, the repeat is empty.
    pc.send(request(LinkReload));
    EXPECT_TRUE(pc.nothingBeforeHello());

    writeFile("trace/x", {1});
    const Bytes deleted = pc.exchange(pathRequest(LinkDeleteFile, "trace/x"), 4);
    device.settings.volume = 77;  // the file says otherwise
    device.display.framebuffer[1000] = 0x123456;
    const int presents = shell.presentCount;
    EXPECT_EQ(pc.exchange(request(LinkReload), 4), deleted);
    EXPECT_NE(device.settings.volume, 77);
    EXPECT_NE(device.display.framebuffer[1000], 0x123456u);  // the mode menu drawn again
    EXPECT_GT(shell.presentCount, presents);
    EXPECT_EQ(device.linkState, 170);
    // Hello does not touch the reply that reload repeats.
    EXPECT_EQ(pc.exchange(request(LinkHello), 4), (Bytes{160, 0, 0, 2}));
    EXPECT_EQ(pc.exchange(request(LinkReload), 4), deleted);
    pc.send(request(LinkGoodbye));
    EXPECT_TRUE(pc.take(1, 200).empty());  // served: the connection ends
    EXPECT_EQ(device.linkState, 0);

    // After a power cycle there is no previous reply to repeat.
    hostKey(KeyPower);
    hostKey(KeyF1);
    hostKey(KeyPower);
    Peer next(port);
    next.send(request(LinkReload));
    EXPECT_TRUE(next.nothingBeforeHello());
}

// The reload checks nothing else, but the clock offset is held as at power-on.
TEST_F(LinkCommandsTest, ReloadHoldsTheClockOffsetWithinADay) {
    fs::create_directories("serv");
    // The value goes into the file as 48, since the limit of 23 applies when the settings are
    // read, not when they are written.
    device.settings.clockOffsetHours = 48;
    ASSERT_EQ(writeSettings(), 1);
    hostKey(KeyPower);
    EXPECT_EQ(device.settings.clockOffsetHours, 23) << "at power-on";
    device.settings.clockOffsetHours = -40;
    ASSERT_EQ(writeSettings(), 1);
    // With 0 in memory and -40 in the file, -23 can come only from the reload having read the file
    // and limited the value.
    device.settings.clockOffsetHours = 0;
    Peer pc(port);
    pc.send(request(LinkReload));
    EXPECT_TRUE(pc.nothingBeforeHello());
    EXPECT_EQ(device.settings.clockOffsetHours, -23) << "at the reload";
}

TEST_F(LinkCommandsTest, ReloadWhileSwitchedOffKeepsTheScreenDark) {
    Peer pc(port);
    device.display.framebuffer[1000] = 0;
    pc.send(request(LinkReload));
    EXPECT_TRUE(pc.nothingBeforeHello());
    EXPECT_EQ(device.display.framebuffer[1000], 0u);
}

// The float32 of a measurement reply, little-endian.
float levelOf(const Bytes& reply) {
    uint32_t bits = 0;
    // Goes from the last byte to the first, so byte 3 ends up on top; at() throws if the reply is
    // short. The bytes 0, 0, 180, 194 become 0xC2B40000: sign set, exponent 133 - 127 = 6 and
    // significand 1.40625, hence -1.40625 * 64 = -90.
    for (int i = 3; i >= 0; --i) bits = bits << 8 | reply.at(static_cast<size_t>(i));
    float level = 0;
    std::memcpy(&level, &bits, sizeof level);
    return level;
}

TEST_F(LinkCommandsTest, MeasurementOfAChannelWithoutSignalIsMinus90) {
    hostKey(KeyPower);
    Peer pc(port);
    EXPECT_EQ(pc.exchange(request(LinkMeasureChannel, {5}), 4), (Bytes{0, 0, 180, 194}));
    EXPECT_EQ(device.scanner.scanMarker, 5);
    EXPECT_EQ(device.scanner.level[5], -90.0f);
    EXPECT_EQ(device.linkState, 160);  // like hello, not a served command
}

TEST_F(LinkCommandsTest, ScannerStateCalibratesAndMeasurementAddsTheReferenceLevel) {
    hostKey(KeyPower);  // an empty store: no channel plan, so the receiver writes no channel
    Peer pc(port);
    pc.send(request(LinkScannerState));
    EXPECT_TRUE(pc.nothingBeforeHello());
    EXPECT_EQ(device.OperationMode, 2);
    EXPECT_EQ(device.ModeScreen, 0);
    // 268435456 is 2^28, and 10 * log10 of it is about 84.29. The offset of about -80.29 therefore
    // makes a detector value of 2^28 read 4 dBmV.
    const double offset = 4.0 - 10.0 * std::log10(268435456.0);
    EXPECT_DOUBLE_EQ(device.scanner.levelOffsetDb, offset);

    pc.send(request(LinkSetReferenceLevel, {2}));
    EXPECT_TRUE(pc.nothingBeforeHello());
    EXPECT_EQ(device.settings.scanRefLevel, 2);
    EXPECT_EQ(device.linkState, 173);
    // Full scale reads 4 dBmV, plus channel 5's correction of 1.385 dB, plus 20 dB.
    device.detector.trace1[5] = 268435456;
    // In numbers: 4 + 1.385 + 20 = 25.385. A step of the reference level is worth 10 dB, so index
    // 2 adds 20.
    const float strong = levelOf(pc.exchange(request(LinkMeasureChannel, {5}), 4));
    EXPECT_FLOAT_EQ(strong,
                    static_cast<float>(10.0 * std::log10(268435456.0) + offset + 1.385 + 20));
    EXPECT_EQ(device.scanner.level[5], strong);
    // A weak one, below -40 dBmV, gets no correction.
    device.detector.trace1[5] = 1;
    // log10(1) is 0, which leaves the offset plus 20, about -60.29. The same detector value reads
    // about -50.29 further down, at +30 dB.
    EXPECT_FLOAT_EQ(levelOf(pc.exchange(request(LinkMeasureChannel, {5}), 4)),
                    static_cast<float>(offset + 20));
    // There are four reference levels: a higher index is held at the highest, +30 dB.
    pc.send(request(LinkSetReferenceLevel, {9}));
    EXPECT_TRUE(pc.nothingBeforeHello());
    EXPECT_EQ(device.settings.scanRefLevel, 3);
    EXPECT_FLOAT_EQ(levelOf(pc.exchange(request(LinkMeasureChannel, {5}), 4)),
                    static_cast<float>(offset + 30));
}

TEST_F(LinkCommandsTest, UnknownCommandsAndGarbageEndTheRequestAfterItsHeader) {
    Peer pc(port);
    // 168 is not a command; its length bytes announce 4 bytes that arrive as a request.
    pc.send({168, 0, 0, 4, 160, 0, 0, 0});
    EXPECT_EQ(pc.take(4), (Bytes{160, 0, 0, 2}));
    // Bytes below 160 never start a request.
    Bytes garbage = pattern(4000, 1);
    // A remainder of 160 lies between 0 and 159, so none of these bytes is a command code. The
    // 4000 bytes and the 12 sent after them make 1003 whole headers of four, which leaves the next
    // hello on a header boundary.
    for (uint8_t& b : garbage) b = static_cast<uint8_t>(b % 160);
    pc.send(garbage);
    pc.send({0, 1, 2, 3, 174, 9, 9, 9, 255, 255, 255, 255});
    EXPECT_TRUE(pc.nothingBeforeHello());
    EXPECT_EQ(device.linkState, 160);
}

TEST_F(LinkCommandsTest, ContinueWithoutATransferCommandDoesNothing) {
    Peer pc(port);
    pc.send(request(LinkContinue, {1, 2, 3}, 1));
    EXPECT_TRUE(pc.nothingBeforeHello());
    // A served command without a transfer in between ends the listing's continuation.
    for (int i = 0; i < 130; ++i) writeFile("trace/f" + std::to_string(i), {});
    // 130 files are three more than a reply holds, so the listing is unfinished here, and a
    // continue sent at this point would bring the rest.
    ASSERT_EQ(pc.exchange(pathRequest(LinkListDirectory, "trace/"), 4069).size(), 4069u);
    ASSERT_EQ(pc.exchange(pathRequest(LinkMakeDirectory, "trace/d"), 4).size(), 4u);
    pc.send(request(LinkContinue));
    EXPECT_TRUE(pc.nothingBeforeHello());
}

TEST_F(LinkCommandsTest, RequestsSentTogetherAreAnsweredInOrder) {
    writeFile("serv/a", {1, 2, 3});
    Peer pc(port);
    // The requests go out as one run of bytes, so several can arrive in a single read. The link
    // must keep what follows a finished request.
    Bytes burst;
    for (int i = 0; i < 100; ++i) {
        // Odd numbers are hellos with 4 reply bytes. Even ones are reads with 5, a two-byte size
        // of 3 and the bytes 1, 2, 3, so the total is 200 + 250 = 450.
        const Bytes r = i % 2 ? request(LinkHello) : pathRequest(LinkReadSmallFile, "serv/a");
        burst.insert(burst.end(), r.begin(), r.end());
    }
    const Bytes got = pc.exchange(burst, 50 * 4 + 50 * 5);
    ASSERT_EQ(got.size(), 450u);
    // The two kinds of reply differ in length and content, so a lost, doubled or swapped one shows
    // up at its index i.
    for (size_t at = 0, i = 0; i < 100; ++i) {
        const Bytes expected = i % 2 ? Bytes{160, 0, 0, 2} : Bytes{0, 3, 1, 2, 3};
        EXPECT_EQ(part(got, at, expected.size()), expected) << i;
        at += expected.size();
    }
}

}  // namespace
