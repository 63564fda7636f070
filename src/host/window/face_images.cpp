/*
 * Loads the window's BMP pictures and owns them until release. A file goes from checked bytes to
 * an SDL surface and on to a texture of the given renderer, and a failure at any step yields null
 * without stopping the other pictures from loading.
 */
#include "host/window/face_images.h"

#include <string>
#include <vector>

#include "host/window/picture_file.h"

namespace {

// SDL decodes the picture from the bytes read and checked beforehand, never from the file:
// its own reader would wait on a pipe and believe any size a header claims.
SDL_Surface* loadSurface(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!readPictureFile(path.c_str(), bytes)) return nullptr;
    // SDL reads straight from `bytes` without copying, so the vector must live until the decoding
    // below is done.
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (source == nullptr) return nullptr;
    // The 1 makes SDL close `source` itself, also when decoding fails.
    return SDL_LoadBMP_RW(source, 1);
}

SDL_Texture* loadTexture(SDL_Renderer* renderer, const std::string& path) {
    SDL_Surface* surface = loadSurface(path);
    if (surface == nullptr) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    // The texture has its own copy of the pixels, so the surface goes whether or not the texture
    // was made.
    SDL_FreeSurface(surface);
    return texture;
}

void destroy(SDL_Texture*& texture) {
    if (texture != nullptr) SDL_DestroyTexture(texture);
    // Cleared through the reference, so releasing twice, by hand and then in the destructor, frees
    // nothing twice.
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
    // The icon stays a surface, which belongs to no renderer.
    icon_ = loadSurface("bmp/icon.bmp");
}
