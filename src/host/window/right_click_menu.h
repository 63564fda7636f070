// The face's right-click menu in the window: the top menu at the pointer, kept inside the
// window, one submenu beside it, the row under the pointer lit, the rows that need the
// instrument greyed while it is off and the controls greyed while a recording is replayed.
// Drawn from the menu pictures, or as plain panels where they are missing; the Scenario
// submenu, which lists files, is a plain panel with its names in the instrument's small font.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/menu_layout.h"
#include "host/window/face_images.h"

class RightClickMenu {
public:
    // What a click chose; `index` is the battery preset or the condition.
    struct Choice {
        enum class Kind : uint8_t {
            None,
            About,
            Battery,
            RunDown,
            Network,
            Screenshot,
            WindowShot,
            Recording,
            Scenario
        };
        Kind kind = Kind::None;
        int32_t index = 0;  // the battery preset, the condition or the scenario file
    };

    bool isOpen() const { return open_; }
    // Whether a recording is being made (its row then says "Stop recording"), and whether one
    // can be started now; the recording row is greyed when neither.
    void setRecording(bool recording, bool canStart) {
        recording_ = recording;
        canStartRecording_ = canStart;
    }
    // Whether a recording is being replayed: the Battery and Network rows are then greyed, as
    // the replay's controls are the recording's.
    void setReplaying(bool replaying) { replaying_ = replaying; }
    // The scenario files the Scenario submenu lists (at most kScenarioMenuMostRows), and
    // whether one can be chosen now; the Scenario row is greyed when not.
    void setScenarios(std::vector<std::string> names, bool offered) {
        scenarios_ = std::move(names);
        if (scenarios_.size() > static_cast<size_t>(kScenarioMenuMostRows)) {
            scenarios_.resize(kScenarioMenuMostRows);
        }
        scenariosOffered_ = offered;
    }
    const std::vector<std::string>& scenarios() const { return scenarios_; }
    void openAt(int32_t x, int32_t y);
    void close() { open_ = false; }

    // The pointer moved: lights the row under it and opens the submenu of a top row it rests
    // on. True when what the menu shows has changed.
    bool hover(int32_t x, int32_t y);
    // A left click while the menu is open. A row that opens a submenu keeps the menu open; any
    // other click closes it, and a row that is greyed chooses nothing.
    Choice click(int32_t x, int32_t y, bool instrumentOn);

    void draw(SDL_Renderer* renderer, const FaceImages& images, bool instrumentOn) const;

    // The menu's place in client coordinates; the submenu's while one is open.
    SDL_Rect area(FaceMenu menu) const;

private:
    struct Row {
        FaceMenu menu;
        int32_t row;  // -1: none
    };

    int32_t rows(FaceMenu menu) const;
    Row rowAt(int32_t x, int32_t y) const;
    void openSubmenu(FaceMenu menu, int32_t topRow);
    bool greyed(FaceMenu menu, int32_t row, bool instrumentOn) const;
    void drawMenu(SDL_Renderer* renderer, SDL_Texture* picture, FaceMenu menu,
                  bool instrumentOn) const;

    bool open_ = false;
    FaceMenu submenu_ = FaceMenu::Top;  // Top: no submenu open
    SDL_Point top_{};
    SDL_Point sub_{};
    Row lit_{FaceMenu::Top, -1};
    bool recording_ = false;
    bool canStartRecording_ = false;
    bool replaying_ = false;
    std::vector<std::string> scenarios_;
    bool scenariosOffered_ = false;
};
