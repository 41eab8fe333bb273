/*
 * Opens an SDL window with a GL context, turns SDL's event queue into InputEvents and remembers
 * the window's geometry between runs. Open starts SDL video, reads the state file, then makes the
 * window and the context; Impl owns these handles and frees them when the Window goes. Poll draws
 * events from the queue and passes each to Impl::Translate, which drops those the game has no use
 * for or handles them on the spot. The Push methods and the virtual controller feed SDL itself, so
 * simulated input takes that same path. NoteWindowed keeps the last windowed geometry, which Save
 * writes out.
 */
#include "engine/platform/sdl/Window.h"

#include <SDL.h>
#include <fmt/format.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// What is remembered between runs: the windowed geometry and whether it was fullscreen.
struct WindowState {
  int x = 0, y = 0, width = 0, height = 0;
  // Stays false when the file lacks a usable x or y; Open then centres the window and still uses
  // the remembered size.
  bool hasPosition = false;
  bool fullscreen = false;
};

// Empty when there is nothing to restore. A file that cannot be opened is passed over without a
// message, as on a first run; one that opens but makes no sense is logged.
std::optional<WindowState> ReadState(const fs::path& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  // The last argument turns exceptions off: malformed text gives a discarded value, which is not
  // an object and so is caught by the next check.
  const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
  if (!json.is_object()) {
    Log::Error(fmt::format("{}: not a window state (a JSON object); the default size is used", file.string()));
    return std::nullopt;
  }
  WindowState state;
  // Leaves out as it was and returns false when the key is missing or not an integer, so 540.0 or
  // "540" is refused.
  const auto number = [&](const char* key, int& out) {
    const auto it = json.find(key);
    if (it == json.end() || !it->is_number_integer()) return false;
    out = it->get<int>();
    return true;
  };
  // Both sides must lie in 100..16384, ends included: 99x800 is refused as a whole, not clamped.
  // The || chain reads each number before its range is tested.
  if (!number("width", state.width) || !number("height", state.height) || state.width < 100 || state.height < 100 ||
      state.width > 16384 || state.height > 16384) {
    Log::Error(fmt::format("{}: no usable width and height; the default size is used", file.string()));
    return std::nullopt;
  }
  // The position is optional, and half of one counts as none: with x but no y the flag stays
  // false.
  state.hasPosition = number("x", state.x) && number("y", state.y);
  if (const auto it = json.find("fullscreen"); it != json.end() && it->is_boolean()) state.fullscreen = it->get<bool>();
  return state;
}

// The point is on one of the displays now connected.
bool OnSomeDisplay(int x, int y) {
  // With one 1920x1080 display at 0,0, a window remembered at -30,10 is tested at 10,50 and keeps
  // its place; one at 1900,10 is tested at 1940,50, which is outside, so Open centres it. This
  // covers a display unplugged since the last run.
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect bounds;
    const SDL_Point point{x + 40, y + 40};  // a corner a little inside, so that the title bar shows
    if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_PointInRect(&point, &bounds)) return true;
  }
  return false;
}

// Keypad digits and keypad Enter fold into the same Key as the main ones. Translate drops whatever
// ends up as Key::Other, so a new key needs a case here before the game can see it, and one in
// CodeOf before PushKey can send it.
Key KeyOf(SDL_Keycode code) {
  switch (code) {
    case SDLK_1: case SDLK_KP_1: return Key::Digit1;
    case SDLK_2: case SDLK_KP_2: return Key::Digit2;
    case SDLK_3: case SDLK_KP_3: return Key::Digit3;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_SPACE: return Key::Space;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_p: return Key::P;
    case SDLK_m: return Key::M;
    case SDLK_RETURN: case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_AC_BACK: return Key::Back;
    default: return Key::Other;
  }
}

// The reverse of KeyOf, with the main key standing for those that have a keypad twin.
// KeyOf(CodeOf(key)) must give key back, or a pushed key would arrive as another one. Key::Other
// becomes SDLK_UNKNOWN, which Translate drops again.
SDL_Keycode CodeOf(Key key) {
  switch (key) {
    case Key::Digit1: return SDLK_1;
    case Key::Digit2: return SDLK_2;
    case Key::Digit3: return SDLK_3;
    case Key::Left: return SDLK_LEFT;
    case Key::Right: return SDLK_RIGHT;
    case Key::Up: return SDLK_UP;
    case Key::Down: return SDLK_DOWN;
    case Key::Space: return SDLK_SPACE;
    case Key::Escape: return SDLK_ESCAPE;
    case Key::P: return SDLK_p;
    case Key::M: return SDLK_m;
    case Key::Enter: return SDLK_RETURN;
    case Key::Back: return SDLK_AC_BACK;
    case Key::Other: break;
  }
  return SDLK_UNKNOWN;
}

