// Settings page 5 and its two sub-pages. The manual page is opened only with the service
// access code; the typed code is shown as stars and forgotten as soon as the question closes.
#include "settings/calibration_pages.h"

#include "display/cursor.h"
#include "display/lines.h"
#include "display/list.h"
#include "display/message_box.h"
#include "display/text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/menu_items.h"
#include "runtime/device_state.h"
#include "runtime/screen_states.h"
#include "settings/settings_page.h"
#include "settings/text_entry.h"

namespace {

// Bounds both the typing and the comparison in codeMatches, and loadAccessCode reads the same
// number of characters, so the lengths have to change together.
constexpr int32_t kCodeLength = 5;
constexpr int32_t kCoefficientLength = 4;
constexpr double kLowestN = 0.1;
constexpr double kHighestN = 5.0;

const char* const kOffOn[] = {"Off", "On"};
const char* const kBands[] = {"1.~135~-~200", "2.~201~-~650", "3.~651~-~860"};

SettingsPagesState& pages() {
    return device.settingsPages;
}

// The empty boxes are drawn before the stamp is looked at. An hour of 255 marks a stamp with
// nothing to show, and the boxes then stay blank.
void drawStampBoxes() {
    const AutoCalibrationStamp& t = device.settings.lastAutoCalibration;
    drawText(5, 45, 0, "Last auto calibration");
    fillRect(5, 25, 5 + 83, 25 + 13, 1);
    frameRect(5, 25, 5 + 83, 25 + 13, 0);
    fillRect(105, 25, 105 + 67, 25 + 13, 1);
    frameRect(105, 25, 105 + 67, 25 + 13, 0);
    if (t.hour == 255) return;
    char date[24];
    std::snprintf(date, sizeof date, "%02d.%02d.%d", t.date1, t.date2, t.year);
    // One step of 24 brings the hour back into 0..23: 23 with an offset of 2 gives 25 and shows
    // 01, while 1 with an offset of -3 gives -2 and shows 22. This is enough as long as the offset
    // stays within a day.
    int32_t hour = t.hour + device.settings.clockOffsetHours;
    if (hour < 0) {
        hour += 24;
    } else if (hour > 23) {
        hour -= 24;
    }
    char time[24];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", hour, t.minute, t.second);
    drawText(7, 25, 0, date);
    drawText(107, 25, 0, time);
}

// Ends the question after a text that does not match; with passwordState back at 0,
// calibrationKeys handles the page's own keys again.
void closeQuestion() {
    pages().passwordState = 0;
    setEntryText("");
}

void openManualPage() {
    // passwordState is 0 with no question, 1 while it is open and 2 once the manual page has been
    // entered. manualCalibrationKeys puts it back to 0 on leaving, because calibrationKeys asks
    // for the code only from state 0.
    pages().passwordState = 2;
    setEntryText("");
    device.fkeyMenuEnabled = 0;
    // The question was typed in letters mode; the coefficients on this page are numbers.
    pages().entry.entryMode = EntryNumeric;
    device.ModeScreen = ScreenStart;
    device.menuCursor = 1;
    device.calibrationSubPage = SubPageManualCalibration;
    drawManualCalibrationPage();
}

// The comparison ends early only where both texts end, so a stored code of three characters
// matches just those three with nothing typed after them.
bool codeMatches() {
    return std::strncmp(pages().entry.entryText, pages().accessCode, kCodeLength) == 0;
}

// Gets each key while the question is open, so the page's cursor and its way out wait until it
// closes. KeyOk alone has the text compared; the other keys go to the text entry.
HandlerResult questionKeys(KeyCode code) {
    if (code == KeyOk && codeMatches()) {
        openManualPage();
        return ResultNone;
    }
    if (code == KeyOk) {
        closeQuestion();
    } else {
        textEntryKey(code, kCodeLength);
    }
    drawCalibrationPage();
    return ResultNone;
}

// Brings the typed number into 0.1..5.0 before storing it: "7" is kept as 5.0, "1.25" stays as it
// is, and a text without a number reads as 0 and becomes 0.1.
void storeCoefficient() {
    double n = std::strtod(pages().entry.entryText, nullptr);
    if (!(n >= kLowestN)) n = kLowestN;  // also catches a text that reads as no number
    if (n > kHighestN) n = kHighestN;
    const uint8_t item = device.menuCursor;
    // The cursor counts the bands from 1 and the array from 0; the range check keeps the write
    // inside the three coefficients.
    if (item >= 1 && item <= 3) device.settings.calibrationN[item - 1] = static_cast<float>(n);
}

}  // namespace

void drawPasswordBox(int32_t top) {
    static const char* const kLines[] = {" Password ", "", ""};
    drawMessageBox(top, 6, 3, kLines, "");
    // The y axis grows upwards, so the field lies below the box's upper edge: with top at 190 it
    // spans 140 to 160 and the stars are written at 143.
    fillRect(98, top - 50, 142, top - 30, 1);
    frameRect(98, top - 50, 142, top - 30, 8);
    char stars[kEntryTextSize];
    // The limit of one less than the buffer leaves room for the terminator, however long the entry
    // text is.
    const size_t n = strnlen(pages().entry.entryText, kEntryTextSize - 1);
    std::memset(stars, '*', n);
    stars[n] = 0;
    drawText(100, top - 47, 0, stars);
}

void drawCalibrationPage() {
    drawScreenHead("Settings - Calibration");
    const char* const items[] = {
        device.settings.autoCalibration == 1 ? "1.Auto calibration ^" : "1.Auto calibration",
        "2.Manual calibration"};
    drawPageItems(pageStyle(0, 170, 290), 2, items);
    drawStampBoxes();
    // Comes after the items and the stamp boxes so that the question lies on top of them.
    if (pages().passwordState == 1) drawPasswordBox(190);
    drawBackSoftKeys();
}

