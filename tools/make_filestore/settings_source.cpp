/*
 * Fills a settings record from a text source, guided by a table that gives each key its value
 * kind, element count and place in the record. readSettingsSource first turns all entries into
 * assignments, refusing unknown keys, wrong value counts and repeats, and writes nothing from the
 * source until that has succeeded. A Resolver then stores the assignments in three rounds, because
 * channels are looked up in the plan chosen by tvStandard and automatic harmonics are computed
 * from stored OFDM channels. The order of lines in the source therefore does not matter.
 */
#include "settings_source.h"

#include <cstdint>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "detector/band_frequencies.h"
#include "text_source.h"

namespace {

// Decides how a value is parsed, which type store writes and, through roundOf, when. A new kind
// needs a case in store, and a place in roundOf if it depends on other settings.
enum class Kind { U8, U16, I16, I32, F32, F64, Text, Channel, Harmonic1, Harmonic2 };

// One row of the table. kind and count must agree with the member that at returns: store casts the
// bare address by kind and indexes it, so a wrong kind or too large a count would write over
// neighbouring members.
struct Field {
    const char* key;
    Kind kind;
    int count;                    // array elements; 1 for a single value
    // Includes the closing zero, so 16 allows 15 characters. It is 0 and unused for the other
    // kinds.
    int size;                     // bytes of a text field
    // May hold more names than count. pilotLevelDb has two elements but uses the three names of
    // kBands, so findField also checks the index and refuses "pilotLevelDb.LTE".
    const char* const* elements;  // names of the elements for "key.NAME", or null
    // A name stands for its position in the list. Plain numbers are accepted as well, and they are
    // not held to the length of the list.
    const char* const* values;    // names accepted for the values (by index), or null
    // A captureless lambda in each row. For an array member, the address of the array is also that
    // of its first element.
    void* (*at)(SettingsBlock&);  // the field's first element
};

// The order is the element order of the band arrays: AERO 0, MID 1, LTE 2. The closing null ends
// the search in indexOfName, so each of these lists needs one.
constexpr const char* kBands[] = {"AERO", "MID", "LTE", nullptr};
// The position is the stored tvStandard, which in turn picks the entry of plans. Changing the
// order would change which plan a name selects.
constexpr const char* kStandards[] = {"NTSC", "PAL B/G", "PAL D/K", nullptr};
// The position is the stored mode, so "Pilot/QAM" is stored as 3.
constexpr const char* kBandModes[] = {"Off", "QAM", "OFDM", "Pilot/QAM", nullptr};

// Every field of the record, with the reserved ones under their byte offsets.
const Field kFields[] = {
    {"traceCounter", Kind::I32, 1, 0, nullptr, nullptr,
     [](SettingsBlock& s) -> void* { return &s.traceCounter; }},
    {"serverIndex", Kind::U8, 1, 0, nullptr, nullptr,
     [](SettingsBlock& s) -> void* { return &s.serverIndex; }},
    {"scanMaxChannel", Kind::Channel, 1, 0, nullptr, nullptr,
     [](SettingsBlock& s) -> void* { return &s.scanMaxChannel; }},
    {"scanMinChannel", Kind::Channel, 1, 0, nullptr, nullptr,
     [](SettingsBlock& s) -> void* { return &s.scanMinChannel; }},
    {"scanRefLevel", Kind::U8, 1, 0, nullptr, nullptr,
     [](SettingsBlock& s) -> void* { return &s.scanRefLevel; }},
    {"volume", Kind::U8, 1, 0, nullptr, nullptr,
     [](SettingsBlock& s) -> void* { return &s.volume; }},
    {"leakLowLevel", Kind::U8, 1, 0, nullptr, nullptr,
     [](SettingsBlock& s) -> void* { return &s.leakLowLevel; }},
    {"leakHighLevel", Kind::U8, 1, 0, nullptr, nullptr,
     [](SettingsBlock& s) -> void* { return &s.leakHighLevel; }},
    {"deviceId", Kind::Text, 1, 16, nullptr, nullptr,
     [](SettingsBlock& s) -> void* { return &s.deviceId; }},
    {"technicianId", Kind::Text, 1, 16, nullptr, nullptr,
     [](SettingsBlock& s) -> void* { return &s.technicianId; }},
    {"clockOffsetHours", Kind::I16, 1, 0, nullptr, nullptr,
     [](SettingsBlock& s) -> void* { return &s.clockOffsetHours; }},
    {"profileIndex", Kind::U8, 1, 0, nullptr, nullptr,
     [](SettingsBlock& s) -> void* { return &s.profileIndex; }},
    {"ismCarrierKHz", Kind::I32, 1, 0, nullptr, nullptr,
     [](SettingsBlock& s) -> void* { return &s.ismCarrierKHz; }},
    {"tvStandard", Kind::U8, 1, 0, nullptr, kStandards,
     [](SettingsBlock& s) -> void* { return &s.tvStandard; }},
    {"detectorLevelOffset", Kind::I16, 1, 0, nullptr, nullptr,
     [](SettingsBlock& s) -> void* { return &s.detectorLevelOffset; }},
    {"reserved63", Kind::U8, 1, 0, nullptr, nullptr,
     [](SettingsBlock& s) -> void* { return &s.reserved63; }},
    {"reserved64", Kind::U8, 1, 0, nullptr, nullptr,
     [](SettingsBlock& s) -> void* { return &s.reserved64; }},
    {"reserved65", Kind::U8, 1, 0, nullptr, nullptr,
     [](SettingsBlock& s) -> void* { return &s.reserved65; }},
    {"reserved66", Kind::I16, 1, 0, nullptr, nullptr,
     [](SettingsBlock& s) -> void* { return &s.reserved66; }},
    {"reserved68", Kind::I16, 1, 0, nullptr, nullptr,
     [](SettingsBlock& s) -> void* { return &s.reserved68; }},
    {"reserved70", Kind::U8, 1, 0, nullptr, nullptr,
     [](SettingsBlock& s) -> void* { return &s.reserved70; }},
    {"gpsModule", Kind::U8, 1, 0, nullptr, nullptr,
     [](SettingsBlock& s) -> void* { return &s.gpsModule; }},
    {"buzzerType", Kind::U8, 1, 0, nullptr, nullptr,
     [](SettingsBlock& s) -> void* { return &s.buzzerType; }},
    {"communicationAlarm", Kind::U8, 1, 0, nullptr, nullptr,
     [](SettingsBlock& s) -> void* { return &s.communicationAlarm; }},
    {"brightnessStep", Kind::U8, 1, 0, nullptr, nullptr,
     [](SettingsBlock& s) -> void* { return &s.brightnessStep; }},
    {"reserved77", Kind::U8, 1, 0, nullptr, nullptr,
     [](SettingsBlock& s) -> void* { return &s.reserved77; }},
    {"reserved78", Kind::I16, 1, 0, nullptr, nullptr,
     [](SettingsBlock& s) -> void* { return &s.reserved78; }},
    {"defaultIsmFsk", Kind::U8, 1, 0, nullptr, nullptr,
     [](SettingsBlock& s) -> void* { return &s.defaultIsmFsk; }},
    {"autoDetProfile", Kind::U8, 1, 0, nullptr, nullptr,
     [](SettingsBlock& s) -> void* { return &s.autoDetProfile; }},
    {"reserved86", Kind::F64, 1, 0, nullptr, nullptr,
     [](SettingsBlock& s) -> void* { return &s.reserved86; }},
    {"calibrationN", Kind::F32, 3, 0, nullptr, nullptr,
     [](SettingsBlock& s) -> void* { return &s.calibrationN; }},
    {"lteLevel", Kind::U8, 1, 0, nullptr, nullptr,
     [](SettingsBlock& s) -> void* { return &s.lteLevel; }},
    {"lteSawBpf", Kind::U8, 1, 0, nullptr, nullptr,
     [](SettingsBlock& s) -> void* { return &s.lteSawBpf; }},
    {"autostart", Kind::U8, 1, 0, nullptr, nullptr,
     [](SettingsBlock& s) -> void* { return &s.autostart; }},
    {"lteStandard", Kind::U8, 1, 0, nullptr, nullptr,
     [](SettingsBlock& s) -> void* { return &s.lteStandard; }},
    {"macAddressText", Kind::Text, 1, 18, nullptr, nullptr,
     [](SettingsBlock& s) -> void* { return &s.macAddressText; }},
    {"autoCalibration", Kind::U8, 1, 0, nullptr, nullptr,
     [](SettingsBlock& s) -> void* { return &s.autoCalibration; }},
    {"lastAutoCalibration.year", Kind::U16, 1, 0, nullptr, nullptr,
     [](SettingsBlock& s) -> void* { return &s.lastAutoCalibration.year; }},
    {"lastAutoCalibration.date1", Kind::U8, 1, 0, nullptr, nullptr,
     [](SettingsBlock& s) -> void* { return &s.lastAutoCalibration.date1; }},
    {"lastAutoCalibration.date2", Kind::U8, 1, 0, nullptr, nullptr,
     [](SettingsBlock& s) -> void* { return &s.lastAutoCalibration.date2; }},
    {"lastAutoCalibration.hour", Kind::U8, 1, 0, nullptr, nullptr,
     [](SettingsBlock& s) -> void* { return &s.lastAutoCalibration.hour; }},
    {"lastAutoCalibration.minute", Kind::U8, 1, 0, nullptr, nullptr,
     [](SettingsBlock& s) -> void* { return &s.lastAutoCalibration.minute; }},
    {"lastAutoCalibration.second", Kind::U8, 1, 0, nullptr, nullptr,
     [](SettingsBlock& s) -> void* { return &s.lastAutoCalibration.second; }},
    {"reserved136", Kind::I16, 1, 0, nullptr, nullptr,
     [](SettingsBlock& s) -> void* { return &s.reserved136; }},
    {"reserved138", Kind::U8, 1, 0, nullptr, nullptr,
     [](SettingsBlock& s) -> void* { return &s.reserved138; }},
    {"bandMode", Kind::U8, 3, 0, kBands, kBandModes,
     [](SettingsBlock& s) -> void* { return &s.bandMode; }},
    {"qamChannel", Kind::Channel, 3, 0, kBands, nullptr,
     [](SettingsBlock& s) -> void* { return &s.qamChannel; }},
    {"pilotChannel", Kind::Channel, 3, 0, kBands, nullptr,
     [](SettingsBlock& s) -> void* { return &s.pilotChannel; }},
    {"ofdmChannel", Kind::Channel, 3, 0, kBands, nullptr,
     [](SettingsBlock& s) -> void* { return &s.ofdmChannel; }},
    {"ofdmHarmonic1Hz", Kind::Harmonic1, 3, 0, kBands, nullptr,
     [](SettingsBlock& s) -> void* { return &s.ofdmHarmonic1Hz; }},
    {"ofdmHarmonic2Hz", Kind::Harmonic2, 3, 0, kBands, nullptr,
     [](SettingsBlock& s) -> void* { return &s.ofdmHarmonic2Hz; }},
    {"pilotLevelDb", Kind::I16, 2, 0, kBands, nullptr,
     [](SettingsBlock& s) -> void* { return &s.pilotLevelDb; }},
    {"pilotCode", Kind::U8, 2, 0, kBands, nullptr,
     [](SettingsBlock& s) -> void* { return &s.pilotCode; }},
    {"softwareVersion", Kind::U8, 3, 0, nullptr, nullptr,
     [](SettingsBlock& s) -> void* { return &s.softwareVersion; }},
};

// One value to store: the field, its element and the text of the value.
struct Assignment {
    // Points into kFields, which lives as long as the program, so copies of the assignment stay
    // valid.
    const Field* field;
    // Already settled to a real index: 0 for a single value, never the -1 that findField uses for
    // a whole field.
    int element;
    std::string value;
    // Kept because values are stored long after their entry was read, and errors must still name
    // the right line.
    int line;
};

// Values are stored in three rounds: plain values first (tvStandard picks the plan), then
// channels (found in that plan), then the harmonics that follow the OFDM channels.
int roundOf(Kind kind) {
    if (kind == Kind::Channel) return 1;
    if (kind == Kind::Harmonic1 || kind == Kind::Harmonic2) return 2;
    return 0;
}

// Returns -1 for an unknown name and also for a null list, so callers need not check whether a
// field has names.
int indexOfName(const char* const* names, const std::string& name) {
    for (int i = 0; names != nullptr && names[i] != nullptr; ++i) {
        if (name == names[i]) return i;
    }
    return -1;
}

// "bandMode.MID" -> bandMode, element 1; "calibrationN" -> all three elements.
bool findField(const std::string& key, const Field*& field, int& element) {
    // Whole keys are tried first because some contain a dot themselves. "lastAutoCalibration.year"
    // is found here and is not split into a field and an element name.
    for (const Field& f : kFields) {
        if (key == f.key) {
            field = &f;
            // Means the whole field. The caller then expects as many values as the field has
            // elements.
            element = -1;
            return true;
        }
    }
    size_t dot = key.rfind('.');
    if (dot == std::string::npos) return false;
    for (const Field& f : kFields) {
        if (key.compare(0, dot, f.key) != 0 || std::strlen(f.key) != dot) continue;
        // A field without element names gives -1 here, so single elements of calibrationN or
        // softwareVersion cannot be set; they take the full list.
        int i = indexOfName(f.elements, key.substr(dot + 1));
        if (i < 0 || i >= f.count) return false;
        field = &f;
        element = i;
        return true;
    }
    return false;
}

// Names are tried before numbers and skip the range test, as their index comes from the table. For
// tvStandard, "PAL D/K" gives 2, and so does "2". On failure number may hold an unusable value.
bool integerInRange(const std::string& value, const char* const* names, int64_t lo, int64_t hi,
                    int64_t& number) {
    int named = indexOfName(names, value);
    if (named >= 0) {
        number = named;
        return true;
    }
    return parseInteger(value, number) && number >= lo && number <= hi;
}

// Works on references to the caller's source, plans and settings, so it must not outlive them. Its
// methods are const yet still change the record, since settings is a reference. It also reads back
// what earlier rounds stored there.
struct Resolver {
    const Source& source;
    const ChannelPlan (&plans)[kStandardCount];
    SettingsBlock& settings;

