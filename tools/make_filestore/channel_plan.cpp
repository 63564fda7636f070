/*
 * Turns a text table of TV channels into the binary plan for the instrument. Each line is split
 * into words and becomes one channel or a numbered run, and both forms pass through addChannel,
 * which enforces the rules on names and order. Checks on the plan as a whole follow once the last
 * line is in. Encoding does no checks of its own and relies on a plan that was read successfully.
 */
#include "channel_plan.h"

#include "output_file.h"
#include "runtime/file_state.h"
#include "text_source.h"

namespace {

constexpr size_t kNameSize = 3;
constexpr size_t kFrequencyOffset = 3;
constexpr size_t kUnusedOffset = 7;
constexpr size_t kRecordSize = 8;
static_assert(kFrequencyOffset == kNameSize, "the frequency follows the name bytes");
static_assert(kUnusedOffset == kFrequencyOffset + 4, "one int32 frequency");
static_assert(kRecordSize == kUnusedOffset + 1, "8-byte channel records");

bool isNameCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// "E21" -> prefix "E", number 21; the number part must be all digits and not empty.
bool splitNumberedName(const std::string& name, std::string& prefix, int& number) {
    // Despite its name, `digits` is the index of the first digit, hence the length of the prefix.
    // It is 0 for "37", which has an empty prefix.
    size_t digits = 0;
    while (digits < name.size() && !(name[digits] >= '0' && name[digits] <= '9')) ++digits;
    // At most three digits keep the number at 999 or below, so the sum cannot overflow.
    if (digits == name.size() || name.size() - digits > 3) return false;
    number = 0;
    for (size_t i = digits; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return false;
        number = number * 10 + (name[i] - '0');
    }
    prefix = name.substr(0, digits);
    return true;
}

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> result;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
        // Trailing blanks leave start at the end of the text; the test keeps them from adding an
        // empty word.
        if (i > start) result.push_back(text.substr(start, i - start));
    }
    return result;
}

bool addChannel(const Source& source, int line, const std::string& name, int32_t kHz,
                ChannelPlan& plan) {
    if (name.empty() || name.size() > kNameSize) {
        return sourceError(source, line, "channel name \"" + name + "\" is not 1..3 characters");
    }
    for (char c : name) {
        if (!isNameCharacter(c)) {
            return sourceError(source, line, "channel name \"" + name + "\" is not alphanumeric");
        }
    }
    // Names are compared exactly, so "e21" and "E21" count as different channels.
    for (const PlanChannel& other : plan.channels) {
        if (other.name == name) return sourceError(source, line, "channel " + name + " twice");
    }
    // Comparing with the last channel is enough: every earlier one has passed the same test, so
    // the whole list ascends. Equal frequencies are refused too.
    if (!plan.channels.empty() && kHz <= plan.channels.back().visualKHz) {
        return sourceError(source, line,
                           "channel " + name + " is not above " + plan.channels.back().name +
                               ": the plan must ascend");
    }
    plan.channels.push_back({name, kHz});
    return true;
}

bool readTableLine(const Source& source, const SourceLine& line, ChannelPlan& plan) {
    std::vector<std::string> parts = words(line.text);
    int32_t kHz = 0;
    if (parts.size() == 2) {
        if (!parseMegahertz(parts[1], kHz) || kHz <= 0) {
            return sourceError(source, line.number, "\"" + parts[1] + "\" is not a frequency");
        }
        if (parts[0].find("..") != std::string::npos) {
            return sourceError(source, line.number, "a run of channels needs \"step MHz\"");
        }
        return addChannel(source, line.number, parts[0], kHz, plan);
    }
    int32_t stepKHz = 0;
    // Any count other than four gives npos, which ends the condition below before it reads
    // parts[2] or parts[3].
    size_t dots = parts.size() == 4 ? parts[0].find("..") : std::string::npos;
    if (dots == std::string::npos || parts[2] != "step" || !parseMegahertz(parts[1], kHz) ||
        kHz <= 0 || !parseMegahertz(parts[3], stepKHz) || stepKHz <= 0) {
        return sourceError(source, line.number,
                           "expected \"name  MHz\" or \"first..last  MHz  step MHz\"");
    }
    std::string firstPrefix;
    std::string lastPrefix;
    int first = 0;
    int last = 0;
    if (!splitNumberedName(parts[0].substr(0, dots), firstPrefix, first) ||
        !splitNumberedName(parts[0].substr(dots + 2), lastPrefix, last) ||
        firstPrefix != lastPrefix || last < first) {
        return sourceError(source, line.number,
                           "\"" + parts[0] + "\" is not a run like E21..E69 or 37..94");
    }
    // A failure midway leaves the channels added so far in the plan.
    for (int n = first; n <= last; ++n) {
        if (!addChannel(source, line.number, firstPrefix + std::to_string(n),
                        kHz + (n - first) * stepKHz, plan)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// The offsets lead from the visual carrier, 1.25 MHz above the channel's lower edge, to its
// centre: 3 - 1.25 = 1.75 MHz in a 6 MHz channel, 4 - 1.25 = 2.75 MHz in an 8 MHz one.
const PlanStandard kPlanStandards[kStandardCount] = {
    {"channels_ntsc.txt", "serv/NTSC", 1750},
    {"channels_pal_bg.txt", "serv/PAL_BG", 2750},
    {"channels_pal_dk.txt", "serv/PAL_DK", 2750},
};

// The integer division drops the part below 1 MHz: 471260 + 2750 = 474010 becomes 474000. `index`
// must be below the channel count.
int32_t loadedFrequencyKHz(const ChannelPlan& plan, size_t index) {
    return (plan.channels[index].visualKHz + plan.offsetKHz) / 1000 * 1000;
}

bool readChannelPlan(const std::string& path, int32_t offsetKHz, ChannelPlan& plan) {
    // Clearing first lets a plan be reused, but after a false return it may be empty or partly
    // filled and must not be encoded.
    plan.channels.clear();
    plan.offsetKHz = offsetKHz;
    Source source;
    if (!readSource(path, source)) return false;
    for (const SourceLine& line : source.lines) {
        if (!readTableLine(source, line, plan)) return false;
    }
    if (plan.channels.size() > static_cast<size_t>(kMaxChannels)) {
        return sourceError(source, 0,
                           std::to_string(plan.channels.size()) + " channels, at most " +
                               std::to_string(kMaxChannels) + " fit the instrument");
    }
    // The loader's band boundaries and the settings' repairs need channels on both sides
    // of 200 MHz and of 650 MHz.
    if (plan.channels.empty() || loadedFrequencyKHz(plan, 0) >= 200000 ||
        loadedFrequencyKHz(plan, plan.channels.size() - 1) < 650000) {
        return sourceError(source, 0, "the plan must start below 200 MHz and reach 650 MHz");
    }
    return true;
}

std::vector<uint8_t> encodeChannelPlan(const ChannelPlan& plan) {
    std::vector<uint8_t> out;
    appendLe32(out, static_cast<uint32_t>(plan.channels.size()));
    for (const PlanChannel& channel : plan.channels) {
        appendField(out, channel.name, kNameSize);
        // The carrier is stored without the offset, because the loader adds it; storing the centre
        // would shift each channel twice.
        appendLe32(out, static_cast<uint32_t>(channel.visualKHz));
        out.push_back(0);
    }
    return out;
}
