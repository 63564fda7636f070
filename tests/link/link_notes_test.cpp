// What the link tells its log sink: each request and reply as served, the reason a request
// got no reply (or what failed while it was served), dropped headers and how a connection
// ended, against a real TCP peer on loopback.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "link/link_log.h"
#include "link/link_poll.h"
#include "link/link_protocol.h"
#include "link_peer.h"

namespace fs = std::filesystem;

namespace {

// A note with its bytes copied, since the link's buffers move on.
struct Kept {
    LinkNoteKind kind;
    LinkCommand command;
    // For a refused LinkContinue, the command it would have carried on: after the delete below it
    // holds LinkDeleteFile.
    uint8_t continues;
    LinkRefusal refusal;
    // An errno value such as ENOENT or EEXIST, or 0 when the refusal did not come from a failed
    // system call.
    int32_t error;
    int64_t size;
    Bytes header;
    Bytes payload;
    Bytes reply;
    LinkEnd end;
    // How much of the current request had arrived when the connection ended. A PC that sends a
    // full header and two of 100 payload bytes leaves 4 here and 2 in payloadReceived.
    int32_t headerReceived;
    int32_t payloadReceived;
    uint16_t peerPort;
    uint16_t localPort;
};

// Collects the notes in arrival order, so the tests can check both what was told and its sequence.
class KeepingSink final : public LinkLogSink {
public:
    void note(const LinkNote& n) override {
        // The initializers follow the order in which Kept declares its fields, so a field added or
        // moved there must be changed here too. The three empty braces are header, payload and
        // reply, filled below when the note has them.
        Kept k{n.kind, n.command, n.continues, n.refusal, n.error, n.size, {}, {}, {}, n.end,
               n.headerReceived, n.payloadReceived, n.peerPort, n.localPort};
        // Four bytes are copied whatever headerReceived says, so a header cut short has to be
        // judged by that count.
        if (n.header) k.header.assign(n.header, n.header + 4);
        // A null pointer and a zero length both leave the copy empty; a test cannot tell them
        // apart.
        if (n.payload && n.payloadLength > 0) k.payload.assign(n.payload, n.payload + n.payloadLength);
        if (n.reply && n.replyLength > 0) k.reply.assign(n.reply, n.reply + n.replyLength);
        notes.push_back(k);
    }
    std::vector<Kept> notes;
};

class LinkNotesTest : public LinkTest {
protected:
    void SetUp() override {
        // The sink is set before the base class opens the listener; otherwise the Listening note,
        // which the first test expects at index 0, would be missed.
        setLinkLogSink(&sink);
        LinkTest::SetUp();
    }
    void TearDown() override {
        // The link must let go of the sink before this fixture, which owns it, is destroyed. Notes
        // from the base class's teardown are therefore not kept.
        setLinkLogSink(nullptr);
        LinkTest::TearDown();
    }
    // The notes of what the link served, without the connection notes.
    std::vector<Kept> served() const {
        std::vector<Kept> out;
        for (const Kept& k : sink.notes) {
            // Ended notes pass this filter, and the last test counts them.
            if (k.kind != LinkNoteKind::Listening && k.kind != LinkNoteKind::Connected) {
                out.push_back(k);
            }
        }
        return out;
    }
    void pollSome() {
        // A fixed number of rounds, for bytes that bring no reply to wait for.
        for (int i = 0; i < 20; ++i) pollLink();
    }