    const ChannelPlan* plan() const {
        // tvStandard accepts any number from 0 to 255, so it is checked before it indexes plans.
        // Null tells the callers that there is no such plan.
        return settings.tvStandard < kStandardCount ? &plans[settings.tvStandard] : nullptr;
    }

    // Accepts "first", "last", an index into the plan or a frequency, and delivers the index. It
    // needs tvStandard in place, which the first round sees to.
    bool channel(const Assignment& a, int64_t& index) const {
        const ChannelPlan* p = plan();
        if (p == nullptr) return sourceError(source, a.line, "tvStandard names no channel plan");
        int64_t count = static_cast<int64_t>(p->channels.size());
        if (a.value == "first") {
            index = 0;
            return true;
        }
        if (a.value == "last") {
            index = count - 1;
            return true;
        }
        // A bare number is an index and not a frequency: "140" means channel 140 counted from
        // zero, while "140 MHz" is searched for below.
        if (parseInteger(a.value, index)) {
            if (index >= 0 && index < count) return true;
            return sourceError(source, a.line, "the plan has no channel " + a.value);
        }
        int32_t wanted = 0;
        std::string unit = " MHz";
        // The length is tested first, so that the subtraction in the next conditions cannot wrap
        // below zero. The unit is matched exactly, with its space and capitals.
        if (a.value.size() <= unit.size() ||
            a.value.compare(a.value.size() - unit.size(), unit.size(), unit) != 0 ||
            !parseMegahertz(a.value.substr(0, a.value.size() - unit.size()), wanted)) {
            return sourceError(source, a.line,
                               "a channel is \"140 MHz\", \"first\", \"last\" or a plan index");
        }
        // index is the result as well as the counter, so the match is already in place on return.
        // If several channels round to the wanted frequency, the lowest index wins. Both sides
        // must be in the same unit, as they are compared for equality.
        for (index = 0; index < count; ++index) {
            if (roundChannelFrequency(loadedFrequencyKHz(*p, static_cast<size_t>(index))) ==
                wanted) {
                return true;
            }
        }
        return sourceError(source, a.line, "no channel of the plan is detected at " + a.value);
    }

