// The PC-link log's lines: the decoded fields, each byte sum checked against the bytes it
// sums, refusals in words, lines that stay bounded whatever a PC sends, and the hex dump.
#include "host/link_log_format.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The closing zero is part of the payload and counts in its length: "serv/x" gives 7 bytes, whose
// sum is 615, or 0x000267.
Bytes pathBytes(const std::string& path) {
    Bytes b(path.begin(), path.end());
    b.push_back(0);
    return b;
}

// A note of `kind` for `command` from 127.0.0.1:40000, with the header its payload gives.
struct NoteMaker {
    // These three vectors own the bytes that the note from `get` points to. Tests change them
    // directly to build a header or reply that disagrees with the payload.
    Bytes header;
    Bytes payload;
    Bytes reply;
    // Zero is a real setting here, a request without a payload, so -1 has to stand for "not set".
    int32_t payloadLength = -1;  // the payload's size unless set
    LinkNote note{};

    // The length goes into the header high byte first, in 16 bits, so a payload may have at most
    // 65535 bytes. `payload` is filled by the initialiser list before the body reads its size;
    // `pay` has been moved from by then. `continues` starts as the command itself, and a test of a
    // continued transfer must set it to the command that opened the transfer.
    NoteMaker(LinkNoteKind kind, uint8_t command, Bytes pay, uint8_t more = 0)
        : payload(std::move(pay)) {
        header = {command, more, static_cast<uint8_t>(payload.size() >> 8),
                  static_cast<uint8_t>(payload.size())};
        note.kind = kind;
        note.peerAddress = 0x7F000001;
        note.peerPort = 40000;
        note.command = command;
        note.moreFlag = more;
        note.continues = command;
    }
    // Returns the maker itself so that a reply can be added in the middle of a table row; the row
    // then copies the maker before the temporary is gone.
    NoteMaker& answer(Bytes r) {
        reply = std::move(r);
        return *this;
    }
    // The note over this maker's bytes (a copied maker keeps its own).
    LinkNote get() const {
        // The pointers are set on a fresh copy at each call, because a pointer kept in `note`
        // would still aim at the old maker's vectors after a copy. The result is valid only while
        // this maker lives and its vectors stay unchanged. Pointers and lengths set in `note` by a
        // test are overwritten here; set the maker's own fields instead.
        LinkNote n = note;
        n.header = header.data();
        n.payload = payload.data();
        n.payloadLength =
            payloadLength >= 0 ? payloadLength : static_cast<int32_t>(payload.size());
        // No reply is given as a null pointer with length 0, whatever `data()` returns for an
        // empty vector.
        n.reply = reply.empty() ? nullptr : reply.data();
        n.replyLength = static_cast<int32_t>(reply.size());
        return n;
    }
    // `continuation` counts the continue requests of the transfer so far; 0 suits every note that
    // continues nothing.
    std::string line(int32_t continuation = 0) const {
        return describeLinkNote(get(), continuation);
    }
};