    KeepingSink sink;
};

TEST_F(LinkNotesTest, TheListenerThePcAndEachRequestWithItsReply) {
    Peer pc(port);
    ASSERT_EQ(pc.exchange(pathRequest(LinkMakeDirectory, "trace"), 4),
              sumReply(LinkMakeDirectory, pathBytes("trace")));
    ASSERT_EQ(sink.notes.size(), 4u);
    EXPECT_EQ(sink.notes[0].kind, LinkNoteKind::Listening);
    EXPECT_EQ(sink.notes[0].localPort, port);
    EXPECT_EQ(sink.notes[1].kind, LinkNoteKind::Connected);
    EXPECT_EQ(sink.notes[1].localPort, port);
    // The system picks the PC's port, so the test can ask no more than that it is set.
    EXPECT_NE(sink.notes[1].peerPort, 0);
    const Kept& request = sink.notes[2];
    EXPECT_EQ(request.kind, LinkNoteKind::Request);
    EXPECT_EQ(request.command, LinkMakeDirectory);
    // The last byte is the payload length: five letters and the terminating zero make 6.
    EXPECT_EQ(request.header, (Bytes{166, 0, 0, 6}));
    EXPECT_EQ(request.payload, pathBytes("trace"));
    const Kept& reply = sink.notes[3];
    EXPECT_EQ(reply.kind, LinkNoteKind::Reply);
    EXPECT_EQ(reply.reply, sumReply(LinkMakeDirectory, pathBytes("trace")));
    EXPECT_EQ(reply.payload, pathBytes("trace"));  // what the sum is checked against
    EXPECT_EQ(reply.refusal, LinkRefusal::None);
    EXPECT_EQ(reply.peerPort, sink.notes[1].peerPort);
}

// Each request that gets no reply says why; delete and make-directory reply all the same
// and say what the file system answered.
TEST_F(LinkNotesTest, EveryRefusalSaysWhy) {
    writeFile("serv/big", Bytes(5000, 1));
    writeFile("serv/small", {1});
    writeFile(".lumetra-lock", {'1', '\n'});
    fs::create_directories("trace/folder");
    // The process id keeps test programs running at the same time out of each other's folder.
    const fs::path outside =
        fs::temp_directory_path() / ("lumetra-notes-outside-" + std::to_string(getpid()));
    fs::create_directories(outside);
    fs::create_directory_symlink(outside, "trace/out");
    struct Case {
        const char* what;
        Bytes request;
        LinkNoteKind kind;
        LinkRefusal refusal;
        int32_t error;
        size_t replySize;  // of a reply sent all the same
    };
    // The order matters, because the cases share one connection and a LinkContinue is judged by
    // the command before it. After a failed trace read or write it finds NoOpenTransfer, after the
    // delete NothingToContinue. The hello sent between cases does not change that.
    const Case cases[] = {
        {"unterminated", request(LinkReadTrace, {'a', 'b'}), LinkNoteKind::Refused,
         LinkRefusal::PathUnterminated, 0, 0},
        {"absolute", pathRequest(LinkReadTrace, "/etc/passwd"), LinkNoteKind::Refused,
         LinkRefusal::PathAbsolute, 0, 0},
        {"parent", pathRequest(LinkReadTrace, "trace/../../x"), LinkNoteKind::Refused,
         LinkRefusal::PathParent, 0, 0},
        {"through a link", pathRequest(LinkReadTrace, "trace/out/x.bmp"), LinkNoteKind::Refused,
         LinkRefusal::PathOutside, 0, 0},
        {"missing trace", pathRequest(LinkReadTrace, "trace/none.bmp"), LinkNoteKind::Refused,
         LinkRefusal::CannotOpen, ENOENT, 0},
        {"folder as trace", pathRequest(LinkReadTrace, "trace/folder"), LinkNoteKind::Refused,
         LinkRefusal::NotAFile, 0, 0},
        {"no trace to continue", request(LinkContinue), LinkNoteKind::Refused,
         LinkRefusal::NoOpenTransfer, 0, 0},
        {"too large", pathRequest(LinkReadSmallFile, "serv/big"), LinkNoteKind::Refused,
         LinkRefusal::TooLarge, 0, 0},
        {"missing small file", pathRequest(LinkReadSmallFile, "serv/none"), LinkNoteKind::Reply,
         LinkRefusal::CannotOpen, ENOENT, 2},
        {"folder to write", pathRequest(LinkWriteFile, "trace/folder"), LinkNoteKind::Refused,
         LinkRefusal::NotWritable, 0, 0},
        {"no write to continue", request(LinkContinue, {1}), LinkNoteKind::Refused,
         LinkRefusal::NoOpenTransfer, 0, 0},
        {"missing file to delete", pathRequest(LinkDeleteFile, "serv/none"), LinkNoteKind::Reply,
         LinkRefusal::FileSystem, ENOENT, 4},
        {"nothing to continue", request(LinkContinue), LinkNoteKind::Refused,
         LinkRefusal::NothingToContinue, 0, 0},
        {"folder that exists", pathRequest(LinkMakeDirectory, "trace/folder"),
         LinkNoteKind::Reply, LinkRefusal::FileSystem, EEXIST, 4},
        {"the shell's lock", pathRequest(LinkWriteFile, ".lumetra-lock"), LinkNoteKind::Refused,
         LinkRefusal::PathStoreLock, 0, 0},
    };
    Peer pc(port);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sink.notes.clear();
        if (c.kind == LinkNoteKind::Reply) {
            ASSERT_EQ(pc.exchange(c.request, c.replySize).size(), c.replySize);
        } else {
            pc.send(c.request);
            // The hello's answer must be the first thing to arrive, which shows that the request
            // was handled without a reply and needs no timeout.
            ASSERT_TRUE(pc.nothingBeforeHello());
        }
        const std::vector<Kept> notes = served();
        // A lower bound, since the hello of the refused cases adds its own request and reply
        // notes.
        ASSERT_GE(notes.size(), 2u);
        EXPECT_EQ(notes[0].kind, LinkNoteKind::Request);
        EXPECT_EQ(notes[1].kind, c.kind);
        EXPECT_EQ(notes[1].refusal, c.refusal);
        EXPECT_EQ(notes[1].error, c.error);
        if (c.refusal == LinkRefusal::TooLarge) {
            EXPECT_EQ(notes[1].size, 5000);
        }
        if (c.refusal == LinkRefusal::NothingToContinue) {
            EXPECT_EQ(notes[1].continues, LinkDeleteFile);
        }
    }
    // A request that is served normally carries no refusal left from the one before.
    sink.notes.clear();
    // The reply is a two-byte length, high byte first, and then the contents: one byte of value 1.
    ASSERT_EQ(pc.exchange(pathRequest(LinkReadSmallFile, "serv/small"), 3), (Bytes{0, 1, 1}));
    EXPECT_EQ(served().at(1).refusal, LinkRefusal::None);
    fs::remove_all(outside);
}

