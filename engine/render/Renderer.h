#pragma once

#include <filesystem>
#include <future>
#include <memory>

#include "engine/render/UiArt.h"

namespace engine {

class Engine;
class GameObject;

struct RendererOptions {
  // The context is OpenGL ES 3.0 (else desktop GL 3.3 core): picks the shaders' dialect.
  bool gles = false;
  // The game's assets folder (fonts, the UI manifest, models).
  std::filesystem::path assetsDir;
  // The UI's icons, being painted already (UiArt::PaintIcons on a worker): started before the
  // GL context is made, they are painted while the window opens. Without them, Create has them
  // painted.
  std::shared_future<UiArt> uiIcons;
};

// Draws what the scene looks like into the current GL context's default framebuffer. It reads
// the scene (cameras, looks, lights, particles, the UI) and changes nothing in it but the
// camera's aspect, which follows the drawable.
class Renderer {
 public:
  // Needs a current GL context (3.3 core, or ES 3.0 when options.gles), made by the platform.
  // Returns nullptr, having logged why at error level, when the renderer cannot be set up
  // (a shader that does not compile, a context too old).
  static std::unique_ptr<Renderer> Create(const RendererOptions& options);
  virtual ~Renderer() = default;

  // One frame of the engine's scene into a drawable of drawableW x drawableH pixels.
  virtual void Draw(Engine& engine, int drawableW, int drawableH) = 0;
  // Readies what drawing root's UI (active or not) will take the first time it shows, at the
  // size the last frame was drawn: its texts' glyphs (and those of what each may show later),
  // room in the draw lists for its graphics, and the models' pictures (waited for). For a screen first shown in the middle of a
  // race, asked off the race. Draws nothing; nothing before the first Draw.
  virtual void Ready(const GameObject& root) = 0;
  // The last frame drawn, as an RGB PNG; false (logged) when there is none or the file cannot
  // be written.
  virtual bool SaveScreenshot(const std::filesystem::path& png) = 0;

 protected:
  Renderer() = default;
};

}  // namespace engine
