/*
 * Passes the address unchanged to SDL and turns its zero-for-success result into a bool.
 */
#include "engine/platform/open_url.h"

#include <SDL2/SDL.h>

#include "engine/core/log.h"

namespace engine {

bool OpenUrl(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  log::Error("Could not open " + url + ": " + SDL_GetError());
  return false;
}

}  // namespace engine
