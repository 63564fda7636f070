// Settings page 5: the access-code question, the manual coefficients and their clamps, the
// automatic-calibration page, the last-calibration boxes and the one-second test signal.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "settings_fixture.h"

namespace {

// The page's state is read from two fields. passwordState is 0 with no question, 1 while the code
// is asked for and 2 once it is accepted; calibrationSubPage is 1 on the automatic page and 2 on
// the manual one. An ASSERT inside a helper ends only that helper, so the test body runs on after
// a failed openPage.
class CalibrationTest : public SettingsTest {
protected:
    void openPage() {
        switchOn();
        keys({Key5, KeyOk});
        ASSERT_EQ(device.settingsPage, 5);
    }
    // Needs page 5 already open, because Key2 picks item 2 of whatever menu is on the screen.
    void askForTheCode() {
        keys({Key2, KeyOk});
        ASSERT_EQ(device.settingsPages.passwordState, 1);
    }
};

struct CodeCase {
    const char* name;
    const char* fileContent;  // nullptr: no serv/access_code
    const char* typed;        // "." stands for KeySpace, which types a blank here
    bool opens;
};

void PrintTo(const CodeCase& c, std::ostream* out) {
    *out << c.name;
}

class AccessCodeTest : public CalibrationTest, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(AccessCodeTest, OnlyTheRightCodeOpensTheManualPage) {
    const CodeCase& c = GetParam();
    // The scratch store comes with a code file of its own, so it has to go before the nullptr
    // cases can show the built-in default.
    std::filesystem::remove(scratch / "serv/access_code");
    if (c.fileContent) {
        const std::string content = c.fileContent;
        writeFile("serv/access_code", std::vector<uint8_t>(content.begin(), content.end()));
    }
    openPage();
    askForTheCode();
    type(c.typed);
    keys({KeyOk});
    EXPECT_EQ(device.settingsPages.passwordState, c.opens ? 2 : 0);
    EXPECT_EQ(device.calibrationSubPage, c.opens ? 2 : 0);
    EXPECT_EQ(entryText(), "");  // the typed code is forgotten either way
}

// The trailing blank counts as part of the code: "4682." types "4682 " and opens the page, while
// "4682" does not. A line end is dropped, so a file holding "97\n" is opened by "97". An empty
// file leaves the default in force instead of making an empty code valid.
INSTANTIATE_TEST_SUITE_P(
    Codes, AccessCodeTest,
    ::testing::Values(CodeCase{"ShippedCodeWithBlank", "4682 ", "4682.", true},
                      CodeCase{"ShippedCodeWithoutBlank", "4682 ", "4682", false},
                      CodeCase{"NoFileCodeWithBlank", nullptr, "4682.", true},
                      CodeCase{"NoFileCodeWithoutBlank", nullptr, "4682", false},
                      CodeCase{"WrongCode", nullptr, "1234.", false},
                      CodeCase{"EmptyFileKeepsTheDefault", "", "4682.", true},
                      CodeCase{"CodeFromFile", "1234", "1234", true},
                      CodeCase{"FileCodeReplacesDefault", "1234", "4682.", false},
                      CodeCase{"LineEndIgnored", "97\n", "97", true}));

TEST_F(CalibrationTest, ShippedStoreHoldsTheServiceCode) {
    const std::vector<uint8_t> code = readFile("serv/access_code");
    EXPECT_EQ(std::string(code.begin(), code.end()), "4682 ");
}

TEST_F(CalibrationTest, QuestionShowsOneStarPerCharacterAndNeverTheDigits) {
    openPage();
    askForTheCode();
    type("4682");
    EXPECT_EQ(entryText(), "4682");
    // The box (upper edge 190) with its white field (98, 140)..(142, 160).
    EXPECT_EQ(indexAt(120, 185), 6);
    EXPECT_EQ(indexAt(99, 141), 1);
    // The entry text keeps the real digits and only the drawing hides them, so the test compares
    // pixels. Four digits and a literal "****" must give the same rows. The "***" case must
    // differ, which proves that these rows do change with the text.
    const std::vector<uint8_t> typed = rows(140, 160);
    setEntryTextForTest("****");
    hostKey(EventRedraw);
    EXPECT_EQ(rows(140, 160), typed);
    setEntryTextForTest("***");
    hostKey(EventRedraw);
    EXPECT_NE(rows(140, 160), typed);
}

TEST_F(CalibrationTest, ExitLeavesTheQuestionOpenAndAWrongCodeClosesIt) {
    openPage();
    askForTheCode();
    // Neither key closes the question. The KeyOk that follows submits an empty text, which counts
    // as a wrong code.
    keys({KeyExit, KeyF4});
    EXPECT_EQ(device.settingsPages.passwordState, 1);
    EXPECT_EQ(device.settingsPage, 5);
    keys({KeyOk});
    EXPECT_EQ(device.settingsPages.passwordState, 0);
    EXPECT_NE(indexAt(120, 185), 6);
    keys({KeyExit});
    EXPECT_EQ(device.settingsPage, 0);
    EXPECT_EQ(device.menuCursor, 5);
}

struct CoefficientCase {
    const char* typed;
    float stored;
};

class CoefficientTest : public CalibrationTest,
                        public ::testing::WithParamInterface<CoefficientCase> {};

// Goes through the whole path: code, manual page, second coefficient, leaving, shut-down. Typed
// values are held to 0.1..5.0, so "0.05" is stored as 0.1 and "5.01" as 5.0, and an empty text
// gives the lower limit. Item 2 is calibrationN[1]; its neighbour at index 0 must stay at 1.0.
TEST_P(CoefficientTest, CoefficientIsClampedAndSaved) {
    const CoefficientCase& c = GetParam();
    openPage();
    askForTheCode();
    type("4682.");
    keys({KeyOk});
    ASSERT_EQ(device.calibrationSubPage, 2);
    keys({Key2, KeyOk});
    type(c.typed);
    keys({KeyF1});
    EXPECT_EQ(device.dropDownOpen, 0);
    EXPECT_FLOAT_EQ(device.settings.calibrationN[1], c.stored);
    EXPECT_FLOAT_EQ(device.settings.calibrationN[0], 1.0f);
    keys({KeyExit});
    EXPECT_EQ(device.calibrationSubPage, 0);
    EXPECT_EQ(device.menuCursor, 2);
    EXPECT_EQ(device.settingsPages.passwordState, 0);
    EXPECT_EQ(device.settingsPages.entry.entryMode, 0);
    EXPECT_FLOAT_EQ(shutDownAndReadSettings().calibrationN[1], c.stored);
}

INSTANTIATE_TEST_SUITE_P(Coefficients, CoefficientTest,
                         ::testing::Values(CoefficientCase{"0.05", 0.1f},
                                           CoefficientCase{"7", 5.0f}, CoefficientCase{"1.5", 1.5f},
                                           CoefficientCase{"1.25", 1.25f},
                                           CoefficientCase{"5.01", 5.0f},
                                           CoefficientCase{"", 0.1f}));

TEST_F(CalibrationTest, ManualEntryCancelKeepsTheCoefficient) {
    openPage();
    askForTheCode();
    type("4682.");
    // The first KeyOk submits the code and the second opens the coefficient under the cursor,
    // which is calibrationN[0].
    keys({KeyOk, KeyOk});
    type("3");
    keys({KeyExit});
    EXPECT_EQ(device.dropDownOpen, 0);
    EXPECT_FLOAT_EQ(device.settings.calibrationN[0], 1.0f);
    // Leaving the manual page asks for the code again next time.
    keys({KeyExit, Key2, KeyOk});
    EXPECT_EQ(device.settingsPages.passwordState, 1);
}

TEST_F(CalibrationTest, AutoCalibrationPageAndTheMarkedItem) {
    openPage();
    // Taken before the setting changes, as the picture of item 1 without its mark.
    const std::vector<uint8_t> plain = rows(272, 288);
    // The automatic page opens with its list already down, so the next KeyDown and KeyOk choose an
    // entry at once.
    keys({KeyOk});
    EXPECT_EQ(device.calibrationSubPage, 1);
    EXPECT_EQ(device.dropDownOpen, 1);
    keys({KeyDown, KeyOk});
    EXPECT_EQ(device.settings.autoCalibration, 1);
    EXPECT_EQ(device.dropDownOpen, 0);
    keys({KeyExit});
    EXPECT_EQ(device.calibrationSubPage, 0);
    EXPECT_EQ(device.menuCursor, 1);
    // "1.Auto calibration ^": the item's row differs from the plain one by the mark alone.
    const std::vector<uint8_t> marked = rows(272, 288);
    EXPECT_NE(marked, plain);
    // Exit with the list open does not leave the calibration page greyed.
    keys({KeyOk, KeyExit});
    EXPECT_EQ(device.dropDownOpen, 0);
    EXPECT_EQ(indexAt(2, 280), 8);
    EXPECT_EQ(shutDownAndReadSettings().autoCalibration, 1);
}

TEST_F(CalibrationTest, LastCalibrationBoxesStayEmptyWithoutARecord) {
    openPage();
    // Hour 255 means that no calibration has been recorded. Every pixel inside the box must then
    // have the background index 1, with the border at x = 5 in index 0.
    ASSERT_EQ(device.settings.lastAutoCalibration.hour, 255);
    for (int x = 6; x < 88; ++x) {
        for (int y = 26; y < 38; ++y) ASSERT_EQ(indexAt(x, y), 1) << x << "," << y;
    }
    EXPECT_EQ(indexAt(5, 30), 0);
    device.settings.lastAutoCalibration = {2026, 17, 12, 23, 4, 5};
    device.settings.clockOffsetHours = 2;
    hostKey(EventRedraw);
    bool inked = false;
    // Looks for one pixel of text colour along row 30. The scan starts at x = 6 so that the
    // border, which has the same index, cannot pass for text.
    for (int x = 6; x < 88; ++x) inked = inked || indexAt(x, 30) == 0;
    EXPECT_TRUE(inked);
}

TEST_F(CalibrationTest, OneSecondTimerSetsTheTestSignalOnTheFirstChannel) {
    openPage();
    // A first channel other than 0 shows that the timer writes at scanMinChannel and not at a
    // fixed index. The cleared trace makes sure the 200000 comes from this tick.
    device.settings.scanMinChannel = 3;
    device.detector.trace1[3] = 0;
    onTimer(2);
    EXPECT_EQ(device.detector.trace1[3], 200000);
}

}  // namespace
