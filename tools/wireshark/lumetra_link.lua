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
-- write, and the request waiting for its reply. The instrument sends nothing for a request
-- it refuses, so a request followed by another before any reply byte came is taken as
-- refused. Requests and replies are put together across TCP segments.

local link = Proto("lumetra_link", "Lumetra PC link")

local DEFAULT_PORT = 23130
local HEADER_SIZE = 4
local BLOCK_SIZE = 4096
local TRACE_SIZE = 38518
local SLOT_SIZE = 32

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
    unexpected_reply = ProtoExpert.new("lumetra_link.unexpected_reply",
        "Bytes from the instrument with no request waiting for them", expert.group.SEQUENCE,
        expert.severity.WARN),
    stale_byte = ProtoExpert.new("lumetra_link.stale_byte",
        "No payload: the instrument takes the byte an earlier request left",
        expert.group.PROTOCOL, expert.severity.NOTE),
}
link.experts = e

link.prefs.port = Pref.uint("TCP port", DEFAULT_PORT, "The TCP port the instrument listens on")

local tcp_stream = Field.new("tcp.stream")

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
    }
end

local function stream_of(pinfo)
    local field = tcp_stream()
    local key = field and tostring(field.value) or
        (tostring(pinfo.src) .. ":" .. pinfo.src_port .. "-" .. tostring(pinfo.dst) .. ":" ..
            pinfo.dst_port)
    if not streams[key] then streams[key] = new_stream() end
    return streams[key]
end

local function instrument_key(pinfo, to_instrument)
    if to_instrument then return tostring(pinfo.dst) .. ":" .. pinfo.dst_port end
    return tostring(pinfo.src) .. ":" .. pinfo.src_port
end

-- Requests the instrument may answer with nothing: a file it cannot open or create, a small
-- file too large, a block it cannot write.
local function may_be_refused(q)
    return q.command == READ_TRACE or q.command == READ_SMALL or q.command == WRITE or
        (q.command == CONTINUE and q.continues == WRITE)
end

-- The first byte of the reply, for the requests whose reply begins with their command.
local function marker(q)
    if q.command == WRITE then return WRITE end
    if q.command == CONTINUE and q.continues == WRITE then return CONTINUE end
    return nil
end

-- What reply a request gets, worked out once every request before it is settled (the
-- transfer state is then exact): { kind = "fixed", length = n } | "listing" | "slots" |
-- "small" | "unknown"; nil and the reason when it gets none.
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
        if last then return { kind = "fixed", length = last.length, repeats = last.frame } end
        return { kind = "unknown" }
    elseif c == CONTINUE then
        if q.continues == LIST then return { kind = "slots" } end
        if q.continues == READ_TRACE then
            if s.trace_total then
                return { kind = "fixed", length = math.min(BLOCK_SIZE, TRACE_SIZE - s.trace_total),
                    offset = s.trace_total }
            end
            if s.trace_done then return nil, "the trace was sent whole: an empty reply" end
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

-- A request settled without a reply: the instrument gave up on its transfer.
local function settle_refused(s, q)
    q.unanswered = true
    if q.command == READ_TRACE then
        s.trace_total = nil
        s.trace_done = false
        s.write_open = false
    elseif q.command == WRITE or (q.command == CONTINUE and q.continues == WRITE) then
        s.write_open = false
        if q.command == WRITE then s.trace_total = nil end
    end
end

-- A request settled with its whole reply of `size` bytes: the transfers move on.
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
    if c ~= HELLO and c ~= MEASURE then
        last_replies[q.instrument] = { length = size, frame = frame }
    end
end