    // "auto": the band's OFDM channel f (kHz) gives f*1000 - 2444445 and f*1000 + 2555555 Hz,
    // the pair the start-up repair would choose, so that it finds nothing to repair.
    bool harmonic(const Assignment& a, int64_t& hz) const {
        if (a.value != "auto") {
            // The upper limit is that of the int32_t member that store writes.
            if (parseInteger(a.value, hz) && hz >= 0 && hz <= INT32_MAX) return true;
            return sourceError(source, a.line, "a harmonic is a frequency in Hz or \"auto\"");
        }
        const ChannelPlan* p = plan();
        // Reads the channel of the same band, stored in the round before. If the source did not
        // set it, this is the default from the fresh record.
        uint8_t channel = settings.ofdmChannel[a.element];
        if (p == nullptr || channel >= p->channels.size()) {
            return sourceError(source, a.line, "the band's OFDM channel is not in the plan");
        }
        int64_t f = loadedFrequencyKHz(*p, channel);
        // For f = 760000 kHz the pair is 757555555 and 762555555 Hz, always 5 MHz apart. f is 64
        // bits wide, so the multiplication does not overflow an int.
        hz = a.field->kind == Kind::Harmonic1 ? f * 1000 - 2444445 : f * 1000 + 2555555;
        return true;
    }