TEST_F(LinkNotesTest, ADroppedHeaderAndAPcThatLeavesInTheMiddleOfARequest) {
    {
        Peer pc(port);
        pc.send({168, 0, 0, 0});
        ASSERT_TRUE(pc.nothingBeforeHello());
        // The header announces 100 payload bytes and two follow, so the request never completes
        // and gets no Request note.
        pc.send({LinkWriteFile, 0, 0, 100, 't', 'r'});
        // Lets the link take in the partial request before the hang-up, so that the counts below
        // are settled.
        pollSome();
        pc.hangUp();
        pollSome();
    }
    std::vector<Kept> notes = served();
    // The dropped header, the hello's request and reply, and the end.
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(notes[0].kind, LinkNoteKind::Dropped);
    EXPECT_EQ(notes[0].header, (Bytes{168, 0, 0, 0}));
    EXPECT_EQ(notes[1].command, LinkHello);
    EXPECT_EQ(notes[3].kind, LinkNoteKind::Ended);
    EXPECT_EQ(notes[3].end, LinkEnd::PcLeft);
    EXPECT_EQ(notes[3].headerReceived, 4);
    EXPECT_EQ(notes[3].payloadReceived, 2);
    EXPECT_EQ(notes[3].header, (Bytes{167, 0, 0, 100}));
    EXPECT_EQ(notes[3].payload, (Bytes{'t', 'r'}));

    sink.notes.clear();
    {
        Peer pc(port);
        // Half a header: two of its four bytes.
        pc.send({LinkHello, 0});
        pollSome();
        pc.hangUp();
        pollSome();
    }
    notes = served();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].end, LinkEnd::PcLeft);
    EXPECT_EQ(notes[0].headerReceived, 2);

    sink.notes.clear();
    {
        Peer pc(port);
        pc.send(request(LinkGoodbye));
        // The PC does not hang up here, so the end must come from the goodbye itself.
        pollSome();
    }
    notes = served();
    // The request and the end, with no Reply note between them: a goodbye is not answered.
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].command, LinkGoodbye);
    EXPECT_EQ(notes[1].end, LinkEnd::Goodbye);
}

}  // namespace
