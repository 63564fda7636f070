// The face, key, icon, menu and About box pictures the window reads from bmp/ in the working
// directory. A picture that is missing or unreadable stays null; the window draws a plain stand-in.
#pragma once

#include <SDL.h>

#include "host/menu_layout.h"
#include "runtime/key_codes.h"

class FaceImages {
public:
    FaceImages() = default;
    FaceImages(const FaceImages&) = delete;
    FaceImages& operator=(const FaceImages&) = delete;
    ~FaceImages();

    // Reads every picture; those that cannot be read stay null.
    void load(SDL_Renderer* renderer);
    // Frees every picture; done before the renderer they belong to goes.
    void release();

    SDL_Texture* face() const { return face_; }
    // Key `code` held down, or released.
    SDL_Texture* key(KeyCode code, bool held) const { return held ? held_[code] : released_[code]; }
    // The right-click menu's top menu or one of its submenus.
    SDL_Texture* menu(FaceMenu which) const { return menus_[static_cast<int>(which)]; }
    // The top menu while a recording is made: its recording row says "Stop recording".
    SDL_Texture* recordingMenu() const { return recordingMenu_; }
    SDL_Texture* aboutBox() const { return aboutBox_; }
    SDL_Surface* icon() const { return icon_; }

private:
    SDL_Texture* face_ = nullptr;
    SDL_Texture* held_[kKeyCount] = {};
    SDL_Texture* released_[kKeyCount] = {};
    SDL_Texture* menus_[4] = {};  // the Scenario submenu has none
    SDL_Texture* recordingMenu_ = nullptr;
    SDL_Texture* aboutBox_ = nullptr;
    SDL_Surface* icon_ = nullptr;
};