TEST(LinkLogFormatTest, RequestsAndRepliesDecoded) {
    struct Case {
        NoteMaker note;
        int32_t continuation;
        std::string line;
    };
    // The more flag of 1 marks the last block of a write, as the expected line says. The command
    // is 163 in each block, so only `continues` tells that a file is being written.
    NoteMaker writeBlock(LinkNoteKind::Request, LinkContinue, {1, 2, 3}, 1);
    writeBlock.note.continues = LinkWriteFile;
    NoteMaker writeBlockReply(LinkNoteKind::Reply, LinkContinue, {1, 2, 3}, 1);
    writeBlockReply.note.continues = LinkWriteFile;
    // The reply's last three bytes hold the sum, high byte first: 1 + 2 + 3 = 6.
    writeBlockReply.answer({163, 0, 0, 6});
    NoteMaker traceBlock(LinkNoteKind::Reply, LinkContinue, {});
    traceBlock.note.continues = LinkReadTrace;
    // The last block of a 38518-byte file: nine blocks of 4096 bytes, 36864 in all, come before it
    // and 1654 are left. The line is asked for with continuation 9 and must say block 10, whereas
    // the write above says block 3 for continuation 3.
    traceBlock.answer(Bytes(1654, 0));
    traceBlock.note.transferTotal = 38518;
    NoteMaker helloWithLength(LinkNoteKind::Request, LinkHello, {});
    // The header claims 5 bytes but the payload is empty: for this command the length is not
    // followed, and the line must say where those bytes go.
    helloWithLength.header[3] = 5;
    // A measurement without a payload takes the byte left in the receive buffer.
    NoteMaker stale(LinkNoteKind::Request, LinkMeasureChannel, {12});
    // The byte 12 stays in `payload` while both lengths say 0, so the line has to read the channel
    // from beyond the stated length.
    stale.header[3] = 0;
    stale.payloadLength = 0;
    // A reload repeats the reply built last, whichever command built it, also an empty one.
    NoteMaker reloadFresh(LinkNoteKind::Reply, LinkReload, {});
    // `reloadFresh` leaves `repeats` at zero, meaning no reply was built yet. This one names a
    // reply that was built but is empty; both send 0 bytes, and only `repeats` tells the two lines
    // apart.
    NoteMaker reloadEmpty(LinkNoteKind::Reply, LinkReload, {});
    reloadEmpty.note.repeats = LinkContinue;
    reloadEmpty.note.repeatsContinued = LinkReadTrace;
    NoteMaker reloadSmall(LinkNoteKind::Reply, LinkReload, {});
    reloadSmall.note.repeats = LinkReadSmallFile;
    reloadSmall.answer({0, 0});
    // Whole lines are compared, so any change of wording shows here. The level's bytes 0, 0, 180,
    // 194 are 0xC2B40000 read little-endian, which is -90.0 as a float32. The delete reply carries
    // a length, not a sum: "a" and its zero make 2.
    const Case cases[] = {
        {NoteMaker(LinkNoteKind::Request, LinkWriteFile, pathBytes("serv/x")), 0,
         "127.0.0.1:40000 > 167 write file: more 0, length 7, path \"serv/x\", sum 0x000267"},
        {NoteMaker(LinkNoteKind::Reply, LinkWriteFile, pathBytes("serv/x"))
             .answer({167, 0, 2, 0x67}),
         0,
         "127.0.0.1:40000 < 167 write file: 4 bytes, sum 0x000267 (matches the path's bytes)"},
        {writeBlock, 3,
         "127.0.0.1:40000 > 163 continue write file (block 3): more 1, length 3, 3 data bytes, "
         "sum 0x000006, the last block"},
        {writeBlockReply, 3,
         "127.0.0.1:40000 < 163 continue write file (block 3): 4 bytes, sum 0x000006 (matches "
         "the block); the last block: the file is complete"},
        {traceBlock, 9,
         "127.0.0.1:40000 < 163 continue read trace file (block 10): 1654 bytes, file bytes "
         "36864 to 38517 of 38518; the last block: the file is closed"},
        {helloWithLength, 0,
         "127.0.0.1:40000 > 160 hello: more 0, length 0 (it carries no payload: the 5 bytes "
         "after it are the next request)"},
        {stale, 0,
         "127.0.0.1:40000 > 172 measure channel: more 0, length 0, channel 12 (no payload: the "
         "byte an earlier request left)"},
        {NoteMaker(LinkNoteKind::Reply, LinkMeasureChannel, {3}).answer({0, 0, 180, 194}), 0,
         "127.0.0.1:40000 < 172 measure channel: 4 bytes, level -90.00 dBmV (float32, "
         "little-endian)"},
        {NoteMaker(LinkNoteKind::Reply, LinkDeleteFile, pathBytes("a")).answer({165, 0, 0, 2}),
         0, "127.0.0.1:40000 < 165 delete file: 4 bytes, length 2 (matches the request)"},
        {reloadFresh, 0,
         "127.0.0.1:40000 < 170 reload: 0 bytes: no reply built since power-on, nothing is sent"},
        {reloadEmpty, 0,
         "127.0.0.1:40000 < 170 reload: 0 bytes: the last reply built, that of 163 continue "
         "read trace file, is empty: nothing is sent"},
        {reloadSmall, 0,
         "127.0.0.1:40000 < 170 reload: 2 bytes, the last reply again: that of 169 read small "
         "file"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.note.line(c.continuation), c.line);
    }
}

