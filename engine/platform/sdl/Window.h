#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/platform/InputEvent.h"

namespace engine {

struct WindowOptions {
  std::string title = "Window";
  // The first size, in screen points; a remembered one takes its place.
  int width = 540;
  int height = 960;
  // OpenGL ES 3.0 instead of desktop GL 3.3 core.
  bool gles = false;
  // Where the size, position and fullscreen state are kept between runs (none: not kept).
  std::optional<std::filesystem::path> stateFile;
  // Sized as asked whatever was remembered, and not resizable (a replay, a test).
  bool fixedSize = false;
};

// One SDL window with a current GL context, and the events of the whole app turned into
// InputEvents. F11 and Alt+Enter switch desktop fullscreen here; the game never sees them.
// SDL turns SIGINT and SIGTERM into a Quit event.
class Window {
 public:
  // nullptr, with the reason in error, when SDL's video or the GL context cannot be had.
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Game controllers are looked for from now on (a search of the devices that the first frame
  // need not wait for); those already plugged in arrive as "added" events on the next Poll.
  void StartGamepads();

  // The next event, false when there is none waiting.
  bool Poll(InputEvent& event);
  // Sleeps until an event is waiting or the time is up (at once when it is not positive).
  void WaitForEvent(std::chrono::steady_clock::duration most);

  // The GL drawable in pixels (larger than the window on a high-DPI screen).
  Vector2 DrawableSize() const;
  // The window in screen points.
  Vector2 Size() const;
  bool IsGles() const;
  // Swap waits for the display (else the caller paces the frames itself).
  bool HasVsync() const;
  std::string GlVersion() const;
  void Swap();

  bool IsFullscreen() const;
  void SetFullscreen(bool fullscreen);
  // Writes the size, position and fullscreen state to the state file (also done when closing).
  void SaveState();

  // Puts an event in SDL's queue as the window system would, so that it goes the whole way
  // through Poll (scripts and tests). Positions are 0..1 across the window.
  void PushKey(Key key);
  void PushMouseClick(Vector2 normalized);
  void PushFingerTap(Vector2 normalized);
  void PushQuit();
  // A phone going to the background and back.
  void PushBackground(bool background);
  void PushFocus(bool focused);
  // A game controller plugged in and pulled out while the game runs: a virtual one of SDL's,
  // which comes the whole way a real one does (device events, the controller's mapping). False,
  // logged, when SDL cannot make one. PressPadButton presses a button of it now and lets go at
  // the next Poll but one.
  bool PlugVirtualPad();
  void UnplugVirtualPad();
  void PressPadButton(PadButton button);

 private:
  struct Impl;
  explicit Window(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
