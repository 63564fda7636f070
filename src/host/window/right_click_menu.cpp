#include "host/window/right_click_menu.h"

#include <algorithm>

#include "display/small_font.h"
#include "host/key_table.h"

namespace {

constexpr SDL_Color kPanel = {244, 245, 247, 255};
constexpr SDL_Color kEdge = {120, 124, 132, 255};
constexpr SDL_Color kHighlight = {60, 110, 200, 80};
// Laid over a row that cannot be chosen: its text fades towards the panel.
constexpr SDL_Color kGreyVeil = {244, 245, 247, 170};
constexpr SDL_Color kText = {24, 26, 30, 255};
// The small font's cells, and where a row's text stands in its row.
constexpr int32_t kGlyphWidth = 8;
constexpr int32_t kGlyphRows = 12;
constexpr int32_t kTextTop = (kMenuRowHeight - kGlyphRows) / 2;
constexpr const char* kNoScenarios = "(no scenarios/*.toml here)";

void setColour(SDL_Renderer* renderer, SDL_Color c) {
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
}

// The blend mode belongs to the renderer, not to one call, so it goes back to NONE for the opaque
// fills that follow.
void blend(SDL_Renderer* renderer, SDL_Color c, const SDL_Rect& r) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    setColour(renderer, c);
    SDL_RenderFillRect(renderer, &r);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
}

// `text` in the small font from (x, y), its top left; cut with "..." where it would pass `right`.
void drawSmallText(SDL_Renderer* renderer, int32_t x, int32_t y, int32_t right,
                   const std::string& text) {
    std::string shown = text;
    const size_t fits = static_cast<size_t>(std::max(0, (right - x) / kGlyphWidth));
    if (shown.size() > fits) shown = shown.substr(0, fits > 3 ? fits - 3 : 0) + "...";
    setColour(renderer, kText);
    for (size_t i = 0; i < shown.size(); ++i) {
        const auto code = static_cast<unsigned char>(shown[i]);
        const uint8_t* glyph = kSmallFont[code < 128 ? code : '?'];
        for (int32_t row = 0; row < kGlyphRows; ++row) {
            for (int32_t bit = 0; bit < kGlyphWidth; ++bit) {
                if ((glyph[row] & (0x80 >> bit)) != 0) {
                    SDL_RenderDrawPoint(renderer, x + static_cast<int32_t>(i) * kGlyphWidth + bit,
                                        y + row);
                }
            }
        }
    }
}

}  // namespace

int32_t RightClickMenu::rows(FaceMenu menu) const {
    if (menu != FaceMenu::Scenario) return menuRows(menu);
    // An empty folder still shows one row, greyed, that says so.
    return std::max<int32_t>(1, static_cast<int32_t>(scenarios_.size()));
}

// Near the right or bottom edge the menu moves back until it just fits. Only these two sides are
// limited, so x and y are expected to be 0 or more.
void RightClickMenu::openAt(int32_t x, int32_t y) {
    top_ = {std::min(x, kClientWidth - kTopMenuWidth),
            std::min(y, kClientHeight - kTopMenuRows * kMenuRowHeight)};
    open_ = true;
    submenu_ = FaceMenu::Top;
    lit_ = {FaceMenu::Top, -1};
}

SDL_Rect RightClickMenu::area(FaceMenu menu) const {
    const SDL_Point at = menu == FaceMenu::Top ? top_ : sub_;
    return {at.x, at.y, menuWidth(menu), rows(menu) * kMenuRowHeight};
}

RightClickMenu::Row RightClickMenu::rowAt(int32_t x, int32_t y) const {
    const SDL_Point p{x, y};
    // The submenu lies over the top menu where they meet.
    if (submenu_ != FaceMenu::Top) {
        const SDL_Rect r = area(submenu_);
        if (SDL_PointInRect(&p, &r) == SDL_TRUE) return {submenu_, (y - r.y) / kMenuRowHeight};
    }
    const SDL_Rect r = area(FaceMenu::Top);
    // The rectangle leaves out its lower edge, so the quotient stays below the row count and can
    // index kTopMenuOpens.
    if (SDL_PointInRect(&p, &r) == SDL_TRUE) return {FaceMenu::Top, (y - r.y) / kMenuRowHeight};
    return {FaceMenu::Top, -1};
}

void RightClickMenu::openSubmenu(FaceMenu menu, int32_t topRow) {
    submenu_ = menu;
    const int32_t width = menuWidth(menu);
    const int32_t height = rows(menu) * kMenuRowHeight;
    // Beside the top menu, on the right where it fits, else on the left; level with its row
    // unless that runs off the bottom.
    int32_t x = top_.x + kTopMenuWidth - 1;
    if (x + width > kClientWidth) x = std::max(top_.x - width + 1, 0);
    const int32_t y = std::clamp(top_.y + topRow * kMenuRowHeight, 0, kClientHeight - height);
    sub_ = {x, y};
}

