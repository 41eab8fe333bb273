#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace window_test {

// An X server of our own for one test: Xvfb on a display number it picks itself.
class VirtualDisplay {
 public:
  // Fails the test (not skips it) when Xvfb cannot start: the window tests must run.
  VirtualDisplay();
  ~VirtualDisplay();
  const std::string& Name() const { return name_; }
  bool Ok() const { return pid_ > 0 && !name_.empty(); }

 private:
  int pid_ = -1;
  std::string name_;
};

struct GameRun {
  int status = -1;
  std::string output;
};

// The game in a window on the display, with its data folder in `data`, with these options.
GameRun RunGame(const VirtualDisplay& display, const std::filesystem::path& data, const std::string& args);

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  bool Empty() const { return rgb.empty(); }
  // The mean colour (0-255 per channel) of a rectangle of fractions of the picture.
  struct Mean {
    double r = 0, g = 0, b = 0;
    double Brightness() const { return (r + g + b) / 3.0; }
  };
  Mean MeanOf(double x0, double y0, double x1, double y1) const;
};

Picture ReadPng(const std::filesystem::path& file);
// Mean absolute difference per channel (0-255) of two same-sized pictures in a rectangle.
double Difference(const Picture& a, const Picture& b, double x0 = 0, double y0 = 0, double x1 = 1, double y1 = 1);

std::string ReadText(const std::filesystem::path& file);

}  // namespace window_test
