#include "engine/core/Application.h"

#include <SDL.h>

#include "engine/core/Engine.h"

namespace engine {

std::string Application::Platform() { return SDL_GetPlatform(); }

bool Application::IsMobilePlatform() {
  const std::string p = Platform();
  return p == "Android" || p == "iOS";
}

void Application::Quit() {
  if (Engine::HasCurrent()) Engine::Current().RequestQuit();
}

}  // namespace engine
