// SPDX-License-Identifier: MIT
#include "platform/sdl/window_identity.h"

#include <png.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace pc::window {

// The icon's PNG bytes, generated from desktop/icons at build time.
extern const unsigned char WindowIconPng[];
extern const std::size_t WindowIconPngSize;

namespace {

struct ImageEnd {
  void operator()(png_image* image) const { png_image_free(image); }
};

}  // namespace

void NameTheProgram() {
  // The X11 driver names the window's class from the first, the Wayland driver its app id
  // from the second.
  ::setenv("SDL_VIDEO_X11_WMCLASS", WindowClass, 0);
  ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", WindowClass, 0);
  SDL_SetHint(SDL_HINT_APP_NAME, "Vektaris");
}

void SetWindowIcon(SDL_Window* window) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, WindowIconPng, WindowIconPngSize) == 0) return;
  const std::unique_ptr<png_image, ImageEnd> guard(&image);
  image.format = PNG_FORMAT_RGBA;
  std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) return;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      pixels.data(), static_cast<int>(image.width), static_cast<int>(image.height), 32,
      static_cast<int>(PNG_IMAGE_ROW_STRIDE(image)), SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

}  // namespace pc::window