-- Settles the oldest requests that will get no reply, and returns the one the next reply
-- bytes belong to (nil for none), with the frames of the requests found refused. With
-- `first_byte`, reply bytes are there; otherwise `request` has just arrived from the PC:
-- a request that may be refused, without a reply begun, and sent in an earlier frame than
-- it, was given up by the PC (the instrument's refusal is silence). A request whose reply
-- begins with its command waits for the reply to tell, unless the PC says goodbye.
local function settle(s, first_byte, request)
    local refused = {}
    while #s.queue > 0 do
        local q = s.queue[1]
        if not q.expect_known then
            q.expect, q.nothing = expected_reply(s, q)
            q.expect_known = true
        end
        if q.reply_started then return q, refused end
        local drop = false
        if not q.expect then
            drop = true
        elseif first_byte then
            drop = may_be_refused(q) and marker(q) ~= nil and first_byte ~= marker(q)
        else
            drop = may_be_refused(q) and q.frame < request.frame and
                (marker(q) == nil or request.command == GOODBYE)
        end
        if not drop then return q, refused end
        table.remove(s.queue, 1)
        if q.expect then
            settle_refused(s, q)
            refused[#refused + 1] = q.frame
        end
    end
    return nil, refused
end

-- First pass over a whole request: what it is, and what the connection becomes.
local function analyse_request(tvb, pinfo, offset, size, s)
    local command = tvb(offset, 1):uint()
    local r = {
        command = command,
        more_flag = tvb(offset + 1, 1):uint(),
        frame = pinfo.number,
        continues = s.link_state,
        payload_sum = byte_sum(tvb, offset + HEADER_SIZE, size - HEADER_SIZE),
        payload_length = size - HEADER_SIZE,
        instrument = instrument_key(pinfo, true),
    }
    local _, refused = settle(s, nil, r)
    r.after_unanswered = refused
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
    if command == GOODBYE or command == SCANNER or command == REF_LEVEL then return r end
    s.queue[#s.queue + 1] = r
    -- With nothing before it, what the request gets is known now.
    if #s.queue == 1 then
        r.expect, r.nothing = expected_reply(s, r)
        r.expect_known = true
        if not r.expect then table.remove(s.queue, 1) end
    end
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

-- How long the reply to `request` is, from the bytes at hand: the length, or nil and the
-- bytes still needed to tell.
local function reply_length(tvb, offset, request)
    local available = tvb:len() - offset
    local expect = request.expect
    if expect.kind == "fixed" then return expect.length end
    if expect.kind == "unknown" then return available end
    local head = (expect.kind == "listing") and 5 or 2
    if available < head then return nil, head - available end
    if expect.kind == "listing" then return head + tvb(offset + 3, 2):uint() end
    return head + tvb(offset, 2):uint()
end

local function add_path(tree, tvb, offset, length)
    if length <= 0 then
        tree:add_proto_expert_info(e.no_zero)
        return ""
    end
    local range = tvb(offset, length)
    local text = range:stringz()
    if #text >= length then
        tree:add(f.path, range, range:string()):add_proto_expert_info(e.no_zero)
        return range:string()
    end
    tree:add(f.path, tvb(offset, #text + 1), text)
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
local function add_refused(tree, frames)
    for _, frame in ipairs(frames or {}) do
        tree:add_proto_expert_info(e.no_reply, string.format(
            "The request in frame %d got no reply: the instrument refused it", frame))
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
        t:add_proto_expert_info(e.no_reply, "No reply came: the instrument refused it")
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
        if r.expect_known and not r.expect then
            t:add_proto_expert_info(e.nothing_expected, "Nothing to continue: " .. r.nothing)
        end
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
local function analyse(tvb, pinfo, offset, to_instrument, s)
    local available = tvb:len() - offset
    if to_instrument then
        local size, more = request_size(tvb, offset)
        if not size or size > available then return { more = more or size - available } end
        return { size = size, request = analyse_request(tvb, pinfo, offset, size, s) }
    end
    local request, refused = settle(s, tvb(offset, 1):uint(), nil)
    if not request then return { size = available, refused = refused } end
    request.reply_started = true
    local size, more = reply_length(tvb, offset, request)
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
    local s = stream_of(pinfo)
    local offset = 0
    local infos = {}
    while offset < tvb:len() do
        local key = string.format("%d:%d:%d", pinfo.number, tvb:len(), offset)
        local seen = found[key]
        if not seen then
            if pinfo.visited then break end
            seen = analyse(tvb, pinfo, offset, to_instrument, s)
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

function link.prefs_changed()
    if registered_port ~= link.prefs.port then register_port() end
end

function link.init()
    streams = {}
    last_replies = {}
    found = {}
end

register_port()
