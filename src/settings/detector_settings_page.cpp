// Settings page 3: per band a mode, its channel and, by mode, the pilot level and code or the
// two OFDM harmonics. Twelve rows, four per band; rows that do not apply to a band's mode are
// blank and do not open. While the page is open the AERO band's Pilot/QAM is the value 2 (its
// list has three entries); the stored value 3 is restored when the page is left.
#include "settings/detector_settings_page.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/cursor.h"
#include "display/menu_items.h"
#include "display/message_box.h"
#include "display/text.h"
#include "runtime/device_state.h"
#include "settings/pilot_frequencies.h"
#include "settings/settings_page.h"
#include "settings/text_entry.h"

namespace {

// Draws a page of twelve rows and handles its keys: device.menuCursor selects the row and
// device.dropDownOpen tells whether keys move the cursor or change a value. An item number is
// split into a band and a row within it, and the band's mode then decides which setting that row
// shows and edits. Lists write into the settings as the selection moves, while typed values stay
// in the shared text entry until they are accepted. The page has to be left through leavePage,
// which puts back the stored AERO mode and the entry mode.
constexpr int32_t kTop = 279;
constexpr int32_t kRowHeight = 18;
constexpr int32_t kRows = 12;
constexpr int32_t kValueX = 125;
constexpr int32_t kPage = 10;
constexpr int32_t kLevelLength = 3;
constexpr int32_t kFrequencyLength = 10;
constexpr int32_t kLowestPilotDb = -35;
constexpr int32_t kHighestPilotDb = -20;
// The first harmonic lies this far below the channel frequency and the second 5 MHz above the
// first, so a 700 MHz channel gets 697.555555 and 702.555555 MHz.
constexpr int32_t kHarmonicBelowHz = 2444445;
constexpr int32_t kHarmonicSpacingHz = 5000000;

enum Kind : uint8_t { Off = 0, Qam = 1, Ofdm = 2, Pilot = 3 };

const char* const kAeroModes[] = {"~Off", "~QAM", "~Pilot/QAM"};
const char* const kModes[] = {"~Off", "~QAM", "~OFDM", "~Pilot/QAM"};
const char* const kPilotCodes[] = {"~ #1", "~ #2", "~ #3", "~ #4"};
// LTE shares kModes with MID, but its count of 3 ends the list before Pilot/QAM.
constexpr int32_t kModeCounts[3] = {3, 4, 3};

SettingsBlock& settings() {
    return device.settings;
}

// What a band listens to; the AERO list's third entry is its pilot mode.
Kind kind(int32_t band) {
    const uint8_t mode = settings().bandMode[band];
    // The page's value 2 and the stored value 3 both mean pilot for AERO; in the other bands 2 is
    // OFDM.
    if (band == 0 && mode >= 2) return Pilot;
    return mode <= 3 ? static_cast<Kind>(mode) : Off;
}

// Items count from 1, four to a band: item 7 gives (7 - 1) / 4 = 1, the MID band, and rowOfItem
// gives 6 % 4 = 2. Item 0 is treated like item 1.
int32_t bandOfItem(uint8_t item) {
    return item == 0 ? 0 : (item - 1) / 4;
}
// Row of an item within its band: 0 mode, 1 channel, 2 and 3 the mode's two values.
int32_t rowOfItem(uint8_t item) {
    return item == 0 ? 0 : (item - 1) % 4;
}

// The channel setting of a band's current mode, or nullptr when the band is off.
uint8_t* channelOf(int32_t band) {
    SettingsBlock& s = settings();
    // Each mode has a channel of its own, so changing the mode and back finds the earlier channel
    // again. The pointer leads into the settings, and moveChannel writes through it.
    switch (kind(band)) {
        case Qam:
            return &s.qamChannel[band];
        case Ofdm:
            return &s.ofdmChannel[band];
        case Pilot:
            return &s.pilotChannel[band];
        default:
            return nullptr;
    }
}

// drawItems blanks the name of a row that fails this test, and openEdit refuses to open it. Off
// leaves the mode row alone, and QAM adds just the channel.
bool applies(uint8_t item) {
    const int32_t band = bandOfItem(item);
    const int32_t row = rowOfItem(item);
    const Kind k = kind(band);
    if (row == 0) return true;
    if (row == 1) return k != Off;
    if (band == 2) return k == Ofdm;
    return k == Pilot || (band == 1 && k == Ofdm);
}

bool isPilotItem(uint8_t item) {
    return bandOfItem(item) < 2 && kind(bandOfItem(item)) == Pilot && rowOfItem(item) >= 2;
}
bool isHarmonicItem(uint8_t item) {
    return kind(bandOfItem(item)) == Ofdm && rowOfItem(item) >= 2;
}

// Returns a reference, so one helper serves both display and storing. It is meant for rows 2 and
// 3; any row but 2 yields the second harmonic.
int32_t& harmonicOf(uint8_t item) {
    const int32_t band = bandOfItem(item);
    return rowOfItem(item) == 2 ? settings().ofdmHarmonic1Hz[band]
                                : settings().ofdmHarmonic2Hz[band];
}

// A stored channel number can lie past the end of the loaded plan, so it is checked before
// indexing, and such a channel counts as 0 kHz.
int32_t channelFreqKHz(uint8_t channel) {
    const FileState& f = device.files;
    return channel < f.channelCount && channel < kMaxChannels ? f.channelFreq[channel] : 0;
}

// A harmonic of a channel beyond 2147 MHz (a plan file's odd entry) stops at the end of the
// 32-bit range instead of wrapping to a negative frequency.
int32_t heldHz(double hz) {
    // The negated comparison also catches NaN, which must not reach the cast. At the other end,
    // 2200000000 Hz becomes 2147483647.
    if (!(hz > INT32_MIN)) return INT32_MIN;
    if (!(hz < INT32_MAX)) return INT32_MAX;
    return static_cast<int32_t>(hz);
}

const char* channelName(const uint8_t* channel) {
    if (channel == nullptr) return "";
    const FileState& f = device.files;
    return *channel < f.channelCount && *channel < kMaxChannels ? f.channelName[*channel] : "";
}

// Item 1 gives 297 - 18 = 279, which is kTop, and item 12 gives 81. The 297 is kTop + kRowHeight
// and must change along with either.
int32_t rowTop(uint8_t item) {
    return 297 - kRowHeight * item;
}

ListStyle rowsStyle(int32_t x0, int32_t x1) {
    ListStyle style = pageStyle(x0, x1, kTop);
    style.rowHeight = kRowHeight;
    style.visibleRows = kRows;
    return style;
}

void drawItems() {
    static const char* const kNames[kRows] = {
        "AERO+ band", "Channel", "Level",           "Code",
        "MID+ band",  "Channel", "OFDM harmonic 1", "OFDM harmonic 2",
        "LTE+ band",  "Channel", "OFDM harmonic 1", "OFDM harmonic 2"};
    const char* names[kRows];
    for (uint8_t item = 1; item <= kRows; ++item) {
        const char* name = applies(item) ? kNames[item - 1] : "";
        // The MID rows carry OFDM names in the table, so pilot mode has to replace them here.
        if (isPilotItem(item)) name = rowOfItem(item) == 2 ? "Level" : "Code";
        names[item - 1] = name;
    }
    ListStyle style = rowsStyle(0, kValueX);
    style.markRow1 = 0;
    style.markRow2 = 4;
    style.markRow3 = 8;
    drawPageItems(style, kRows, names);
}

void drawValues() {
    char texts[kRows][40] = {};
    const char* values[kRows];
    for (uint8_t item = 1; item <= kRows; ++item) {
        char* out = texts[item - 1];
        const int32_t band = bandOfItem(item);
        const int32_t row = rowOfItem(item);
        if (row == 0) {
            const uint8_t mode = settings().bandMode[band];
            const char* const* list = band == 0 ? kAeroModes : kModes;
            // A mode outside the band's list stays blank. That includes AERO's stored 3, which is
            // why the page works with 2.
            if (mode < kModeCounts[band]) std::snprintf(out, 40, "%s", list[mode]);
        } else if (row == 1) {
            char name[17];
            fieldText(name, channelName(channelOf(band)), 16);
            std::snprintf(out, 40, "%s", name);
        } else if (isPilotItem(item) && row == 2) {
            std::snprintf(out, 40, "~%d~dB", settings().pilotLevelDb[band]);
        } else if (isPilotItem(item)) {
            std::snprintf(out, 40, "~ #%d", settings().pilotCode[band] + 1);
        } else if (isHarmonicItem(item)) {
            std::snprintf(out, 40, "~%.6f~MHz", harmonicOf(item) * 0.000001);
        }
        values[item - 1] = out;
    }
    drawValueColumn(rowsStyle(kValueX, 239), kRows, values);
}

void drawNote(const char* text) {
    const char* const lines[] = {text};
    drawMessageBox(55, 6, 1, lines, "");
}

void drawPilotBox() {
    const uint8_t item = device.menuCursor;
    // Only the code row shows the pilot pair. With code 0 and a 700 MHz channel it reads
    // f1=697.005 MHz and f2=703.005 MHz.
    if (!isPilotItem(item) || rowOfItem(item) != 3) return;
    const PilotPair p = pilotFrequencies(bandOfItem(item));
    char text[64];
    std::snprintf(text, sizeof text, "f1=%.3f~MHz f2=%.3f~MHz", p.f1KHz * 0.001, p.f2KHz * 0.001);
    drawNote(text);
}

void drawChannelList(int32_t band) {
    const FileState& f = device.files;
    // The count is held to 0..kMaxChannels because it bounds the writes into the names array
    // below.
    const int32_t plan =
        f.channelCount < 0 ? 0 : (f.channelCount > kMaxChannels ? kMaxChannels : f.channelCount);
    const char* names[kMaxChannels];
    for (int32_t i = 0; i < plan; ++i) names[i] = f.channelName[i];
    ListStyle style = rowsStyle(kValueX, 239);
    int32_t count = plan;
    // AERO is offered the plan's entries before firstIndex650, the other bands those from
    // firstIndex200 on. moveChannel keeps to the same limits.
    if (band == 0) {
        count = f.firstIndex650 < plan ? f.firstIndex650 : plan;
    } else {
        style.firstIndex = f.firstIndex200;
    }
    const uint8_t* channel = channelOf(band);
    drawDropDown(style, count, channel ? *channel : 0, names);
}

void drawEdit() {
    const uint8_t item = device.menuCursor;
    const int32_t band = bandOfItem(item);
    const int32_t row = rowOfItem(item);
    ListStyle below = rowsStyle(kValueX, 239);
    below.top = rowTop(item);
    if (row == 0) {
        drawDropDown(below, kModeCounts[band], settings().bandMode[band],
                     band == 0 ? kAeroModes : kModes);
    } else if (row == 1) {
        drawChannelList(band);
    } else if (isPilotItem(item) && row == 3) {
        drawDropDown(below, 4, settings().pilotCode[band], kPilotCodes);
    } else if (isPilotItem(item)) {
        drawTextEntry(80, 160, kValueX, rowTop(item) - kRowHeight, 239, rowTop(item), kLevelLength,
                      kLevelLength);
        // The text entries return before the drop-down soft keys are drawn.
        drawNote("Set level -35~..-20~dB");
        return;
    } else {
        drawTextEntry(80, 160, kValueX, rowTop(item) - kRowHeight, 239, rowTop(item),
                      kFrequencyLength, kFrequencyLength);
        char text[64];
        const SettingsPagesState& p = device.settingsPages;
        std::snprintf(text, sizeof text, "Set frequency %d~..~%d~MHz", p.harmonicMinMhz,
                      p.harmonicMaxMhz);
        drawNote(text);
        return;
    }
    drawDropDownSoftKeys();
}

// Opens the edit of the selected item, or nothing where the item does not apply.
void openEdit() {
    const uint8_t item = device.menuCursor;
    TextEntry& e = device.settingsPages.entry;
    device.dropDownOpen = 1;
    e.entryMode = EntryNumeric;
    // Item 0 must be refused explicitly, since the band and row helpers would take it for the AERO
    // mode.
    if (item < 1 || item > kRows || !applies(item)) {
        device.dropDownOpen = 0;
        return;
    }
    if (isPilotItem(item) && rowOfItem(item) == 2) {
        setEntryText("-");
    } else if (isHarmonicItem(item)) {
        char text[32];
        std::snprintf(text, sizeof text, "%.6f", harmonicOf(item) * 0.000001);
        setEntryText(text);
        SettingsPagesState& p = device.settingsPages;
        // The limits are whole MHz around the channel and are kept for drawEdit and
        // acceptHarmonic. A channel at 698500 kHz gives 698 - 3 = 695 up to 701 MHz.
        p.harmonicMinMhz = channelFreqKHz(settings().ofdmChannel[bandOfItem(item)]) / 1000 - 3;
        p.harmonicMaxMhz = p.harmonicMinMhz + 6;
    }
}

void leavePage() {
    if (settings().bandMode[0] == 2) settings().bandMode[0] = 3;
    device.settingsPages.entry.entryMode = EntryLetters;
    leaveSettingsPage();
}

void moveChannel(KeyCode code, int32_t band) {
    uint8_t* channel = channelOf(band);
    if (channel == nullptr) return;
    const FileState& f = device.files;
    const uint8_t was = *channel;
    if (band == 0) {
        moveCursorPaged(code, *channel, f.firstIndex650, kPage);
        return;
    }
    moveCursorPaged(code, *channel, f.channelCount, kPage);
    // The paged move counts from 0, so a result below this band's first channel is lifted to it.
    if (*channel < f.firstIndex200) *channel = f.firstIndex200;
    // Without a real change of channel, harmonics typed by hand are kept.
    if (kind(band) == Ofdm && *channel != was) {
        // A new OFDM channel brings its own harmonics.
        const double first = channelFreqKHz(*channel) * 1000.0 - kHarmonicBelowHz;
        settings().ofdmHarmonic1Hz[band] = heldHz(first);
        settings().ofdmHarmonic2Hz[band] = heldHz(first + kHarmonicSpacingHz);
    }
}

void acceptPilotLevel(int32_t band) {
    long level = std::strtol(device.settingsPages.entry.entryText, nullptr, 10);
    // The sign is optional: both "28" and "-28" give -28. The sign must be set before the limits
    // apply, which turn -40 into -35 and a lone "-", read as 0, into -20.
    if (level > 0) level = -level;
    if (level < kLowestPilotDb) level = kLowestPilotDb;
    if (level > kHighestPilotDb) level = kHighestPilotDb;
    settings().pilotLevelDb[band] = static_cast<int16_t>(level);
    device.dropDownOpen = 0;
}

// false when the typed frequency lies outside the harmonic's range: the entry stays open.
bool acceptHarmonic(uint8_t item) {
    const SettingsPagesState& p = device.settingsPages;
    const double hz = std::strtod(p.entry.entryText, nullptr) * 1000000.0;
    const double low = p.harmonicMinMhz * 1000000.0;
    const double high = p.harmonicMaxMhz * 1000000.0;
    // Both limits are allowed values, and the negated form refuses NaN too.
    if (!(hz >= low && hz <= high)) return false;
    harmonicOf(item) = heldHz(hz);
    device.dropDownOpen = 0;
    return true;
}

void editKeys(KeyCode code) {
    const uint8_t item = device.menuCursor;
    const int32_t band = bandOfItem(item);
    const int32_t row = rowOfItem(item);
    const bool text = (isPilotItem(item) && row == 2) || isHarmonicItem(item);
    // A list has already written its value while moving, so OK just closes it. Text rows are left
    // out because their OK must first convert the typed text.
    if (!text && code == KeyOk) {
        device.dropDownOpen = 0;
    } else if (row == 0) {
        moveCursorPaged(code, settings().bandMode[band], kModeCounts[band], kPage);
    } else if (row == 1) {
        moveChannel(code, band);
    } else if (isPilotItem(item) && row == 3) {
        moveCursorPaged(code, settings().pilotCode[band], 4, kPage);
    } else if (isPilotItem(item)) {
        if (code == KeyOk || code == KeyF1) acceptPilotLevel(band);
        if (code == KeyF4) device.dropDownOpen = 0;
        textEntryKey(code, kLevelLength);
    } else {
        // A refused frequency returns before the key reaches the text entry, so the typed text
        // stays as it was.
        if ((code == KeyOk || code == KeyF1) && !acceptHarmonic(item)) return;
        if (code == KeyF4) device.dropDownOpen = 0;
        textEntryKey(code, kFrequencyLength);
    }
    drawDetectorSettingsPage();
}

}  // namespace

void drawDetectorSettingsPage() {
    drawScreenHead("Settings");
    drawCentredText(120, 289, 0, 1, "Leakage detector");
    drawItems();
    if (device.dropDownOpen == 1) {
        drawEdit();
    } else {
        drawValues();
        drawBackSoftKeys();
    }
    // Drawn in both states, so the frequencies follow the code while its list is still open.
    drawPilotBox();
}

HandlerResult detectorSettingsKeys(KeyCode code) {
    // An open edit takes every key first, so Exit cannot leave the page until the edit is closed.
    if (device.dropDownOpen == 1) {
        editKeys(code);
        return ResultNone;
    }
    if (code == KeyExit || code == KeyF4) {
        leavePage();
        return ResultNone;
    }
    if (code == KeyOk) openEdit();
    moveCursor(code, device.menuCursor, kRows);
    drawDetectorSettingsPage();
    return ResultNone;
}