// PressPadButton also searches this mapping backwards, so each PadButton but Other should keep
// exactly one SDL button.
PadButton PadButtonOf(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
    default: return PadButton::Other;
  }
}

}  // namespace

// Holds the SDL handles and the state that must last from one event to the next. Window's methods
// are mostly thin calls into it.
struct Window::Impl {
  WindowOptions options;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool vsync = false;
  // Set by a minimize event and cleared by the restore or show that follows, so that Background
  // and Foreground come in pairs.
  bool minimized = false;
  // True only once the controller subsystem has started, so the destructor quits just what was
  // begun.
  bool gamepads = false;
  // The last windowed geometry, kept while fullscreen so that it is what is remembered.
  WindowState windowed;
  // Open controllers by instance id, which stays the same while a device is connected; device
  // indices shift as others come and go.
  std::map<SDL_JoystickID, SDL_GameController*> pads;
  // The virtual controller of scripts and tests, and its button to let go of.
  SDL_Joystick* virtualPad = nullptr;
  // -1 when no virtual button is held.
  int virtualButtonDown = -1;
  bool releaseAtNextPoll = false;
  // SDL's finger ids to the pointer numbers the game sees, for the fingers now touching.
  std::map<SDL_FingerID, int> fingers;

  // Also runs when Open gives up halfway, hence the null checks. The context goes before its
  // window, and both before the video subsystem that Open started.
  ~Impl() {
    for (auto& [id, pad] : pads) SDL_GameControllerClose(pad);
    DetachVirtual();
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    if (gamepads) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  Vector2 Drawable() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
  }

  // Window points to drawable pixels.
  Vector2 ToPixels(int x, int y) const {
    // Mouse events come in window points, while the game works in drawable pixels. With a 540x960
    // window on a 1080x1920 drawable, point 270,480 becomes pixel 540,960. A side of zero length
    // gives 0 instead of a division by zero.
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    const Vector2 drawable = Drawable();
    return {ww > 0 ? x * drawable.x / ww : 0.0f, wh > 0 ? y * drawable.y / wh : 0.0f};
  }

  // Does nothing while the window is fullscreen, minimized or maximized, so the geometry from
  // before that change survives and is what Save writes.
  void NoteWindowed() {
    if (SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) return;
    SDL_GetWindowSize(window, &windowed.width, &windowed.height);
    SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
    windowed.hasPosition = true;
  }

  // A finger keeps its number from touch to lift. If fingers A and B hold 1 and 2 and A lifts, the
  // next finger gets 1 while B stays 2. On release the number is still returned for the PointerUp
  // event, but the entry is gone; a release of an unknown finger stores nothing.
  int FingerPointer(SDL_FingerID finger, bool release) {
    auto it = fingers.find(finger);
    int id = 0;
    if (it == fingers.end()) {
      // Pointer 0 is the mouse; fingers take the smallest free number from 1.
      const auto taken = [&](int candidate) {
        for (const auto& [f, used] : fingers)
          if (used == candidate) return true;
        return false;
      };
      id = 1;
      while (taken(id)) ++id;
      if (!release) fingers[finger] = id;
    } else {
      id = it->second;
      if (release) fingers.erase(it);
    }
    return id;
  }

