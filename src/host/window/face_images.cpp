#include "host/window/face_images.h"

#include <string>

namespace {

SDL_Texture* loadTexture(SDL_Renderer* renderer, const std::string& path) {
    SDL_Surface* surface = SDL_LoadBMP(path.c_str());
    if (surface == nullptr) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    return texture;
}

void destroy(SDL_Texture*& texture) {
    if (texture != nullptr) SDL_DestroyTexture(texture);
    texture = nullptr;
}

}  // namespace

FaceImages::~FaceImages() {
    release();
}

void FaceImages::release() {
    destroy(face_);
    for (int i = 0; i < kKeyCount; ++i) {
        destroy(held_[i]);
        destroy(released_[i]);
    }
    for (SDL_Texture*& menu : menus_) destroy(menu);
    destroy(aboutBox_);
    if (icon_ != nullptr) SDL_FreeSurface(icon_);
    icon_ = nullptr;
}

void FaceImages::load(SDL_Renderer* renderer) {
    face_ = loadTexture(renderer, "bmp/lumetra.bmp");
    for (int i = 0; i < kKeyCount; ++i) {
        const std::string name = std::string("bmp/") + keyName(static_cast<KeyCode>(i));
        held_[i] = loadTexture(renderer, name + ".bmp");
        released_[i] = loadTexture(renderer, name + "0.bmp");
    }
    menus_[static_cast<int>(FaceMenu::Top)] = loadTexture(renderer, "bmp/menu.bmp");
    menus_[static_cast<int>(FaceMenu::Battery)] = loadTexture(renderer, "bmp/menu_battery.bmp");
    menus_[static_cast<int>(FaceMenu::Network)] = loadTexture(renderer, "bmp/menu_network.bmp");
    aboutBox_ = loadTexture(renderer, "bmp/about_box.bmp");
    icon_ = SDL_LoadBMP("bmp/icon.bmp");
}