// The instrument's own sums are checked too: a reply that disagrees with its payload says
// what was expected and what was sent.
TEST(LinkLogFormatTest, ASumOrLengthThatDoesNotMatchSaysBoth) {
    NoteMaker wrong(LinkNoteKind::Reply, LinkMakeDirectory, pathBytes("serv/x"));
    wrong.answer({166, 0, 0, 1});
    EXPECT_NE(wrong.line().find("sum 0x000001 DOES NOT MATCH the path's bytes: expected "
                                "0x000267, sent 0x000001"),
              std::string::npos)
        << wrong.line();
    // A whole block of the largest bytes: 4096 x 255 = 0x0ff000, and one byte more.
    NoteMaker full(LinkNoteKind::Reply, LinkContinue, Bytes(4097, 0xff));
    full.note.continues = LinkWriteFile;
    // The sum 0x0ff0ff needs all three bytes after the command, so a check that dropped the
    // highest one would fail here.
    full.answer({163, 0x0f, 0xf0, 0xff});
    EXPECT_NE(full.line().find("sum 0x0ff0ff (matches the block)"), std::string::npos)
        << full.line();
    NoteMaker echo(LinkNoteKind::Reply, LinkDeleteFile, pathBytes("serv/x"));
    // A delete is answered with the path's length, 7 for "serv/x" with its zero, so 9 must be
    // reported as a wrong length and not as a wrong sum.
    echo.answer({165, 0, 0, 9});
    EXPECT_NE(echo.line().find("length 9 DOES NOT MATCH the request's: expected 7, sent 9"),
              std::string::npos)
        << echo.line();
}

TEST(LinkLogFormatTest, RefusalsInWords) {
    NoteMaker missing(LinkNoteKind::Refused, LinkReadTrace, pathBytes("trace/x.bmp"));
    missing.note.refusal = LinkRefusal::CannotOpen;
    missing.note.error = ENOENT;
    // The system's own text for the error is taken on both sides, so the test does not depend on
    // how the platform words it.
    EXPECT_EQ(missing.line(), "127.0.0.1:40000 ! 164 read trace file: no reply, the file cannot "
                              "be opened: " + std::string(std::strerror(ENOENT)));
    NoteMaker large(LinkNoteKind::Refused, LinkReadSmallFile, pathBytes("serv/big"));
    large.note.refusal = LinkRefusal::TooLarge;
    large.note.size = 5000;
    EXPECT_EQ(large.line(), "127.0.0.1:40000 ! 169 read small file: no reply, the file has 5000 "
                            "bytes, more than the 4094 one reply holds");
    NoteMaker nothing(LinkNoteKind::Refused, LinkContinue, {});
    // A delete is over in one exchange, so a continue after it has no transfer to go on with; the
    // line names that last command to explain the refusal.
    nothing.note.continues = LinkDeleteFile;
    nothing.note.refusal = LinkRefusal::NothingToContinue;
    EXPECT_EQ(nothing.line(), "127.0.0.1:40000 ! 163 continue: no reply, nothing to continue: "
                              "the last command, 165 delete file, has no transfer");
    // A key pressed on the instrument while the PC is served becomes the link's state.
    nothing.note.continues = 23;
    // 23 is no link command, so the line must blame a key and print the bare number instead of
    // looking up a command name.
    EXPECT_EQ(nothing.line(), "127.0.0.1:40000 ! 163 continue: no reply, nothing to continue: a "
                              "key that came while the PC was served ended the transfer (link "
                              "state 23)");
    NoteMaker outside(LinkNoteKind::Reply, LinkDeleteFile, pathBytes("../x"));
    outside.answer({165, 0, 0, 5});
    // The kind is still `Reply`: the delete is answered as usual, with length 5 for "../x" and its
    // zero, and the reason is only added to the line's end.
    outside.note.refusal = LinkRefusal::PathParent;
    EXPECT_EQ(outside.line(), "127.0.0.1:40000 < 165 delete file: 4 bytes, length 5 (matches "
                              "the request); the path has a \"..\" part");
    NoteMaker cut(LinkNoteKind::Ended, LinkWriteFile, {'t', 'r'});
    // The header announces 100 bytes and two arrived, so header and payload disagree on purpose.
    cut.header[3] = 100;
    cut.note.end = LinkEnd::PcLeft;
    cut.note.headerReceived = 4;
    cut.note.payloadReceived = 2;
    cut.note.payloadExpected = 100;
    EXPECT_EQ(cut.line(), "127.0.0.1:40000 ended: the PC left after 2 of the 100 payload bytes "
                          "of 167 write file");
}