  // One SDL event as an InputEvent; false for events the game has no use for.
  bool Translate(const SDL_Event& e, InputEvent& out) {
    using T = InputEvent::Type;
    switch (e.type) {
      case SDL_QUIT: out.type = T::Quit; return true;
      case SDL_APP_WILLENTERBACKGROUND: out.type = T::Background; return true;
      case SDL_APP_DIDENTERFOREGROUND: out.type = T::Foreground; return true;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          // SDL sends this for changes made by the user and by code alike, so a fullscreen switch
          // also reaches the game as Resized.
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            NoteWindowed();
            out.type = T::Resized;
            out.size = Drawable();
            return true;
          case SDL_WINDOWEVENT_MOVED: NoteWindowed(); return false;
          case SDL_WINDOWEVENT_FOCUS_LOST: out.type = T::FocusLost; return true;
          case SDL_WINDOWEVENT_FOCUS_GAINED: out.type = T::FocusGained; return true;
          case SDL_WINDOWEVENT_MINIMIZED:
            minimized = true;
            out.type = T::Background;
            return true;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
            // SDL also sends these when a window is first shown or leaves the maximized state;
            // without the flag the game would get a Foreground with no Background before it.
            if (!minimized) return false;
            minimized = false;
            out.type = T::Foreground;
            return true;
          default: return false;
        }
      case SDL_KEYDOWN: {
        // Held keys repeat; passing repeats on would flip fullscreen back and forth while F11
        // stays down.
        if (e.key.repeat) return false;
        const SDL_Keycode code = e.key.keysym.sym;
        if (code == SDLK_F11 || ((code == SDLK_RETURN || code == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT))) {
          SetFullscreen(!(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN));
          return false;
        }
        out.type = T::KeyDown;
        out.key = KeyOf(code);
        return out.key != Key::Other;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // A finger's own events come as such; SDL's mouse copies of them are dropped.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
        out.type = e.type == SDL_MOUSEBUTTONDOWN ? T::PointerDown : T::PointerUp;
        out.pixel = ToPixels(e.button.x, e.button.y);
        out.pointerId = 0;
        return true;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
        out.type = T::PointerMove;
        out.pixel = ToPixels(e.motion.x, e.motion.y);
        out.pointerId = 0;
        return true;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        const Vector2 drawable = Drawable();
        out.type = e.type == SDL_FINGERDOWN ? T::PointerDown : e.type == SDL_FINGERUP ? T::PointerUp : T::PointerMove;
        // A move of a finger whose touch was not seen is dropped here, before FingerPointer could
        // give it a number.
        if (out.type == T::PointerMove && !fingers.count(e.tfinger.fingerId)) return false;
        out.pixel = {e.tfinger.x * drawable.x, e.tfinger.y * drawable.y};
        out.pointerId = FingerPointer(e.tfinger.fingerId, out.type == T::PointerUp);
        return true;
      }
      case SDL_CONTROLLERDEVICEADDED:
        // In an "added" event which is a device index, in a "removed" one an instance id. The
        // index is therefore turned into the instance id before it serves as the key of pads.
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
          const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
          // Opening a controller that is already open only adds a reference to it; closing gives
          // that one back and leaves the first in use.
          if (pads.count(id)) {
            SDL_GameControllerClose(pad);
            return false;
          }
          pads[id] = pad;
          Log::Info(fmt::format("Game controller connected: {}", SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?"));
          out.type = T::PadAdded;
          return true;
        }
        return false;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (auto it = pads.find(e.cdevice.which); it != pads.end()) {
          SDL_GameControllerClose(it->second);
          pads.erase(it);
          Log::Info("Game controller disconnected");
          out.type = T::PadRemoved;
          return true;
        }
        return false;
      case SDL_CONTROLLERBUTTONDOWN:
        out.type = T::PadButtonDown;
        out.padButton = PadButtonOf(e.cbutton.button);
        return out.padButton != PadButton::Other;
      default: return false;
    }
  }

