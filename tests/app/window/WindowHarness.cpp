/*
 * Runs the real game on a private X display and turns what it leaves behind into values a test can
 * check. A VirtualDisplay must be up before RunGame, which returns once the game has ended, so the
 * screenshots and text files it wrote can then be read. Pictures are judged by averages over
 * rectangles given as fractions, which keeps the checks free of pixel positions.
 */
#include "WindowHarness.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace window_test {

VirtualDisplay::VirtualDisplay() {
  int fds[2];
  if (::pipe(fds) != 0) {
    ADD_FAILURE() << "no pipe for Xvfb";
    return;
  }
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(fds[0]);
    // The child inherits the pipe's write end under this same number, and Xvfb writes the display
    // number it picked there.
    const std::string fd = std::to_string(fds[1]);
    const int devnull = ::open("/dev/null", O_WRONLY);
    ::dup2(devnull, 2);
    ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  // The parent's write end is closed by now, so a child that dies before answering ends the read
  // instead of leaving it blocked. An answer of 99 gives the name ":99".
  std::string number;
  char c;
  while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(fds[0]);
  if (pid_ < 0 || number.empty()) {
    ADD_FAILURE() << "Xvfb could not start (is the xvfb package installed? scripts/setup.sh installs it)";
    name_.clear();
    return;
  }
  name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
  // A failed start can leave a child without a display name, so the pid alone decides; waitpid
  // then reaps it.
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
}

GameRun RunGame(const VirtualDisplay& display, const std::filesystem::path& data, const std::string& args) {
  std::filesystem::create_directories(data);
  // SDL's dummy audio driver: the tests need no sound card. The GL driver, loaded and unloaded
  // at run time, leaves blocks the leak checker cannot even name; the game's own objects are
  // checked for leaks by the headless tests, which build the same scene.
  const std::string cmd = "DISPLAY=" + display.Name() + " XDG_DATA_HOME=" + data.string() +
                          " SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 " + KORVANE_GAME_EXE + " " + args +
                          " 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
  GameRun run;
  char buf[512];
  while (pipe && fgets(buf, sizeof buf, pipe.get())) run.output += buf;
  // Closing by hand yields the exit status; release() keeps the unique_ptr from closing the pipe a
  // second time.
  const int raw = pclose(pipe.release());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

Picture ReadPng(const std::filesystem::path& file) {
  Picture picture;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return picture;
  image.format = PNG_FORMAT_RGB;
  // The size depends on the format set above: at three bytes a pixel, 540 x 960 takes 1,555,200
  // bytes.
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) {
    picture.rgb.clear();
    return picture;
  }
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  return picture;
}

Picture::Mean Picture::MeanOf(double x0, double y0, double x1, double y1) const {
  Mean mean;
  // Cut down to whole pixels, the right and bottom edges left out: 0.25 to 0.5 of 100 pixels
  // covers 25 to 49. The fractions must stay within 0 to 1.
  const int px0 = static_cast<int>(x0 * width), px1 = static_cast<int>(x1 * width);
  const int py0 = static_cast<int>(y0 * height), py1 = static_cast<int>(y1 * height);
  double n = 0;
  for (int y = py0; y < py1; ++y)
    for (int x = px0; x < px1; ++x) {
      const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
      mean.r += p[0];
      mean.g += p[1];
      mean.b += p[2];
      ++n;
    }
  if (n > 0) {
    mean.r /= n;
    mean.g /= n;
    mean.b /= n;
  }
  return mean;
}

double Difference(const Picture& a, const Picture& b, double x0, double y0, double x1, double y1) {
  if (a.width != b.width || a.height != b.height || a.Empty()) return -1;
  double sum = 0, n = 0;
  for (int y = static_cast<int>(y0 * a.height); y < static_cast<int>(y1 * a.height); ++y)
    for (int x = static_cast<int>(x0 * a.width); x < static_cast<int>(x1 * a.width); ++x)
      for (int c = 0; c < 3; ++c) {
        const std::size_t i = (static_cast<std::size_t>(y) * a.width + x) * 3 + c;
        sum += std::abs(static_cast<int>(a.rgb[i]) - static_cast<int>(b.rgb[i]));
        ++n;
      }
  // n counts channels, not pixels: a single pixel off by 30 in red alone gives 10. A rectangle
  // without pixels gives -1, which no real difference can be.
  return n > 0 ? sum / n : -1;
}

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  // A file that cannot be opened adds nothing, so the result is an empty string.
  text << in.rdbuf();
  return text.str();
}

}  // namespace window_test
