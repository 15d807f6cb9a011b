// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
#include "platform/sdl/SdlWindowIcon.h"

#include <SDL_image.h>

#include <cstddef>

namespace platform::sdl {

extern const unsigned char kWindowIconPng[];
extern const std::size_t kWindowIconPng_size;

void SetWindowIcon(SDL_Window* window) {
  SDL_RWops* bytes = SDL_RWFromConstMem(kWindowIconPng, int(kWindowIconPng_size));
  if (!bytes) return;
  SDL_Surface* icon = IMG_LoadPNG_RW(bytes);
  // IMG_LoadPNG_RW leaves the stream open, so it is closed here whether decoding worked or not.
  SDL_RWclose(bytes);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  // SDL keeps its own copy of the icon, so the surface can go at once.
  SDL_FreeSurface(icon);
}

}  // namespace platform::sdl
