#pragma once

#include <string>

namespace engine {

// Facts about the running app, and the way to end it.
class Application {
 public:
  static constexpr const char* kProductName = "Korvane";
  static std::string ProductName() { return kProductName; }
  // "Linux", "Android", "iOS", ...
  static std::string Platform();
  static bool IsMobilePlatform();
  // Asks the running engine to quit at the end of the frame.
  static void Quit();
};

}  // namespace engine
