-- Wireshark dissector for Lumetra's PC link: the TCP service (port 23130) through which a
-- PC tool lists, reads, writes and deletes the instrument's files, makes it reload them and
-- takes single channel measurements.
--
-- Install: copy this file into Wireshark's personal Lua plugins folder
-- (~/.local/lib/wireshark/plugins/), or load it for one run:
--     tshark -X lua_script:lumetra_link.lua -r capture.pcapng
-- The instrument on another port: Preferences > Protocols > LUMETRA_LINK > TCP port (tshark:
-- -o lumetra_link.port:PORT), or Decode As... on the connection.
--
-- A request is a 4-byte header (command, moreFlag, big-endian payload length) and its
-- payload. A reply has no header: its layout and length follow from the request it answers
-- and, for 163, from the transfer it continues. The dissector therefore follows each
-- connection as the instrument does: the last command served, the open trace read or file
-- write, the requests waiting for their replies, and the reply the instrument built last,
-- which a reload repeats (an empty one sends nothing). The instrument sends nothing for a
-- request it refuses, so a request that may be refused counts as refused when the PC sent
-- its next request in a later segment before any reply byte came (a write's reply, which
-- begins with its command, must then also carry the write's own sum), or when the bytes
-- that come cannot be its reply: a small-file size above 4094, a write's reply without its
-- command byte, or, after requests sent in one segment, just the whole reply of the next.
-- Requests and replies are put together across TCP segments.

local link = Proto("lumetra_link", "Lumetra PC link")

local DEFAULT_PORT = 23130
local HEADER_SIZE = 4
local BLOCK_SIZE = 4096
local TRACE_SIZE = 38518
local SLOT_SIZE = 32
local SLOTS = 127        -- name slots in one listing reply
local SMALL_MAX = 4094   -- the largest file a small-file read sends

local HELLO, GOODBYE, LIST, CONTINUE, READ_TRACE, DELETE, MAKE_DIR, WRITE = 160, 161, 162, 163,
    164, 165, 166, 167
local READ_SMALL, RELOAD, SCANNER, MEASURE, REF_LEVEL = 169, 170, 171, 172, 173

local command_names = {
    [HELLO] = "hello",
    [GOODBYE] = "goodbye",
    [LIST] = "list directory",
    [CONTINUE] = "continue",
    [READ_TRACE] = "read trace file",
    [DELETE] = "delete file",
    [MAKE_DIR] = "make directory",
    [WRITE] = "write file",
    [READ_SMALL] = "read small file",
    [RELOAD] = "reload",
    [SCANNER] = "scanner state",
    [MEASURE] = "measure channel",
    [REF_LEVEL] = "set reference level",
}

local f = {
    type = ProtoField.string("lumetra_link.type", "Type"),
    command = ProtoField.uint8("lumetra_link.command", "Command", base.DEC, command_names),
    more_flag = ProtoField.uint8("lumetra_link.more_flag", "More flag", base.DEC,
        { [0] = "more to come", [1] = "the last block" }),
    length = ProtoField.uint16("lumetra_link.length", "Payload length", base.DEC),
    payload = ProtoField.bytes("lumetra_link.payload", "Payload"),
    path = ProtoField.string("lumetra_link.path", "Path"),
    channel = ProtoField.uint8("lumetra_link.channel", "Channel index", base.DEC),
    reference_level = ProtoField.uint8("lumetra_link.reference_level", "Reference level",
        base.DEC),
    continues = ProtoField.uint8("lumetra_link.continues", "Continues", base.DEC, command_names),
    continuation = ProtoField.uint32("lumetra_link.continuation", "Continuation", base.DEC),
    block = ProtoField.uint32("lumetra_link.block", "Block", base.DEC),
    data = ProtoField.bytes("lumetra_link.data", "Data"),
    payload_sum = ProtoField.uint24("lumetra_link.payload_sum", "Byte sum of the payload",
        base.HEX),
    reply_command = ProtoField.uint8("lumetra_link.reply_command", "Command byte", base.DEC,
        command_names),
    module = ProtoField.uint8("lumetra_link.module", "Communication module", base.DEC,
        { [2] = "GSM", [4] = "WiFi" }),
    dir_count = ProtoField.uint16("lumetra_link.dir_count", "Names in the folder", base.DEC),
    kind = ProtoField.uint8("lumetra_link.kind", "Kind", base.DEC,
        { [0] = "subfolders", [1] = "files" }),
    names_length = ProtoField.uint16("lumetra_link.names_length", "Bytes of names", base.DEC),
    name = ProtoField.string("lumetra_link.name", "Name"),
    first_name = ProtoField.uint32("lumetra_link.first_name", "First name's number", base.DEC),
    offset = ProtoField.uint32("lumetra_link.offset", "File offset", base.DEC),
    echoed_length = ProtoField.uint16("lumetra_link.echoed_length", "Request length",
        base.DEC),
    sum = ProtoField.uint24("lumetra_link.sum", "Byte sum", base.HEX),
    sum_expected = ProtoField.uint24("lumetra_link.sum.expected", "Expected byte sum", base.HEX),
    sum_status = ProtoField.uint8("lumetra_link.sum.status", "Byte sum status", base.DEC,
        { [0] = "Bad", [1] = "Good" }),
    file_size = ProtoField.uint16("lumetra_link.file_size", "File size", base.DEC),
    level = ProtoField.float("lumetra_link.level", "Level (dBmV)"),
    request_in = ProtoField.framenum("lumetra_link.request_in", "Request in", base.NONE,
        frametype.REQUEST),
    response_in = ProtoField.framenum("lumetra_link.response_in", "Reply in", base.NONE,
        frametype.RESPONSE),
    repeats = ProtoField.framenum("lumetra_link.repeats", "Repeats the reply in", base.NONE),
}
link.fields = f

local e = {
    sum_bad = ProtoExpert.new("lumetra_link.sum.bad", "Byte sum does not match",
        expert.group.CHECKSUM, expert.severity.WARN),
    length_bad = ProtoExpert.new("lumetra_link.echoed_length.bad",
        "Echoed length does not match the request", expert.group.PROTOCOL, expert.severity.WARN),
    unknown_command = ProtoExpert.new("lumetra_link.unknown_command",
        "Not a command: the instrument drops the header and reads its payload as requests",
        expert.group.MALFORMED, expert.severity.WARN),
    no_payload = ProtoExpert.new("lumetra_link.no_payload",
        "Hello and goodbye carry no payload: the bytes after the header are the next request",
        expert.group.PROTOCOL, expert.severity.NOTE),
    no_zero = ProtoExpert.new("lumetra_link.path.unterminated",
        "No zero byte ends the path: the instrument refuses it", expert.group.MALFORMED,
        expert.severity.WARN),
    no_reply = ProtoExpert.new("lumetra_link.no_reply",
        "The request before got no reply: the instrument refused it", expert.group.SEQUENCE,
        expert.severity.NOTE),
    nothing_expected = ProtoExpert.new("lumetra_link.nothing_to_continue",
        "Nothing to continue: the instrument sends no reply", expert.group.SEQUENCE,
        expert.severity.NOTE),
    empty_reply = ProtoExpert.new("lumetra_link.empty_reply",
        "An empty reply: the instrument sends nothing", expert.group.SEQUENCE,
        expert.severity.NOTE),
    unexpected_reply = ProtoExpert.new("lumetra_link.unexpected_reply",
        "Bytes from the instrument with no request waiting for them", expert.group.SEQUENCE,
        expert.severity.WARN),
    stale_byte = ProtoExpert.new("lumetra_link.stale_byte",
        "No payload: the instrument takes the byte an earlier request left",
        expert.group.PROTOCOL, expert.severity.NOTE),
}
link.experts = e

link.prefs.port = Pref.uint("TCP port", DEFAULT_PORT, "The TCP port the instrument listens on")

-- What the dissector knows of each connection and instrument, built on the first pass in
-- capture order; every later pass reads what was found for its PDU.
local streams = {}
local last_replies = {}
local found = {}

local function is_command(c)
    return command_names[c] ~= nil
end

local function command_text(c)
    local name = command_names[c]
    return name and string.format("%d %s", c, name) or tostring(c)
end

local function byte_sum(tvb, offset, length)
    local sum = 0
    if length <= 0 then return 0 end
    local raw = tvb:raw(offset, length)
    for i = 1, length, 256 do
        local bytes = { string.byte(raw, i, math.min(i + 255, length)) }
        for _, b in ipairs(bytes) do sum = sum + b end
    end
    return sum % 0x1000000
end

local function new_stream()
    return {
        link_state = HELLO,   -- the last command served, as the instrument keeps it
        continuation = 0,     -- 163s since that command
        trace_total = nil,    -- bytes of the open trace read sent so far, nil when none is open
        trace_done = false,   -- the last trace read was sent whole
        write_open = false,   -- a file write is open
        queue = {},           -- requests that may yet get a reply, oldest first
        ended = false,        -- the PC said goodbye: the instrument reads no more of it
    }
end

local function endpoint(address, port)
    return tostring(address) .. ":" .. port
end

-- A connection is known by its two ends, the PC's first, the same in both directions and in
-- every pass (tcp.stream is not at hand in a first pass without a tree). A PC that sends
-- again after its goodbye is on a new connection that took the same port.
local function stream_of(pinfo, to_instrument, starting)
    local pc, instrument
    if to_instrument then
        pc, instrument = endpoint(pinfo.src, pinfo.src_port), endpoint(pinfo.dst, pinfo.dst_port)
    else
        pc, instrument = endpoint(pinfo.dst, pinfo.dst_port), endpoint(pinfo.src, pinfo.src_port)
    end
    local key = pc .. "-" .. instrument
    local s = streams[key]
    if not s or (starting and s.ended) then
        s = new_stream()
        streams[key] = s
    end
    return s, instrument
end

-- Requests the instrument may answer with nothing: a file it cannot open or create, a small
-- file too large, a block it cannot write, and a reload whose repeat is empty (after a
-- power-on the capture does not show).
local function may_get_nothing(q)
    return q.command == READ_TRACE or q.command == READ_SMALL or q.command == WRITE or
        q.command == RELOAD or (q.command == CONTINUE and q.continues == WRITE)
end

-- The first byte of the reply, for the requests whose reply begins with their command.
local function marker(q)
    if q.command == WRITE then return WRITE end
    if q.command == CONTINUE and q.continues == WRITE then return CONTINUE end
    return nil
end

-- What reply a request gets, worked out once every request before it is settled (the
-- transfer state is then exact): { kind = "fixed", length = n } | "listing" | "slots" |
-- "small" | "unknown"; or nil and the reason when it gets none, with `empty` true when
-- that is an empty reply the instrument built (it becomes the reply a reload repeats).
local function expected_reply(s, q)
    local c = q.command
    if c == HELLO or c == MEASURE or c == DELETE or c == MAKE_DIR or c == WRITE then
        return { kind = "fixed", length = 4 }
    elseif c == LIST then
        return { kind = "listing" }
    elseif c == READ_TRACE then
        return { kind = "fixed", length = math.min(BLOCK_SIZE, TRACE_SIZE) }
    elseif c == READ_SMALL then
        return { kind = "small" }
    elseif c == RELOAD then
        local last = last_replies[q.instrument]
        if not last then return { kind = "unknown" } end
        if last.length == 0 then
            return nil, "the last reply built was empty: the repeat sends nothing", true
        end
        return { kind = "fixed", length = last.length, repeats = last.frame }
    elseif c == CONTINUE then
        if q.continues == LIST then return { kind = "slots" } end
        if q.continues == READ_TRACE then
            if s.trace_total then
                return { kind = "fixed", length = math.min(BLOCK_SIZE, TRACE_SIZE - s.trace_total),
                    offset = s.trace_total }
            end
            if s.trace_done then return nil, "the trace was sent whole: an empty reply", true end
            return nil, "no trace file is open: no reply"
        end
        if q.continues == WRITE then
            if s.write_open then return { kind = "fixed", length = 4 } end
            return nil, "no file is being written: no reply"
        end
        return nil, "the last command, " .. command_text(q.continues) .. ", has no transfer"
    end
    return nil, "no reply"
end

local function know_expected(s, q)
    if not q.expect_known then
        q.expect, q.nothing, q.empty = expected_reply(s, q)
        q.expect_known = true
    end
end

-- A request settled with its whole reply of `size` bytes (0: an empty one, nothing sent):
-- the transfers move on, and the reply is the one a reload repeats.
local function settle_answered(s, q, size, frame)
    local c = q.command
    q.reply_frame = frame
    if c == READ_TRACE then
        s.write_open = false
        s.trace_done = false
        s.trace_total = size
    elseif c == CONTINUE and q.continues == READ_TRACE and s.trace_total then
        s.trace_total = s.trace_total + size
    elseif c == WRITE then
        s.trace_total = nil
        s.write_open = q.more_flag ~= 1
    elseif c == CONTINUE and q.continues == WRITE and q.more_flag == 1 then
        s.write_open = false
    end
    if s.trace_total and s.trace_total >= TRACE_SIZE then
        s.trace_total = nil
        s.trace_done = true
    end
    -- The hello and the measurement reply from buffers of their own; a reload sends the
    -- reply it repeats, which stays the last one built.
    if c ~= HELLO and c ~= MEASURE and c ~= RELOAD then
        last_replies[q.instrument] = { length = size, frame = frame or q.frame }
    end
end

-- A request settled without a reply: the instrument refused it and gave up on its
-- transfer; the reply it built last stays. A reload without a reply shows that the reply
-- it repeats is empty.
local function settle_refused(s, q, refused)
    table.remove(s.queue, 1)
    q.unanswered = true
    if q.command == RELOAD then
        q.unanswered_why = "No reply came: the last reply built is empty (as after a power-on)"
        last_replies[q.instrument] = { length = 0, frame = q.frame }
    elseif q.command == READ_TRACE then
        s.trace_total = nil
        s.trace_done = false
        s.write_open = false
    elseif q.command == WRITE or (q.command == CONTINUE and q.continues == WRITE) then
        s.write_open = false
        if q.command == WRITE then s.trace_total = nil end
    end
    refused[#refused + 1] = q
end

-- Drops the requests at the head of the queue that get no reply by their nature, settling
-- an empty one as answered.
local function drop_replyless(s)
    while #s.queue > 0 do
        local q = s.queue[1]
        know_expected(s, q)
        if q.expect then return q end
        table.remove(s.queue, 1)
        if q.empty then settle_answered(s, q, 0, nil) end
    end
    return nil
end

-- How long the reply `expect` is, from the bytes at hand: the length, or nil and the
-- bytes still needed to tell.
local function length_of(tvb, offset, expect)
    local available = tvb:len() - offset
    if expect.kind == "fixed" then return expect.length end
    if expect.kind == "unknown" then return available end
    local head = (expect.kind == "listing") and 5 or 2
    if available < head then return nil, head - available end
    if expect.kind == "listing" then return head + tvb(offset + 3, 2):uint() end
    return head + tvb(offset, 2):uint()
end

-- True when the bytes at `offset` are, whole and nothing more, a reply that `r` can get:
-- its layout, and its sum or echoed length where it has one.
local function is_whole_reply(tvb, offset, s, r)
    local expect = expected_reply(s, r)
    if not expect or expect.kind == "unknown" then return false end
    local available = tvb:len() - offset
    local size = length_of(tvb, offset, expect)
    if size ~= available then return false end
    local c = r.command
    if c == HELLO then
        local module = tvb(offset + 3, 1):uint()
        return tvb(offset, 3):uint() == HELLO * 0x10000 and (module == 2 or module == 4)
    elseif marker(r) or c == MAKE_DIR then
        return tvb(offset, 1):uint() == (marker(r) or MAKE_DIR) and
            tvb(offset + 1, 3):uint() == r.payload_sum
    elseif c == DELETE then
        return tvb(offset, 2):uint() == DELETE * 0x100 and
            tvb(offset + 2, 2):uint() == r.payload_length
    elseif expect.kind == "small" then
        return size - 2 <= SMALL_MAX
    elseif expect.kind == "listing" then
        local count, kind, bytes = tvb(offset, 2):uint(), tvb(offset + 2, 1):uint(), size - 5
        return kind <= 1 and bytes % SLOT_SIZE == 0 and bytes / SLOT_SIZE <= math.min(count, SLOTS)
    end
    return true
end

-- Whether reply bytes at `offset` cannot be the reply of `q`, the oldest request waiting,
-- one that may get nothing: they do not begin as its reply must, or (for a request the PC
-- sent on without waiting, in the same segment) they are just the reply of the next one.
local function not_its_reply(tvb, offset, s, q)
    local available = tvb:len() - offset
    local m = marker(q)
    if m then
        if tvb(offset, 1):uint() ~= m then return true end
        -- The PC went on before this came: only its own sum makes it the write's reply.
        if q.overtaken and available >= 4 then
            return tvb(offset + 1, 3):uint() ~= q.payload_sum
        end
        return false
    end
    if q.expect.kind == "small" and available >= 2 and tvb(offset, 2):uint() > SMALL_MAX then
        return true
    end
    local r = s.queue[2]
    if not r or r.frame ~= q.frame then return false end
    local needed = length_of(tvb, offset, q.expect)
    if q.expect.kind ~= "unknown" and needed and available >= needed then return false end
    -- What the next request gets once this one is refused.
    local after = {}
    for k, v in pairs(s) do after[k] = v end
    if q.command == READ_TRACE then
        after.trace_total, after.trace_done, after.write_open = nil, false, false
    end
    return is_whole_reply(tvb, offset, after, r)
end

-- Settles the oldest requests that will get no reply and returns the one the reply bytes
-- at `offset` belong to (nil for none), with the requests found refused on the way.
local function settle_for_reply(tvb, offset, s)
    local refused = {}
    while true do
        local q = drop_replyless(s)
        if not q or q.reply_started or not may_get_nothing(q) then return q, refused end
        -- A request the PC went on from before any reply came got none, unless its reply
        -- begins with its command and may yet come.
        local drop = (q.overtaken and not marker(q)) or not_its_reply(tvb, offset, s, q)
        if not drop then return q, refused end
        settle_refused(s, q, refused)
    end
end

-- A request has come from the PC: the requests before it that may get nothing, sent in an
-- earlier frame and without a reply begun, were given up by the PC (the instrument's
-- refusal is silence). A write's reply begins with its command, so a write waits for the
-- bytes that come to tell, unless the PC says goodbye.
local function settle_for_request(s, request)
    local refused = {}
    for _, q in ipairs(s.queue) do
        if q.frame < request.frame and not q.reply_started then q.overtaken = true end
    end
    while true do
        local q = drop_replyless(s)
        if not q or q.reply_started or not may_get_nothing(q) or not q.overtaken then break end
        if marker(q) and request.command ~= GOODBYE then break end
        settle_refused(s, q, refused)
    end
    return refused
end

-- First pass over a whole request: what it is, and what the connection becomes.
local function analyse_request(tvb, pinfo, offset, size, s, instrument)
    local command = tvb(offset, 1):uint()
    local r = {
        command = command,
        more_flag = tvb(offset + 1, 1):uint(),
        frame = pinfo.number,
        continues = s.link_state,
        payload_sum = byte_sum(tvb, offset + HEADER_SIZE, size - HEADER_SIZE),
        payload_length = size - HEADER_SIZE,
        instrument = instrument,
    }
    r.after_unanswered = settle_for_request(s, r)
    if not is_command(command) then return r end
    if command == CONTINUE then
        s.continuation = s.continuation + 1
        r.continuation = s.continuation
        if s.link_state == READ_TRACE then r.block = s.continuation + 1 end
        if s.link_state == WRITE then r.block = s.continuation end
    elseif command ~= HELLO and command ~= MEASURE then
        s.link_state = command
        s.continuation = 0
    end
    if command == READ_TRACE then r.block = 1 end
    if command == GOODBYE then s.ended = true end
    if command == GOODBYE or command == SCANNER or command == REF_LEVEL then return r end
    s.queue[#s.queue + 1] = r
    -- With nothing before it, what the request gets is known now.
    if #s.queue == 1 then drop_replyless(s) end
    return r
end

-- First pass over a whole reply to `request`.
local function analyse_reply(pinfo, size, s, request, refused)
    local r = { request = request, frame = pinfo.number, length = size, refused = refused,
        offset = request.expect.offset }
    table.remove(s.queue, 1)
    settle_answered(s, request, size, pinfo.number)
    return r
end

-- The path up to its zero byte; a path without one is shown whole (the instrument refuses
-- it), since a string up to a zero would run past the payload.
local function add_path(tree, tvb, offset, length)
    if length <= 0 then
        tree:add_proto_expert_info(e.no_zero)
        return ""
    end
    local range = tvb(offset, length)
    local raw = range:raw()
    local zero = raw:find("\0", 1, true)
    if not zero then
        tree:add(f.path, range, raw):add_proto_expert_info(e.no_zero)
        return raw
    end
    local text = raw:sub(1, zero - 1)
    tree:add(f.path, tvb(offset, zero), text)
    return text
end

local function generated(tree, field, value)
    local item = tree:add(field, value)
    item:set_generated()
    return item
end

local function add_sum(tree, tvb, offset, expected)
    local sent = tvb(offset, 3):uint()
    tree:add(f.sum, tvb(offset, 3))
    generated(tree, f.sum_expected, expected)
    local status = generated(tree, f.sum_status, sent == expected and 1 or 0)
    if sent ~= expected then
        status:add_proto_expert_info(e.sum_bad, string.format(
            "Byte sum does not match: expected 0x%06x, received 0x%06x", expected, sent))
        return string.format(", sum 0x%06x BAD (expected 0x%06x)", sent, expected)
    end
    return string.format(", sum 0x%06x", sent)
end

local function add_slots(tree, tvb, offset, count)
    for i = 0, count - 1 do
        tree:add(f.name, tvb(offset + i * SLOT_SIZE, SLOT_SIZE),
            tvb(offset + i * SLOT_SIZE, SLOT_SIZE):stringz())
    end
end

-- The requests found to have got no reply, noted on the PDU that showed it.
local function add_refused(tree, requests)
    for _, q in ipairs(requests or {}) do
        if q.command == RELOAD then
            tree:add_proto_expert_info(e.no_reply, string.format(
                "The reload in frame %d got no reply: the last reply built is empty", q.frame))
        else
            tree:add_proto_expert_info(e.no_reply, string.format(
                "The request in frame %d got no reply: the instrument refused it", q.frame))
        end
    end
end

-- "163 continue write file, block 2": a 163 with the transfer it continues.
local function title(r)
    local text = command_text(r.command)
    if r.command ~= CONTINUE then return text end
    if r.continues ~= CONTINUE and command_names[r.continues] then
        text = text .. " " .. command_names[r.continues]
    end
    if r.block then return text .. ", block " .. r.block end
    if r.continuation then return text .. ", continuation " .. r.continuation end
    return text
end

local function show_request(tvb, pinfo, tree, offset, size, r)
    local command = r.command
    local t = tree:add(link, tvb(offset, size), "Lumetra PC link, request " .. title(r))
    generated(t, f.type, "request")
    t:add(f.command, tvb(offset, 1))
    t:add(f.more_flag, tvb(offset + 1, 1))
    t:add(f.length, tvb(offset + 2, 2))
    add_refused(t, r.after_unanswered)
    if r.reply_frame then generated(t, f.response_in, r.reply_frame) end
    if r.unanswered then
        t:add_proto_expert_info(e.no_reply,
            r.unanswered_why or "No reply came: the instrument refused it")
    end
    local info = "> " .. title(r)
    if not is_command(command) then
        t:add_proto_expert_info(e.unknown_command)
        return info
    end
    local p, n = offset + HEADER_SIZE, size - HEADER_SIZE
    if n > 0 and command ~= CONTINUE then t:add(f.payload, tvb(p, n)) end
    if command == HELLO or command == GOODBYE then
        if tvb(offset + 2, 2):uint() ~= 0 then t:add_proto_expert_info(e.no_payload) end
    elseif command == LIST or command == READ_TRACE or command == DELETE or
        command == MAKE_DIR or command == WRITE or command == READ_SMALL then
        info = info .. " " .. add_path(t, tvb, p, n)
        if command == WRITE or command == MAKE_DIR then
            generated(t, f.payload_sum, r.payload_sum)
        end
        if command == READ_TRACE then generated(t, f.block, 1) end
    elseif command == MEASURE or command == REF_LEVEL then
        local field = command == MEASURE and f.channel or f.reference_level
        if n >= 1 then
            t:add(field, tvb(p, 1))
            info = info .. " " .. tvb(p, 1):uint()
        else
            t:add_proto_expert_info(e.stale_byte)
        end
    elseif command == CONTINUE then
        generated(t, f.continues, r.continues)
        generated(t, f.continuation, r.continuation)
        if r.block then generated(t, f.block, r.block) end
        if r.continues == WRITE then
            if n > 0 then t:add(f.data, tvb(p, n)) end
            generated(t, f.payload_sum, r.payload_sum)
        elseif n > 0 then
            t:add(f.payload, tvb(p, n))
        end
        if r.expect_known and not r.expect and not r.empty then
            t:add_proto_expert_info(e.nothing_expected, "Nothing to continue: " .. r.nothing)
        end
    end
    if r.empty then
        t:add_proto_expert_info(e.empty_reply, "An empty reply, nothing is sent: " .. r.nothing)
    end
    return info
end

local function show_reply(tvb, pinfo, tree, offset, size, r)
    local q = r.request
    local c = q.command
    local served = (c == CONTINUE) and q.continues or c
    local t = tree:add(link, tvb(offset, size), "Lumetra PC link, reply to " .. title(q))
    generated(t, f.type, "reply")
    generated(t, f.command, c)
    generated(t, f.request_in, q.frame)
    add_refused(t, r.refused)
    local info = "< " .. title(q)
    if c == CONTINUE then
        generated(t, f.continues, q.continues)
        generated(t, f.continuation, q.continuation)
    end
    if size == 0 then return info end
    if c == HELLO then
        t:add(f.reply_command, tvb(offset, 1))
        t:add(f.module, tvb(offset + 3, 1))
        info = info .. ", module " .. tvb(offset + 3, 1):uint()
    elseif c == LIST or (c == CONTINUE and served == LIST) then
        local at = offset
        if c == LIST then
            t:add(f.dir_count, tvb(offset, 2))
            t:add(f.kind, tvb(offset + 2, 1))
            info = info .. string.format(", %d %s", tvb(offset, 2):uint(),
                tvb(offset + 2, 1):uint() == 1 and "files" or "subfolders")
            at = offset + 3
        end
        t:add(f.names_length, tvb(at, 2))
        local count = math.floor(tvb(at, 2):uint() / SLOT_SIZE)
        if count > 0 then
            add_slots(t, tvb, at + 2, count)
            info = info .. string.format(", %d names", count)
        end
    elseif c == READ_TRACE or (c == CONTINUE and served == READ_TRACE) then
        generated(t, f.block, q.block or 1)
        generated(t, f.offset, r.offset or 0)
        t:add(f.data, tvb(offset, size))
        info = info .. string.format(", %d bytes", size)
    elseif c == DELETE then
        t:add(f.reply_command, tvb(offset, 1))
        local echoed = t:add(f.echoed_length, tvb(offset + 2, 2))
        if tvb(offset + 2, 2):uint() ~= q.payload_length then
            echoed:add_proto_expert_info(e.length_bad, string.format(
                "Echoed length does not match: expected %d, received %d", q.payload_length,
                tvb(offset + 2, 2):uint()))
        end
    elseif c == MAKE_DIR or c == WRITE or (c == CONTINUE and served == WRITE) then
        t:add(f.reply_command, tvb(offset, 1))
        if c == CONTINUE then generated(t, f.block, q.block) end
        info = info .. add_sum(t, tvb, offset + 1, q.payload_sum)
    elseif c == READ_SMALL then
        t:add(f.file_size, tvb(offset, 2))
        if size > 2 then t:add(f.data, tvb(offset + 2, size - 2)) end
        info = info .. string.format(", %d bytes", tvb(offset, 2):uint())
    elseif c == RELOAD then
        if q.expect.repeats then generated(t, f.repeats, q.expect.repeats) end
        t:add(f.data, tvb(offset, size))
    elseif c == MEASURE then
        t:add_le(f.level, tvb(offset, 4))
        info = info .. string.format(", %.2f dBmV", tvb(offset, 4):le_float())
    end
    return info
end

local function show_stray(tvb, tree, offset, size, refused)
    local t = tree:add(link, tvb(offset, size), "Lumetra PC link, bytes with no request")
    generated(t, f.type, "reply")
    add_refused(t, refused)
    t:add(f.data, tvb(offset, size)):add_proto_expert_info(e.unexpected_reply)
    return "< ?"
end

-- The size of the request at `offset`, or nil and the bytes still needed.
local function request_size(tvb, offset)
    local available = tvb:len() - offset
    if available < HEADER_SIZE then return nil, HEADER_SIZE - available end
    local command = tvb(offset, 1):uint()
    if not is_command(command) or command == HELLO or command == GOODBYE then
        return HEADER_SIZE
    end
    return HEADER_SIZE + tvb(offset + 2, 2):uint()
end

-- First pass over the PDU at `offset`: what it is, or how many more bytes it needs.
local function analyse(tvb, pinfo, offset, to_instrument)
    local available = tvb:len() - offset
    local s, instrument = stream_of(pinfo, to_instrument, to_instrument)
    if to_instrument then
        local size, more = request_size(tvb, offset)
        if not size or size > available then return { more = more or size - available } end
        return { size = size, request = analyse_request(tvb, pinfo, offset, size, s, instrument) }
    end
    local request, refused = settle_for_reply(tvb, offset, s)
    if not request then return { size = available, refused = refused } end
    request.reply_started = true
    local size, more = length_of(tvb, offset, request.expect)
    if not size or size > available then return { more = more or size - available } end
    return { size = size, reply = analyse_reply(pinfo, size, s, request, refused) }
end

function link.dissector(tvb, pinfo, tree)
    local port = pinfo.match_uint
    local to_instrument = pinfo.dst_port == port
    if not to_instrument and pinfo.src_port ~= port then
        to_instrument = pinfo.dst_port == link.prefs.port
    end
    pinfo.cols.protocol = "LUMETRA"
    local offset = 0
    local infos = {}
    while offset < tvb:len() do
        local key = string.format("%d:%d:%d", pinfo.number, tvb:len(), offset)
        local seen = found[key]
        if not seen then
            if pinfo.visited then break end
            seen = analyse(tvb, pinfo, offset, to_instrument)
            found[key] = seen
        end
        if seen.more then
            pinfo.desegment_offset = offset
            pinfo.desegment_len = seen.more
            break
        end
        local info
        if seen.request then
            info = show_request(tvb, pinfo, tree, offset, seen.size, seen.request)
        elseif seen.reply then
            info = show_reply(tvb, pinfo, tree, offset, seen.size, seen.reply)
        else
            info = show_stray(tvb, tree, offset, seen.size, seen.refused)
        end
        infos[#infos + 1] = info
        offset = offset + seen.size
        if seen.size == 0 then break end
    end
    if #infos > 0 then pinfo.cols.info:set(table.concat(infos, "; ")) end
    return tvb:len()
end

local registered_port = nil

local function register_port()
    local tcp = DissectorTable.get("tcp.port")
    if registered_port then tcp:remove(registered_port, link) end
    registered_port = link.prefs.port
    tcp:add(registered_port, link)
end

-- Wireshark offers a segment to the dissector of its lower port first. The instrument's own
-- port, 23130, lies below every port a PC connects from; on another port, the PC's may be
-- one that a dissector of its own claims. The same port test as a heuristic, which
-- tcp.try_heuristic_first puts ahead of the ports, then keeps the connection for the link.
local function claims(tvb, pinfo, tree)
    local port = link.prefs.port
    if pinfo.src_port ~= port and pinfo.dst_port ~= port then return false end
    pinfo.conversation = link
    link.dissector(tvb, pinfo, tree)
    return true
end

function link.prefs_changed()
    if registered_port ~= link.prefs.port then register_port() end
end

function link.init()
    streams = {}
    last_replies = {}
    found = {}
end

register_port()
link:register_heuristic("tcp", claims)