// Whatever the PC sends, no line grows past the bound: long paths, odd bytes and long
// listings are cut.
TEST(LinkLogFormatTest, LinesStayBounded) {
    // The longest payload a 16-bit length allows. Its last byte becomes the closing zero, which
    // leaves a path of 65534 bytes; that full size must be printed although the path itself is
    // cut.
    Bytes huge(65535, 'a');
    huge[100] = 0x01;
    huge.back() = 0;
    NoteMaker path(LinkNoteKind::Request, LinkWriteFile, huge);
    const std::string line = path.line();
    EXPECT_LE(line.size(), kLinkLogLineMax);
    EXPECT_NE(line.find("... (65534 bytes)"), std::string::npos) << line;

    // Paths of bytes that are all escaped are cut before an escape, never inside one: the
    // quote closes and the size follows, also with bytes after the zero and the write's sum.
    struct Escaped {
        uint8_t command;
        Bytes path;  // without its zero
        Bytes after;
        std::string tail;
    };
    Bytes accents;
    // 160 bytes of UTF-8. Each byte is escaped by itself as four characters, so uncut the path
    // would take 640.
    for (int i = 0; i < 80; ++i) accents.insert(accents.end(), {0xc3, 0xa9});
    // The two writes expect the sum after the size, the read has none. In the second row the bytes
    // after the zero belong to the payload but not to the path, so they get their own count.
    const Escaped escapes[] = {
        {LinkReadSmallFile, Bytes(60, 0x1b), {}, ""},
        {LinkWriteFile, accents, Bytes(65000, 'x'), " and 65000 bytes after its zero, sum 0x"},
        {LinkWriteFile, Bytes(300, '\\'), {}, ", sum 0x"},
    };
    for (const Escaped& e : escapes) {
        Bytes payload = e.path;
        payload.push_back(0);
        payload.insert(payload.end(), e.after.begin(), e.after.end());
        NoteMaker request(LinkNoteKind::Request, e.command, payload);
        const std::string text = request.line();
        SCOPED_TRACE(text);
        EXPECT_LE(text.size(), kLinkLogLineMax);
        const size_t open = text.find("path \"");
        const std::string size = "\"... (" + std::to_string(e.path.size()) + " bytes)";
        // The closing quote, the dots and the full size are searched for as one string, so a cut
        // that lost the quote would not be found.
        const size_t close = text.find(size);
        ASSERT_NE(open, std::string::npos);
        ASSERT_NE(close, std::string::npos);
        EXPECT_EQ(text.compare(close + size.size(), e.tail.size(), e.tail), 0);
        // Between the quotes: whole escapes only.
        const std::string inside = text.substr(open + 6, close - open - 6);
        // A backslash becomes two characters and the other bytes four, as in \x1b; a cut inside an
        // escape would leave a remainder in the next check.
        const size_t step = e.path[0] == '\\' ? 2 : 4;
        ASSERT_EQ(inside.size() % step, 0u);
        for (size_t at = 0; at < inside.size(); at += step) {
            EXPECT_EQ(inside[at], '\\');
            if (step == 4) {
                EXPECT_EQ(inside[at + 1], 'x');
            }
        }
        // A line that dropped nearly the whole path would also be bounded, so enough of it must
        // remain to be of use: 18 escapes of four characters, or 35 of two.
        EXPECT_GE(inside.size(), 70u);
    }

    // A quote inside the path is escaped too, since a bare one would look like the path's end.
    NoteMaker escaped(LinkNoteKind::Request, LinkReadSmallFile, {'a', '"', 0x01, 0xff, 0});
    EXPECT_NE(escaped.line().find("path \"a\\\"\\x01\\xff\""), std::string::npos)
        << escaped.line();

    // The last two bytes, 0x0fe0, are the size of the names that follow: 127 slots of 32 bytes,
    // 4064 in all.
    Bytes listing = {0, 127, 1, 0x0f, 0xe0};
    for (int i = 0; i < 127; ++i) {
        // Each name fills its slot, 31 characters and a zero, so the names together come to 3937
        // characters and the line has to leave some out.
        Bytes slot(32, 'n');
        slot[31] = 0;
        listing.insert(listing.end(), slot.begin(), slot.end());
    }
    NoteMaker names(LinkNoteKind::Reply, LinkListDirectory, pathBytes("serv/"));
    names.answer(listing);
    // The position is the one after this reply, so with 127 names in it the line counts from 1 to
    // 127.
    names.note.listPosition = 127;
    names.note.dirCount = 127;
    const std::string listed = names.line();
    EXPECT_LE(listed.size(), kLinkLogLineMax);
    EXPECT_NE(listed.find("names 1 to 127 of 127 in 4064 bytes: \"nnn"), std::string::npos)
        << listed;
    EXPECT_NE(listed.find("more)"), std::string::npos) << listed;
}

