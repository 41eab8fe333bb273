/*
 * Tells from compile-time macros which platform the build is for, and passes a quit request to the
 * running engine, if there is one.
 */
#include "engine/core/Application.h"

#include "engine/core/Engine.h"

#ifdef __APPLE__
#include <TargetConditionals.h>
#endif

namespace engine {

// The names SDL gives the platforms, known at build time.
std::string Application::Platform() {
#if defined(__ANDROID__)
  // Android is tested before Linux because its compilers define __linux__ as well.
  return "Android";
#elif defined(__APPLE__)
#if TARGET_OS_IPHONE
  return "iOS";
#else
  return "Mac OS X";
#endif
#elif defined(_WIN32)
  return "Windows";
#elif defined(__linux__)
  return "Linux";
#else
  return "Unknown";
#endif
}

bool Application::IsMobilePlatform() {
  const std::string p = Platform();
  return p == "Android" || p == "iOS";
}

void Application::Quit() {
  if (Engine::HasCurrent()) Engine::Current().RequestQuit();
}

}  // namespace engine