  void SetFullscreen(bool fullscreen) {
    // Must come before the switch: once the window is fullscreen, NoteWindowed no longer records
    // anything.
    if (fullscreen) NoteWindowed();
    if (SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
      Log::Error(fmt::format("Cannot switch fullscreen {}: {}", fullscreen ? "on" : "off", SDL_GetError()));
  }

  void Save() {
    // A fixed-size window never writes, so a replay or test leaves the player's remembered
    // geometry alone.
    if (!options.stateFile || options.fixedSize) return;
    NoteWindowed();
    // Size and flag come from different places: a 540x960 window now fullscreen on a 1920x1080
    // display is saved as 540x960 with fullscreen true, and Open later rebuilds both.
    nlohmann::json json = {{"width", windowed.width},
                           {"height", windowed.height},
                           {"fullscreen", (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0}};
    if (windowed.hasPosition) {
      json["x"] = windowed.x;
      json["y"] = windowed.y;
    }
    std::error_code ec;
    // The error is not looked at here; a directory that is still missing shows when the temporary
    // file is opened.
    fs::create_directories(options.stateFile->parent_path(), ec);
    const fs::path temp = fs::path(options.stateFile->string() + ".tmp");
    {
      std::ofstream out(temp, std::ios::trunc);
      out << json.dump() << "\n";
      if (!out) {
        Log::Error(fmt::format("Cannot write the window state to {}", temp.string()));
        return;
      }
    }
    // The block above has closed the stream, so the rename puts the new file in place of the old
    // in one step, and a reader does not meet a half-written one.
    fs::rename(temp, *options.stateFile, ec);
    if (ec) Log::Error(fmt::format("Cannot write the window state to {}: {}", options.stateFile->string(), ec.message()));
  }

  void DetachVirtual() {
    if (!virtualPad) return;
    // The id is read while the handle is still open. Detaching needs a device index, which may
    // have changed since the pad was plugged in, so the loop finds it again by id.
    const SDL_JoystickID id = SDL_JoystickInstanceID(virtualPad);
    SDL_JoystickClose(virtualPad);
    virtualPad = nullptr;
    virtualButtonDown = -1;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id) {
        SDL_JoystickDetachVirtual(i);
        break;
      }
  }

  void Push(SDL_Event e) {
    // SDL copies the event into its queue, so callers can change theirs and push it again for the
    // release.
    e.common.timestamp = SDL_GetTicks();
    SDL_PushEvent(&e);
  }
};

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = fmt::format("no video: {}", SDL_GetError());
    return nullptr;
  }
  // Without a display SDL may fall back on a driver that shows nothing: a game nobody can see
  // or close would run forever. Those drivers are used only when asked for by name.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  // An unset SDL_VIDEODRIVER with "offscreen" chosen by SDL is refused; SDL_VIDEODRIVER=dummy with
  // "dummy" in use goes on.
  if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && (!asked || driver != asked)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    error = fmt::format("no display to show the window on (SDL found only its \"{}\" video driver)", driver);
    return nullptr;
  }
  // From here on Impl's destructor undoes the video start, so the later failures simply return.
  auto impl = std::make_unique<Impl>();
  impl->options = options;
  std::optional<WindowState> state;
  if (options.stateFile && !options.fixedSize) state = ReadState(*options.stateFile);
  int width = state ? state->width : options.width;
  int height = state ? state->height : options.height;
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  if (state && state->hasPosition && OnSomeDisplay(state->x, state->y)) {
    x = state->x;
    y = state->y;
  }

  // Attributes are global to SDL and shape the window as well as the context, so they are cleared
  // of earlier settings and set before SDL_CreateWindow.
  SDL_GL_ResetAttributes();
  if (options.gles) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  } else {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  }
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (!options.fixedSize) flags |= SDL_WINDOW_RESIZABLE;
  impl->window = SDL_CreateWindow(options.title.c_str(), x, y, width, height, flags);
  if (!impl->window) {
    error = fmt::format("cannot open a {}x{} window: {}", width, height, SDL_GetError());
    return nullptr;
  }
  SDL_SetWindowMinimumSize(impl->window, 180, 240);
  impl->context = SDL_GL_CreateContext(impl->window);
  if (!impl->context) {
    error = fmt::format("cannot make an {} context: {}", options.gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core", SDL_GetError());
    return nullptr;
  }
  SDL_GL_MakeCurrent(impl->window, impl->context);
  // The interval applies to the current context, so this follows SDL_GL_MakeCurrent. A refusal is
  // no error: HasVsync then reports false.
  impl->vsync = SDL_GL_SetSwapInterval(1) == 0;
  impl->NoteWindowed();
  // Fullscreen comes after the windowed creation, so leaving it brings back the remembered size
  // and place.
  if (state && state->fullscreen) impl->SetFullscreen(true);
  return std::unique_ptr<Window>(new Window(std::move(impl)));
}

void Window::StartGamepads() {
  // Further calls do nothing once it has worked; after a failure the flag stays false and the next
  // call tries again.
  if (impl_->gamepads) return;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Error(fmt::format("Game controllers cannot be used: {}", SDL_GetError()));
    return;
  }
  impl_->gamepads = true;
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Save asks SDL about the live window, so it runs here, before impl_ is destroyed.
Window::~Window() { impl_->Save(); }

bool Window::Poll(InputEvent& event) {
  // A virtual button pressed before the last Poll has been seen down: let go of it now.
  if (impl_->virtualPad && impl_->virtualButtonDown >= 0) {
    // The first Poll after a press only sets the flag and lets SDL report the button as down; the
    // second releases it. Letting go any sooner could end the press before SDL had noticed it.
    if (impl_->releaseAtNextPoll) {
      SDL_JoystickSetVirtualButton(impl_->virtualPad, impl_->virtualButtonDown, SDL_RELEASED);
      impl_->virtualButtonDown = -1;
      impl_->releaseAtNextPoll = false;
    } else {
      impl_->releaseAtNextPoll = true;
    }
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // Translate may fill in part of the event and still return false, so each try starts afresh.
    // The caller should read event only when Poll returns true.
    event = InputEvent{};
    if (impl_->Translate(e, event)) return true;
  }
  return false;
}

