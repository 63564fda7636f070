// The About box: the system's message box where it has one, otherwise the window's own, drawn
// over the face until OK, Enter or Escape; always the own one when the environment asks for it
// (LUMETRA_ABOUT_BOX=own), so that both can be seen (and tested) on one machine.
#pragma once

#include <SDL.h>

#include "host/key_table.h"

class AboutBox {
public:
    AboutBox();

    // Shows the box over `window`: true when the system's box was shown and has closed again;
    // false when the window's own is open now.
    bool show(SDL_Window* window);
    bool isOpen() const { return open_; }
    void close() { open_ = false; }
    // A left click at face point `p` while the own box is open: true when it hit OK and the
    // box has closed.
    bool click(FacePoint p);
    // Draws the own box over the face, from its picture or, without one, as a plain panel.
    static void draw(SDL_Renderer* renderer, SDL_Texture* picture);

private:
    bool open_ = false;
    bool ownOnly_;
};