    // Parses one value and writes it to its element. A case that breaks out of the switch ends in
    // the common "does not fit" message; text length, channel and harmonic errors return on their
    // own because they have already reported something more exact.
    bool store(const Assignment& a) const {
        const Field& f = *a.field;
        void* at = f.at(settings);
        int64_t number = 0;
        double real = 0;
        std::string text;
        switch (f.kind) {
            case Kind::U8:
                // The range has to match the type written in the next line, or the cast would
                // silently cut the number: 256 would become 0.
                if (!integerInRange(a.value, f.values, 0, 255, number)) break;
                static_cast<uint8_t*>(at)[a.element] = static_cast<uint8_t>(number);
                return true;
            case Kind::U16:
                if (!integerInRange(a.value, f.values, 0, 65535, number)) break;
                static_cast<uint16_t*>(at)[a.element] = static_cast<uint16_t>(number);
                return true;
            case Kind::I16:
                if (!integerInRange(a.value, f.values, INT16_MIN, INT16_MAX, number)) break;
                static_cast<int16_t*>(at)[a.element] = static_cast<int16_t>(number);
                return true;
            case Kind::I32:
                if (!integerInRange(a.value, f.values, INT32_MIN, INT32_MAX, number)) break;
                static_cast<int32_t*>(at)[a.element] = static_cast<int32_t>(number);
                return true;
            case Kind::F32:
                if (!parseReal(a.value, real)) break;
                static_cast<float*>(at)[a.element] = static_cast<float>(real);
                return true;
            case Kind::F64:
                if (!parseReal(a.value, real)) break;
                static_cast<double*>(at)[a.element] = real;
                return true;
            case Kind::Text:
                if (!parseQuotedText(a.value, text)) break;
                if (text.size() > static_cast<size_t>(f.size - 1)) {
                    return sourceError(source, a.line,
                                       "the text is longer than " + std::to_string(f.size - 1));
                }
                // Clears the full field before copying, so the text is always ended and no old
                // bytes stay behind it. element plays no part, as text fields have a count of 1.
                std::memset(at, 0, static_cast<size_t>(f.size));
                std::memcpy(at, text.data(), text.size());
                return true;
            case Kind::Channel:
                if (!channel(a, number)) return false;
                static_cast<uint8_t*>(at)[a.element] = static_cast<uint8_t>(number);
                return true;
            case Kind::Harmonic1:
            case Kind::Harmonic2:
                if (!harmonic(a, number)) return false;
                static_cast<int32_t*>(at)[a.element] = static_cast<int32_t>(number);
                return true;
        }
        return sourceError(source, a.line, "\"" + a.value + "\" does not fit " + f.key);
    }
};

}  // namespace