HandlerResult calibrationKeys(KeyCode code) {
    // The open question has to be asked first, otherwise KeyExit, KeyF4 and KeyOk would act on the
    // page underneath.
    if (pages().passwordState == 1) return questionKeys(code);
    if (code == KeyExit || code == KeyF4) {
        pages().passwordState = 0;
        leaveSettingsPage();
        return ResultNone;
    }
    if (code == KeyOk && device.menuCursor == 1) {
        device.calibrationSubPage = SubPageAutoCalibration;
        device.menuCursor = 1;
        // The page starts with its Off/On list already open, so the next key can move the value
        // without another KeyOk.
        device.dropDownOpen = 1;
        drawAutoCalibrationPage();
        return ResultNone;
    }
    if (code == KeyOk && device.menuCursor == 2 && pages().passwordState == 0) {
        // The code is typed as digits and a blank, whatever the last entry left behind.
        setEntryText("");
        pages().entry.entryMode = EntryLetters;
        pages().entry.spaceIsPoint = 0;
        pages().passwordState = 1;
    }
    moveCursor(code, device.menuCursor, 2);
    // This redraw is also what brings the question onto the screen after KeyOk on item 2 has set
    // passwordState to 1.
    drawCalibrationPage();
    return ResultNone;
}

void drawAutoCalibrationPage() {
    drawScreenHead("Settings - Calibration");
    ListStyle items = pageStyle(0, 169, 290);
    items.greyAll = 1;
    const char* const names[] = {"1.Auto calibration"};
    drawList(items, 1, 0, names);
    const uint8_t value = device.settings.autoCalibration;
    if (device.dropDownOpen == 1) {
        drawDropDown(pageStyle(169, 239, 290), 2, value, kOffOn);
        drawDropDownSoftKeys();
        return;
    }
    // A stored value other than 0 or 1 has no text in the table and shows as an empty field.
    drawFramedText(169, 270, 239, 290, value < 2 ? kOffOn[value] : "");
    drawBackSoftKeys();
}

HandlerResult autoCalibrationKeys(KeyCode code) {
    if (code == KeyExit || code == KeyF4) {
        // The list closes with the page, so the calibration page is not left greyed.
        device.dropDownOpen = 0;
        device.menuCursor = 1;
        device.settingsPage = PageCalibration;
        device.calibrationSubPage = SubPageCalibration;
        drawCalibrationPage();
        return ResultNone;
    }
    if (code == KeyOk) {
        device.dropDownOpen = device.dropDownOpen == 1 ? 0 : 1;
    } else if (device.dropDownOpen == 1) {
        // The cursor moves the setting itself, so there is no separate confirmation: leaving by
        // KeyExit or KeyF4 keeps the value last shown.
        moveCursorPaged(code, device.settings.autoCalibration, 2, 10);
    }
    drawAutoCalibrationPage();
    return ResultNone;
}

void drawManualCalibrationPage() {
    drawScreenHead("Settings - Calibration");
    static const char* const kSetup[] = {"Setup", "calibration", "coefficients"};
    drawMessageBox(290, 6, 3, kSetup, "");
    drawText(4, 175, 0, "Frequency band,MHz     N");
    ListStyle items = pageStyle(0, 160, 170);
    drawPageItems(items, 3, kBands);
    if (device.dropDownOpen == 1) {
        const int32_t m = device.menuCursor;
        // Four characters fit the field, so a typed 1.25 is seen whole.
        drawTextEntry(80, 160, 160, 170 - 20 * m, 239, 190 - 20 * m, kCoefficientLength,
                      kCoefficientLength);
    } else {
        char texts[3][16];
        const char* values[3];
        for (int i = 0; i < 3; ++i) {
            std::snprintf(texts[i], sizeof texts[i], " %.2f", device.settings.calibrationN[i]);
            values[i] = texts[i];
        }
        drawValueColumn(pageStyle(160, 239, 170), 3, values);
        drawBackSoftKeys();
    }
    drawText(8, 60, 0, "N =");
    drawText(40, 68, 0, " Calibrated leak level");
    hline(66, 40, 232, 0);
    drawText(40, 50, 0, "Measured leak level(N=1)");
    drawText(72, 30, 0, "0.10 < N < 5.00");
}

// An open entry field takes the keys first: KeyExit and KeyF4 close it and keep the old
// coefficient, KeyOk and KeyF1 store the typed one. With the field closed, KeyExit and KeyF4 leave
// the page instead.
HandlerResult manualCalibrationKeys(KeyCode code) {
    if (device.dropDownOpen == 1) {
        if (code == KeyExit || code == KeyF4) {
            device.dropDownOpen = 0;
        } else if (code == KeyOk || code == KeyF1) {
            device.dropDownOpen = 0;
            // Has to read the entry text before textEntryKey below is given the same key.
            storeCoefficient();
        }
        textEntryKey(code, kCoefficientLength);
        drawManualCalibrationPage();
        return ResultNone;
    }
    if (code == KeyExit || code == KeyF4) {
        pages().passwordState = 0;
        // The cursor returns to "Manual calibration", the item this page was opened from.
        device.menuCursor = 2;
        device.settingsPage = PageCalibration;
        pages().entry.entryMode = EntryLetters;
        device.calibrationSubPage = SubPageCalibration;
        drawCalibrationPage();
        return ResultNone;
    }
    if (code == KeyOk) {
        device.dropDownOpen = 1;
        // Typing starts from an empty text, not from the stored value; the old coefficient stays
        // in force until storeCoefficient runs.
        setEntryText("");
    }
    moveCursor(code, device.menuCursor, 3);
    drawManualCalibrationPage();
    return ResultNone;
}