TEST(LinkLogFormatTest, HexDumpOfARequestAsItCrossedTheConnection) {
    NoteMaker request(LinkNoteKind::Request, LinkReadSmallFile, pathBytes("serv/list_servers"));
    // The request is 22 bytes: command 169 (a9), the flag, the length 0x0012, then 17 path
    // characters and the zero. Header and payload run on under one offset, so the second row
    // starts at 16 with the last six bytes, padded to keep the text column in place.
    const LinkNoteBytes bytes = linkNoteBytes(request.get());
    EXPECT_TRUE(bytes.toInstrument);
    std::string dump;
    appendHexDump(dump, bytes);
    EXPECT_EQ(dump,
              "            000000  a9 00 00 12 73 65 72 76  2f 6c 69 73 74 5f 73 65  "
              "|....serv/list_se|\n"
              "            000010  72 76 65 72 73 00                                 "
              "|rvers.|\n");
    NoteMaker reply(LinkNoteKind::Reply, LinkHello, {});
    reply.answer({160, 0, 0, 2});
    EXPECT_FALSE(linkNoteBytes(reply.get()).toInstrument);
    // For a reply the bytes are those sent to the PC, not the request's header and payload that
    // the note also carries.
    EXPECT_EQ(linkNoteBytes(reply.get()).firstLength, 4u);
    NoteMaker refused(LinkNoteKind::Refused, LinkReadTrace, pathBytes("x"));
    const LinkNoteBytes none = linkNoteBytes(refused.get());
    // The note still holds the request's path, but nothing was sent in answer, so there is nothing
    // to dump.
    EXPECT_EQ(none.firstLength + none.secondLength, 0u);
}

}  // namespace

namespace {

// Connections turned away and a listener that cannot listen, each in one line.
TEST(LinkLogFormatTest, RefusedConnectionsAndAListenerThatCannotListenInWords) {
    struct Case {
        LinkNoteKind kind;
        LinkRefusal refusal;
        int32_t error;
        uint16_t localPort;
        std::string line;
    };
    const std::string refused = "127.0.0.1:40000 ! connection to 127.0.0.1:23130 refused: ";
    // The owner's user number appears only where it is known, and the system's error text only
    // where a call failed. Port 0 asks for any free port, which the line has to spell out because
    // 0 is no port a PC could use.
    const Case cases[] = {
        {LinkNoteKind::ConnectionRefused, LinkRefusal::OtherUser, 0, 23130,
         refused + "its socket belongs to user 65534, another user of this computer "
                   "(--link-any-user lets every user in)"},
        {LinkNoteKind::ConnectionRefused, LinkRefusal::OwnerGone, 0, 23130,
         refused + "the PC had closed its socket before the connection was taken, so whose it "
                   "was cannot be told"},
        {LinkNoteKind::ConnectionRefused, LinkRefusal::OwnerUnknown, EACCES, 23130,
         refused + "who owns its socket cannot be found: " + std::strerror(EACCES)},
        {LinkNoteKind::NotListening, LinkRefusal::None, EADDRINUSE, 23130,
         "cannot listen on 127.0.0.1:23130: " + std::string(std::strerror(EADDRINUSE)) +
             "; no PC can connect"},
        {LinkNoteKind::NotListening, LinkRefusal::None, EADDRNOTAVAIL, 0,
         "cannot listen on 127.0.0.1:0 (any free port): " +
             std::string(std::strerror(EADDRNOTAVAIL)) + "; no PC can connect"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        LinkNote n{};
        n.kind = c.kind;
        // A listener that never opened has no peer, so its address and port stay zero and must not
        // turn up in the line.
        if (c.kind == LinkNoteKind::ConnectionRefused) {
            n.peerAddress = 0x7F000001;
            n.peerPort = 40000;
        }
        n.localAddress = 0x7F000001;
        n.localPort = c.localPort;
        n.refusal = c.refusal;
        // Set for every row, also those whose line must not mention a user, which shows that the
        // refusal and not this field decides the wording.
        n.peerUser = 65534;
        n.error = c.error;
        EXPECT_EQ(describeLinkNote(n, 0), c.line);
        EXPECT_EQ(linkNoteBytes(n).firstLength + linkNoteBytes(n).secondLength, 0u)
            << "no bytes crossed";
    }
}

}  // namespace