bool RightClickMenu::hover(int32_t x, int32_t y) {
    if (!open_) return false;
    const Row before = lit_;
    const FaceMenu submenuBefore = submenu_;
    lit_ = rowAt(x, y);
    if (lit_.row >= 0 && lit_.menu == FaceMenu::Top) {
        const FaceMenu opens = kTopMenuOpens[lit_.row];
        // A greyed row opens no submenu; the top rows do not depend on the instrument.
        if (opens == FaceMenu::Top || greyed(FaceMenu::Top, lit_.row, true)) {
            submenu_ = FaceMenu::Top;
        } else if (opens != submenu_) {
            openSubmenu(opens, lit_.row);
        }
    }
    return before.menu != lit_.menu || before.row != lit_.row || submenuBefore != submenu_;
}

RightClickMenu::Choice RightClickMenu::click(int32_t x, int32_t y, bool instrumentOn) {
    hover(x, y);
    const Row row = lit_;
    Choice choice;
    if (row.row < 0) {
        open_ = false;
        return choice;
    }
    if (greyed(row.menu, row.row, instrumentOn)) {
        return choice;  // a greyed row does nothing and the menu stays
    } else if (row.menu == FaceMenu::Top) {
        if (kTopMenuOpens[row.row] != FaceMenu::Top) return choice;  // its submenu is open
        choice.kind = row.row == kScreenshotRow   ? Choice::Kind::Screenshot
                      : row.row == kWindowShotRow ? Choice::Kind::WindowShot
                      : row.row == kRecordingRow  ? Choice::Kind::Recording
                                                  : Choice::Kind::About;
    } else if (row.menu == FaceMenu::Scenario) {
        choice.kind = Choice::Kind::Scenario;
        choice.index = row.row;
    } else if (row.menu == FaceMenu::Battery) {
        choice.kind = row.row < kBatteryPresetCount ? Choice::Kind::Battery : Choice::Kind::RunDown;
        choice.index = row.row;
    } else {
        choice.kind = Choice::Kind::Network;
        choice.index = row.row;
    }
    open_ = false;
    return choice;
}

bool RightClickMenu::greyed(FaceMenu menu, int32_t row, bool instrumentOn) const {
    if (menu == FaceMenu::Top && row == kRecordingRow) return !recording_ && !canStartRecording_;
    // A scenario is chosen while the instrument is off, as a recording is started.
    if (menu == FaceMenu::Top && row == kScenarioRow) return !scenariosOffered_;
    if (menu == FaceMenu::Scenario) return scenarios_.empty() || !scenariosOffered_;
    // A replayed session's battery and network are the recording's; the menu's would make
    // the replay go another way.
    if (replaying_ && (menu != FaceMenu::Top || kTopMenuOpens[row] != FaceMenu::Top)) return true;
    return menuRowNeedsInstrument(menu) && !instrumentOn;
}

void RightClickMenu::draw(SDL_Renderer* renderer, const FaceImages& images,
                          bool instrumentOn) const {
    if (!open_) return;
    drawMenu(renderer, recording_ ? images.recordingMenu() : images.menu(FaceMenu::Top),
             FaceMenu::Top, instrumentOn);
    if (submenu_ != FaceMenu::Top) {
        drawMenu(renderer, images.menu(submenu_), submenu_, instrumentOn);
    }
}

void RightClickMenu::drawMenu(SDL_Renderer* renderer, SDL_Texture* picture, FaceMenu menu,
                              bool instrumentOn) const {
    const SDL_Rect r = area(menu);
    if (picture != nullptr) {
        SDL_RenderCopy(renderer, picture, nullptr, &r);
    } else {
        setColour(renderer, kEdge);
        SDL_RenderFillRect(renderer, &r);
        const SDL_Rect inner = {r.x + 1, r.y + 1, r.w - 2, r.h - 2};
        setColour(renderer, kPanel);
        SDL_RenderFillRect(renderer, &inner);
    }
    // The greyed rows, the lit row, and the top row whose submenu is open.
    for (int32_t row = 0; row < rows(menu); ++row) {
        if (menu == FaceMenu::Scenario) {
            const std::string& name = scenarios_.empty() ? kNoScenarios : scenarios_[row];
            drawSmallText(renderer, r.x + kMenuTextInset, r.y + row * kMenuRowHeight + kTextTop,
                          r.x + r.w - kMenuTextInset, name);
        }
        if (greyed(menu, row, instrumentOn)) {
            const int32_t top = row == 0 ? r.y + 1 : r.y + row * kMenuRowHeight;
            const int32_t bottom =
                row == rows(menu) - 1 ? r.y + r.h - 1 : r.y + (row + 1) * kMenuRowHeight;
            blend(renderer, kGreyVeil, {r.x + 1, top, r.w - 2, bottom - top});
        }
        const bool lit = lit_.menu == menu && lit_.row == row;
        const bool opened =
            menu == FaceMenu::Top && submenu_ != FaceMenu::Top && kTopMenuOpens[row] == submenu_;
        if ((lit && !greyed(menu, row, instrumentOn)) || opened) {
            blend(renderer, kHighlight, {r.x, r.y + row * kMenuRowHeight, r.w, kMenuRowHeight});
        }
    }
}