bool readSettingsSource(const std::string& path, const ChannelPlan (&plans)[kStandardCount],
                        SettingsBlock& settings) {
    // Settings that the source leaves out keep these defaults. A failure in a storing round leaves
    // the record partly filled, so it is of use only when the result is true.
    settings = SettingsBlock{};
    Source source;
    std::vector<SourceEntry> entries;
    if (!readSource(path, source) || !readEntries(source, entries)) return false;

    std::vector<Assignment> assignments;
    // Holds field and element, not the key text, so a whole list and a single element also
    // collide: after a list for bandMode, "bandMode.MID" is refused because element 1 is taken.
    std::set<std::pair<const Field*, int>> given;
    for (const SourceEntry& entry : entries) {
        const Field* field = nullptr;
        int element = 0;
        // Settings stand outside any section, so an entry under a heading is refused even if its
        // key exists.
        if (!entry.section.empty() || !findField(entry.key, field, element)) {
            return sourceError(source, entry.line, "unknown setting \"" + entry.key + "\"");
        }
        // A whole array takes a comma-separated list, one value per element.
        std::vector<std::string> values = element >= 0 || field->count == 1
                                              ? std::vector<std::string>{entry.value}
                                              : splitTrimmed(entry.value, ',');
        // Only whole arrays can fail here. A single value is not split at commas, so a quoted text
        // may contain them.
        if (element < 0 && static_cast<int>(values.size()) != field->count) {
            return sourceError(source, entry.line,
                               entry.key + " takes " + std::to_string(field->count) + " values");
        }
        for (size_t i = 0; i < values.size(); ++i) {
            // A named element keeps its index; otherwise the position in the list is the element.
            // Three values for qamChannel go to AERO, MID and LTE.
            int e = element >= 0 ? element : static_cast<int>(i);
            if (!given.insert({field, e}).second) {
                return sourceError(source, entry.line, entry.key + " is set twice");
            }
            assignments.push_back({field, e, values[i], entry.line});
        }
    }

    Resolver resolver{source, plans, settings};
    // Each round passes over all assignments and stores those of its turn, in source order. A
    // channel written above tvStandard in the source is thus still looked up in the right plan. A
    // new round needs this limit raised too.
    for (int round = 0; round < 3; ++round) {
        for (const Assignment& a : assignments) {
            if (roundOf(a.field->kind) == round && !resolver.store(a)) return false;
        }
    }
    return true;
}