void Window::WaitForEvent(std::chrono::steady_clock::duration most) {
  // The cast cuts fractions off, so a wait under one millisecond returns at once.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(most).count();
  if (ms <= 0) return;
  // The null event leaves what arrived in the queue for Poll. A wait is cut to one second, so
  // asking for five may return after one with nothing waiting; callers must check the time
  // themselves.
  SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<long long>(ms, 1000)));
}

Vector2 Window::DrawableSize() const { return impl_->Drawable(); }

Vector2 Window::Size() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(impl_->window, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

bool Window::IsGles() const { return impl_->options.gles; }
bool Window::HasVsync() const { return impl_->vsync; }

std::string Window::GlVersion() const {
  int major = 0, minor = 0, profile = 0;
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &minor);
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
  // Profile ES with 3 and 0 reads "OpenGL ES 3.0"; other profiles read as plain "OpenGL".
  return fmt::format("{} {}.{}", profile == SDL_GL_CONTEXT_PROFILE_ES ? "OpenGL ES" : "OpenGL", major, minor);
}

void Window::Swap() { SDL_GL_SwapWindow(impl_->window); }

bool Window::IsFullscreen() const { return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN) != 0; }
void Window::SetFullscreen(bool fullscreen) { impl_->SetFullscreen(fullscreen); }
void Window::SaveState() { impl_->Save(); }

void Window::PushKey(Key key) {
  // Zeroed, so no modifier is set: a pushed Enter reaches the game and does not count as
  // Alt+Enter.
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.windowID = SDL_GetWindowID(impl_->window);
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = CodeOf(key);
  e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
  impl_->Push(e);
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  impl_->Push(e);
}

void Window::PushMouseClick(Vector2 normalized) {
  const Vector2 size = Size();
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = SDL_GetWindowID(impl_->window);
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  e.button.clicks = 1;
  // Window points, not pixels, because Translate scales them: in a 540x960 window 0.5,0.25 becomes
  // 270,240, and twice that on a drawable of double size.
  e.button.x = static_cast<Sint32>(normalized.x * size.x);
  e.button.y = static_cast<Sint32>(normalized.y * size.y);
  impl_->Push(e);
  e.type = SDL_MOUSEBUTTONUP;
  e.button.state = SDL_RELEASED;
  impl_->Push(e);
}

void Window::PushFingerTap(Vector2 normalized) {
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = 1;
  // Finger positions stay 0..1, as SDL's own do; Translate multiplies them by the drawable size.
  e.tfinger.x = normalized.x;
  e.tfinger.y = normalized.y;
  e.tfinger.pressure = 1.0f;
  e.tfinger.windowID = SDL_GetWindowID(impl_->window);
  impl_->Push(e);
  e.type = SDL_FINGERUP;
  e.tfinger.pressure = 0.0f;
  impl_->Push(e);
}

bool Window::PlugVirtualPad() {
  // The controller subsystem has to run before a virtual device can be attached, so a script need
  // not call StartGamepads first.
  StartGamepads();
  if (impl_->virtualPad) return true;
  const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                               SDL_CONTROLLER_BUTTON_MAX, 0);
  if (device < 0 || !(impl_->virtualPad = SDL_JoystickOpen(device))) {
    Log::Error(fmt::format("No virtual game controller: {}", SDL_GetError()));
    return false;
  }
  return true;
}

void Window::UnplugVirtualPad() { impl_->DetachVirtual(); }

void Window::PressPadButton(PadButton button) {
  if (!impl_->virtualPad) return;
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
    if (PadButtonOf(static_cast<Uint8>(b)) == button) {
      // Only one virtual button is tracked, so an earlier one still held is let go before the new
      // one goes down.
      if (impl_->virtualButtonDown >= 0)
        SDL_JoystickSetVirtualButton(impl_->virtualPad, impl_->virtualButtonDown, SDL_RELEASED);
      SDL_JoystickSetVirtualButton(impl_->virtualPad, b, SDL_PRESSED);
      impl_->virtualButtonDown = b;
      // Starts the two-Poll count again for the new press.
      impl_->releaseAtNextPoll = false;
      return;
    }
}

void Window::PushQuit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  impl_->Push(e);
}

void Window::PushBackground(bool background) {
  SDL_Event e{};
  // These app events bypass the minimized flag, so a simulated trip to the background does not
  // disturb a real minimize.
  e.type = background ? SDL_APP_WILLENTERBACKGROUND : SDL_APP_DIDENTERFOREGROUND;
  impl_->Push(e);
}

void Window::PushFocus(bool focused) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = SDL_GetWindowID(impl_->window);
  e.window.event = focused ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
  impl_->Push(e);
}

}  // namespace engine
