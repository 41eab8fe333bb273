// The renderer on a real stage-30 race: the game's own session (scene, racers, bots' inputs)
// stepped one 1/60 s game frame per drawn frame into an offscreen GL context (SDL's offscreen
// driver over Mesa's EGL, so no display is needed). Reports the time of each drawn frame
// (Renderer::Draw until the GL work is finished) and the allocations made while drawing, and
// those made by the game's frames, per frame of the race.
//
//   korvane_render_bench [--frames N] [--width W] [--height H] [--gles] [--json FILE] [--shot PNG]
// (--shot keeps the last frame drawn)
//
// Pin it to two cores for figures that can be compared:
//   flock /tmp/korvane-bench.lock taskset -c 0,1 build/bench/korvane_render_bench
#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "GameSession.h"
#include "engine/core/Log.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/InputEvent.h"
#include "engine/render/Renderer.h"
#include "window/AllocationCounter.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Options {
  int frames = 1200;
  int width = 540;
  int height = 960;
  bool gles = false;
  std::string json;
  std::string shot;
};

bool ParseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--frames" && hasValue) o.frames = std::atoi(argv[++i]);
    else if (a == "--width" && hasValue) o.width = std::atoi(argv[++i]);
    else if (a == "--height" && hasValue) o.height = std::atoi(argv[++i]);
    else if (a == "--json" && hasValue) o.json = argv[++i];
    else if (a == "--shot" && hasValue) o.shot = argv[++i];
    else if (a == "--gles") o.gles = true;
    else {
      std::fprintf(stderr, "usage: %s [--frames N] [--width W] [--height H] [--gles] [--json FILE] [--shot PNG]\n", argv[0]);
      return false;
    }
  }
  return o.frames > 0 && o.width > 0 && o.height > 0;
}

float At(std::vector<float> values, double q) {
  if (values.empty()) return 0.0f;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<std::size_t>(q * static_cast<double>(values.size())))];
}

// CPU time of every thread of the process (the GL driver's own threads draw the pixels).
double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

engine::InputEvent KeyDown(engine::Key key) {
  engine::InputEvent e;
  e.type = engine::InputEvent::Type::KeyDown;
  e.key = key;
  return e;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseArgs(argc, argv, options)) return 2;

  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "SDL video: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, options.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, options.gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* window = SDL_CreateWindow("korvane-bench", 0, 0, options.width, options.height,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    std::fprintf(stderr, "GL context: %s\n", SDL_GetError());
    return 1;
  }

  // A player at stage 30 (the game counts from 0), with preferences of the run's own.
  const fs::path work = fs::temp_directory_path() / fmt::format("korvane-render-bench-{}", ::getpid());
  fs::create_directories(work);
  const fs::path prefs = work / "prefs.json";
  std::ofstream(prefs) << R"({"version":1,"values":{"WaveNumber":{"int":29}}})" << "\n";

  int result = 0;
  {
    Korvane::GameSession session(Korvane::SessionOptions{.assetsDir = KORVANE_ASSETS_DIR, .prefsPath = prefs, .seed = 1});
    // The vibration is there before the scene is built, as in the window (which plugs its own in).
    session.Engine().Get<engine::Haptics>();
    session.Build(engine::Vector2(static_cast<float>(options.width), static_cast<float>(options.height)));
    auto renderer = engine::Renderer::Create({.gles = options.gles, .assetsDir = KORVANE_ASSETS_DIR});
    if (!renderer) {
      std::fprintf(stderr, "the renderer could not start\n");
      return 1;
    }
    engine::Engine& engine = session.Engine();
    const auto draw = [&] {
      renderer->Draw(engine, options.width, options.height);
      glFinish();
    };

    // Through the app-start and title screens into the race, drawing as a player would see it.
    for (int frame = 0; frame < 600 && session.Screen() != "InGame"; ++frame) {
      if (frame == 30 || frame == 120) session.Apply(KeyDown(engine::Key::Enter));
      session.Step();
      draw();
    }
    if (session.Screen() != "InGame") {
      std::fprintf(stderr, "the race did not start (screen \"%s\")\n", session.Screen().c_str());
      return 1;
    }

    std::vector<float> drawMs, cpuMs;
    std::vector<float> drawAllocations, stepAllocations;
    for (auto* v : {&drawMs, &cpuMs, &drawAllocations, &stepAllocations}) v->reserve(static_cast<std::size_t>(options.frames));
    const engine::Key forms[] = {engine::Key::Digit1, engine::Key::Digit2, engine::Key::Digit3};
    int frame = 0;
    for (; frame < options.frames && session.Screen() == "InGame"; ++frame) {
      // A form a second and a booster between, as the window benchmark's script plays.
      if (frame % 60 == 0) session.Apply(KeyDown(forms[(frame / 60) % 3]));
      if (frame % 60 == 30) session.Apply(KeyDown(engine::Key::Space));
      const std::uint64_t beforeStep = Korvane::AllocationCount();
      session.Step();
      const std::uint64_t beforeDraw = Korvane::AllocationCount();
      const double cpuStart = ProcessCpuMs();
      const auto start = Clock::now();
      draw();
      const auto end = Clock::now();
      const double cpuEnd = ProcessCpuMs();
      const std::uint64_t afterDraw = Korvane::AllocationCount();
      cpuMs.push_back(static_cast<float>(cpuEnd - cpuStart));
      drawMs.push_back(std::chrono::duration<float, std::milli>(end - start).count());
      stepAllocations.push_back(static_cast<float>(beforeDraw - beforeStep));
      drawAllocations.push_back(static_cast<float>(afterDraw - beforeDraw));
    }

    if (!options.shot.empty() && !renderer->SaveScreenshot(options.shot)) result = 1;
    const auto mean = [](const std::vector<float>& v) {
      double sum = 0.0;
      for (float x : v) sum += x;
      return v.empty() ? 0.0 : sum / static_cast<double>(v.size());
    };
    const std::string counting = Korvane::CountsAllocations() ? "" : " (not counted in this build)";
    std::printf("stage-30 race, %dx%d, %s: %zu frames drawn\n", options.width, options.height,
                options.gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core", drawMs.size());
    std::printf("  draw ms: median %.2f, p99 %.2f, max %.2f\n", At(drawMs, 0.5), At(drawMs, 0.99), At(drawMs, 1.0));
    std::printf("  draw CPU ms (all threads): median %.2f, mean %.2f\n", At(cpuMs, 0.5), mean(cpuMs));
    std::printf("  allocations per frame, drawing: mean %.2f, max %.0f%s\n", mean(drawAllocations),
                At(drawAllocations, 1.0), counting.c_str());
    std::printf("  allocations per frame, the game's step: mean %.2f, max %.0f%s\n", mean(stepAllocations),
                At(stepAllocations, 1.0), counting.c_str());
    if (!options.json.empty()) {
      std::ofstream out(options.json);
      out << fmt::format(
          R"({{"frames": {}, "draw_ms_median": {:.3f}, "draw_ms_p99": {:.3f}, "draw_ms_max": {:.3f}, )"
          R"("draw_allocations_mean": {:.3f}, "draw_allocations_max": {}, "step_allocations_mean": {:.3f}, "step_allocations_max": {}}})"
          "\n",
          drawMs.size(), At(drawMs, 0.5), At(drawMs, 0.99), At(drawMs, 1.0), mean(drawAllocations),
          At(drawAllocations, 1.0), mean(stepAllocations), At(stepAllocations, 1.0));
      if (!out) result = 1;
    }
    session.Quit();
  }
  std::error_code ec;
  fs::remove_all(work, ec);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return result;
}
