/*
 * Shows the About box through SDL's message box, or keeps an own box open when that fails or the
 * environment rules it out. After show returns false, the caller draws the box and passes clicks
 * to it until it closes.
 */
#include "host/window/about_box.h"

#include <cstdlib>
#include <cstring>

namespace {

bool wantsOwnAboutBox() {
    // getenv gives null for an unset variable, which strcmp must not receive; any value but
    // exactly "own" counts as no.
    const char* choice = std::getenv("LUMETRA_ABOUT_BOX");
    return choice != nullptr && std::strcmp(choice, "own") == 0;
}

}  // namespace

AboutBox::AboutBox() : ownOnly_(wantsOwnAboutBox()) {}

bool AboutBox::show(SDL_Window* window) {
    const SDL_MessageBoxButtonData ok = {
        SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"};
    const SDL_MessageBoxData box = {SDL_MESSAGEBOX_INFORMATION,
                                    window,
                                    "About Lumetra",
                                    "Lumetra Version 1.0",
                                    1,
                                    &ok,
                                    nullptr};
    int pressed = 0;
    // With ownOnly_ set, the system's box is never tried. SDL returns 0 on success, once the user
    // has closed the box; which button was pressed does not matter, as there is one.
    if (!ownOnly_ && SDL_ShowMessageBox(&box, &pressed) == 0) return true;
    // No message box here (an X server without its core fonts, say), or the own one asked
    // for.
    open_ = true;
    return false;
}

bool AboutBox::click(FacePoint at) {
    const SDL_Point p{at.x, at.y};
    // The button's origin is relative to the box: a box at x 50 with the button at 20 puts it at
    // 70. draw computes the same rectangle, and the two must agree.
    const SDL_Rect ok = {kAboutBoxOrigin.x + kAboutOkOrigin.x, kAboutBoxOrigin.y + kAboutOkOrigin.y,
                         kAboutOkSize.x, kAboutOkSize.y};
    if (SDL_PointInRect(&p, &ok) != SDL_TRUE) return false;
    open_ = false;
    return true;
}

void AboutBox::draw(SDL_Renderer* renderer, SDL_Texture* picture) {
    const SDL_Rect box = {kAboutBoxOrigin.x, kAboutBoxOrigin.y, kAboutBoxWidth, kAboutBoxHeight};
    // The picture covers the whole box, button included, so the plain panel and its button are
    // drawn only without one.
    if (picture != nullptr) {
        SDL_RenderCopy(renderer, picture, nullptr, &box);
        return;
    }
    SDL_SetRenderDrawColor(renderer, 240, 240, 240, 255);
    SDL_RenderFillRect(renderer, &box);
    const SDL_Rect ok = {box.x + kAboutOkOrigin.x, box.y + kAboutOkOrigin.y, kAboutOkSize.x,
                         kAboutOkSize.y};
    SDL_SetRenderDrawColor(renderer, 120, 124, 132, 255);
    SDL_RenderFillRect(renderer, &ok);
}
