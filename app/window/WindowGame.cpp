#include "window/WindowGame.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <future>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <csignal>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <vector>

#include "EventLog.h"
#include "FramePacer.h"
#include "GameSession.h"
#include "InputScript.h"
#include "Replay.h"
#include "StartupTimes.h"
#include "audio/SoundBank.h"
#include "audio/SoundManager.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/sdl/PlatformHaptics.h"
#include "engine/platform/sdl/SdlMixerBackend.h"
#include "engine/platform/sdl/Window.h"
#include "engine/render/Renderer.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/ui/UIStateMachine.h"
#include "race/GameManager.h"
#include "ui/UIManager.h"
#include "sdk/analytics/Analytics.h"
#include "window/AllocationCounter.h"

namespace Korvane {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }


// The preferences a run starts from, as one JSON line for a replay ("{}" for none at all).
std::string PrefsAsOneLine(const engine::Prefs& prefs) {
  const nlohmann::json json = nlohmann::json::parse(prefs.Text(), nullptr, false);
  const auto values = json.find("values");
  return values == json.end() || values->empty() ? std::string("{}") : json.dump();
}

struct FrameStats {
  std::vector<float> frameMs;        // drawing frames: events, game frames, draw, swap; no sleep
  std::vector<std::uint32_t> allocations;  // per drawn frame while a race runs
  double firstFrameMs = -1.0;        // process start to the first frame drawn
  std::string firstScreen;

  void Write(const fs::path& file, bool vsync, const std::string& gl) const {
    std::vector<float> sorted = frameMs;
    std::sort(sorted.begin(), sorted.end());
    const auto at = [&](double q) {
      return sorted.empty() ? 0.0 : sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(q * sorted.size()))];
    };
    std::uint64_t allocTotal = 0, allocMax = 0;
    for (std::uint32_t a : allocations) {
      allocTotal += a;
      allocMax = std::max<std::uint64_t>(allocMax, a);
    }
    const nlohmann::json json = {
        {"frames", frameMs.size()},
        {"frame_ms_median", at(0.5)},
        {"frame_ms_p99", at(0.99)},
        {"frame_ms_max", sorted.empty() ? 0.0 : sorted.back()},
        {"first_frame_ms", firstFrameMs},
        {"first_screen", firstScreen},
        {"race_frames", allocations.size()},
        {"race_allocations_per_frame_mean",
         CountsAllocations() ? nlohmann::json(allocations.empty() ? 0.0 : double(allocTotal) / allocations.size())
                             : nlohmann::json()},
        {"race_allocations_per_frame_max", CountsAllocations() ? nlohmann::json(allocMax) : nlohmann::json()},
        // All the run's, start-up's too: a counter that counts.
        {"allocations", CountsAllocations() ? nlohmann::json(AllocationCount()) : nlohmann::json()},
        {"vsync", vsync},
        {"gl", gl},
    };
    std::ofstream out(file, std::ios::trunc);
    out << json.dump(2) << "\n";
    if (!out) engine::Log::Error(fmt::format("Cannot write the frame statistics to {}", file.string()));
  }
};

using engine::Log;

// Readies for the device, off a race, the sounds a race plays, so that none is converted at its
// first play in the middle of one: the short sounds, one a call, then the loops of the stage's
// three forms and the booster's (a look-up once they are made). The other loops (six forms',
// the music's) are left to their first play: their converted samples would hold about 5 MB for
// nothing.
void ReadyNextSounds(engine::AudioBackend& device, std::size_t& nextShort) {
  SoundManager* sounds = SoundManager::Instance();
  if (!sounds) return;
  const std::vector<engine::AudioClipPtr>& clips = sounds->ResourceSounds;
  for (; nextShort < clips.size(); ++nextShort)
    if (!SoundBank::IsLoop(static_cast<SoundType>(nextShort))) {
      device.Prepare(clips[nextShort++]);
      return;
    }
  GameManager* game = GameManager::Instance();
  if (!game) return;
  const Table_Map_Wave& stage = game->CurrentWaveData();
  for (const int form : {stage.SELECTED_TYPE_LEFT, stage.SELECTED_TYPE_CENTER, stage.SELECTED_TYPE_RIGHT})
    if (form >= 0 && static_cast<std::size_t>(form) < clips.size()) device.Prepare(clips[static_cast<std::size_t>(form)]);
  if (const engine::AudioSource* booster = sounds->Booster_Audio.Get()) device.Prepare(booster->Clip());
}

// Off a race, the simulated analytics make room for the events a race sends (see
// SentRecord::KeepRoom).
void KeepAnalyticsRoom(engine::Engine& engine) {
  const auto* host = engine.Find<sdk::analytics::AnalyticsHost>();
  if (auto* analytics = host ? dynamic_cast<sdk::analytics::SimulatedAnalytics*>(host->Analytics()) : nullptr)
    analytics->KeepRoom();
}

// The race's screens and its end's, from the racers' release to the result: their drawn frames
// must allocate nothing.
bool RaceShows(const std::string& screen) { return screen == "InGame" || screen == "Result"; }

// Off a race, what the race's screens take the first time they show is made: the glyphs of their
// texts, room in the UI's lists, room in every particle system (one under a screen starts when
// the screen shows).
void ReadyRaceScreens(engine::Renderer& renderer, engine::Engine& engine) {
  const UIManager* ui = UIManager::Instance();
  if (const engine::UIStateMachine* screens = ui ? ui->UIStateMachine.Get() : nullptr)
    for (const char* screen : {"InGame", "Result"})
      if (const engine::GameObject* root = screens->ScreenRoot(screen)) renderer.Ready(*root);
  for (const auto& object : engine.GetScene().Objects())
    for (engine::ParticleSystem* particles : object->GetComponents<engine::ParticleSystem>()) particles->ReserveRoom();
}

// Runs the script's commands as their game time comes.
class ScriptPlayer {
 public:
  ScriptPlayer(std::vector<ScriptCommand> commands, std::string fileName)
      : commands_(std::move(commands)), fileName_(std::move(fileName)) {}

  bool Done() const { return next_ >= commands_.size(); }
  bool Failed() const { return failed_; }
  // A shot is due this frame: the frame is drawn and saved to this file.
  std::optional<fs::path> TakeShot() { return std::exchange(shot_, std::nullopt); }

  // Before each game frame, at game time now.
  void Run(double now, GameSession& session, engine::Window& window) {
    using K = ScriptCommand::Kind;
    while (!Done()) {
      const ScriptCommand& c = commands_[next_];
      const double due = c.relative ? last_ + c.at : c.at;
      if (now + 1e-9 < due) return;
      if (c.kind == K::Wait) {
        if (session.Screen() != c.text) {
          if (now - due > c.timeout) Fail(c, fmt::format("the screen is \"{}\" after {} s, not \"{}\"", session.Screen(), c.timeout, c.text));
          else return;
        }
        last_ = now;
        ++next_;
        continue;
      }
      last_ = now;
      ++next_;
      switch (c.kind) {
        case K::Tap: window.PushMouseClick(c.point); break;
        case K::Touch: window.PushFingerTap(c.point); break;
        case K::Key: window.PushKey(c.key); break;
        case K::Shot: shot_ = c.text; break;
        case K::Expect:
          if (session.Screen() != c.text) Fail(c, fmt::format("the screen is \"{}\", not \"{}\"", session.Screen(), c.text));
          break;
        case K::Background: window.PushBackground(true); break;
        case K::Foreground: window.PushBackground(false); break;
        case K::FocusLost: window.PushFocus(false); break;
        case K::FocusGained: window.PushFocus(true); break;
        case K::Close: window.PushQuit(); break;
        case K::Terminate: ::raise(SIGTERM); break;
        case K::PadPlug:
          if (!window.PlugVirtualPad()) Fail(c, "no game controller could be plugged in");
          break;
        case K::PadUnplug: window.UnplugVirtualPad(); break;
        case K::Pad: window.PressPadButton(c.padButton); break;
        case K::Wait: break;
      }
      if (c.kind == K::Shot) return;  // one shot a frame
    }
  }

 private:
  void Fail(const ScriptCommand& c, const std::string& what) {
    std::cerr << "korvane: " << fileName_ << ":" << c.line << ": " << what << "\n";
    failed_ = true;
    next_ = commands_.size();
  }

  std::vector<ScriptCommand> commands_;
  std::string fileName_;
  std::size_t next_ = 0;
  double last_ = 0.0;
  bool failed_ = false;
  std::optional<fs::path> shot_;
};

}  // namespace

int RunWindowGame(const WindowGameOptions& options) {
  StartupTimes startup(options.processStart);
  startup.Mark("options");
  // The files that steer the run are read first: a bad one is told before any window opens.
  std::optional<Replay> replay;
  std::optional<ScriptPlayer> script;
  try {
    if (options.replayFile) replay = Replay::Read(*options.replayFile);
    if (options.scriptFile) script.emplace(ReadInputScript(*options.scriptFile), options.scriptFile->string());
  } catch (const std::exception& e) {
    std::cerr << "korvane: " << e.what() << "\n";
    return 2;
  }

  const fs::path dataFolder = engine::Prefs::DataFolder();
  // A replay plays on preferences of its own: the player's progress is not touched.
  std::optional<fs::path> prefsPath = options.prefsPath;
  std::optional<ReplayPrefs> replayPrefs;
  if (replay) {
    try {
      replayPrefs.emplace(replay->prefsJson);
    } catch (const ReplayError& e) {
      std::cerr << "korvane: " << e.what() << "\n";
      return 1;
    }
    prefsPath = replayPrefs->File();
  }

  engine::WindowOptions windowOptions;
  windowOptions.title = "Korvane";
  windowOptions.gles = options.gles;
  windowOptions.stateFile = dataFolder / "window.json";
  if (options.size) {
    windowOptions.width = options.size->first;
    windowOptions.height = options.size->second;
  }
  if (replay) {
    windowOptions.width = static_cast<int>(replay->size.x);
    windowOptions.height = static_cast<int>(replay->size.y);
  }
  windowOptions.fixedSize = replay || script || options.size;

  // The sound device and the vibration are opened first, before the window and before any
  // worker starts: SDL's subsystems must not be started from two threads at once, and SDL's
  // first start may fork a D-Bus helper, which must not happen while other threads run.
  std::unique_ptr<engine::AudioBackend> soundOut = std::make_unique<engine::SdlMixerBackend>();
  std::unique_ptr<engine::HapticsBackend> vibration = engine::MakePlatformHaptics();
  startup.Mark("sound out and vibration");
  // Opening the window is mostly the GL driver being loaded, on one core: on another the UI's
  // icons are painted and the game is made meanwhile, its data read, its sounds synthesised, its
  // scene built. None of that touches the window; the game is handed to this thread whole once
  // it is made. It is built for the window's size asked for, and resized if the window opens at
  // another. One worker does it all in turn: more threads beside the window's would take time
  // from it on two cores, and the worker is done well before the window is open.
  std::promise<engine::UiArt> paintedIcons;
  std::shared_future<engine::UiArt> uiIcons = paintedIcons.get_future().share();
  EventLog events;
  const engine::Vector2 askedSize(static_cast<float>(windowOptions.width), static_cast<float>(windowOptions.height));
  struct MadeGame {
    std::unique_ptr<GameSession> session;
    std::string startPrefs;  // the preferences before the scene woke, for a record
    StartupTimes times;
  };
  std::future<MadeGame> made =
      std::async(std::launch::async, [&, soundOut = std::move(soundOut), vibration = std::move(vibration),
                                      paintedIcons = std::move(paintedIcons)]() mutable {
        MadeGame game{.times = StartupTimes()};
        paintedIcons.set_value(engine::UiArt::PaintIcons());
        game.times.Mark("icons");
        GameSceneAssets assets = GameSceneAssets::Load(options.assetsDir);
        game.times.Mark("game data");
        game.session = std::make_unique<GameSession>(SessionOptions{.assetsDir = options.assetsDir,
                                                                    .prefsPath = prefsPath,
                                                                    .seed = replay ? replay->seed : options.seed,
                                                                    .pauseOnFocusLoss = options.pauseOnFocusLoss,
                                                                    .developerTools = options.developerTools,
                                                                    .events = options.eventsFile ? &events : nullptr});
        engine::Engine& engine = game.session->Engine();
        // Read before the scene wakes, which may already change them.
        if (options.recordFile) game.startPrefs = PrefsAsOneLine(engine.GetPrefs());
        engine.Get<engine::AudioMixer>().UseBackend(std::move(soundOut));
        engine.Get<engine::Haptics>().UseBackend(std::move(vibration));
        game.session->Build(replay ? replay->size : askedSize, std::move(assets), &game.times);
        return game;
      });
  std::string problem;
  std::unique_ptr<engine::Window> window = engine::Window::Open(windowOptions, problem);
  startup.Mark("window and GL context");
  if (!window) {
    std::cerr << "korvane: cannot open the game window: " << problem << "\n"
              << "  (without a display, play races with: korvane --headless)\n";
    return 1;
  }
  Log::Info(fmt::format("Window {}x{} (drawable {}x{}), {}, vsync {}", window->Size().x, window->Size().y,
                        window->DrawableSize().x, window->DrawableSize().y, window->GlVersion(),
                        window->HasVsync() ? "on" : "off (frames paced by sleeping)"));

  std::unique_ptr<engine::Renderer> renderer = engine::Renderer::Create(
      engine::RendererOptions{.gles = options.gles, .assetsDir = options.assetsDir, .uiIcons = std::move(uiIcons)});
  if (!renderer) {
    std::cerr << "korvane: the renderer could not start (see " << (dataFolder / "korvane.log").string() << ")\n";
    return 1;
  }
  startup.Mark("renderer");

  int exitCode = 0;
  FrameStats stats;
  {
    MadeGame game;
    try {
      game = made.get();
    } catch (const std::exception& e) {
      std::cerr << "korvane: " << e.what() << "\n";
      return 1;
    }
    startup.Mark("waiting for the game");
    GameSession& session = *game.session;
    engine::Engine& engine = session.Engine();
    const std::string& startPrefs = game.startPrefs;
    const engine::Vector2 startSize = replay ? replay->size : window->DrawableSize();
    if (startSize != (replay ? replay->size : askedSize)) session.Resize(startSize);

    Replay record;
    record.seed = options.seed;
    record.size = startSize;
    record.prefsJson = startPrefs;
    std::size_t nextReplayed = 0;

    const auto apply = [&](const engine::InputEvent& event) {
      if (options.recordFile && IsReplayed(event)) record.inputs.push_back({session.Frame(), event});
      session.Apply(event);
    };

    bool running = true;
    auto last = Clock::now();
    // Real time for a player's own run; fixed game frames for what must give the same race again.
    FramePacer pacer(script || replay || options.recordFile, window->HasVsync());
    bool drewFirst = false;
    std::size_t preparedSounds = 0;
    // The allocations since the last drawn frame (of the game frames not drawn too), and whether
    // the race's screens showed all along.
    std::uint64_t allocationsAtDraw = AllocationCount();
    bool raceSinceDraw = false;
    bool raceScreensReady = false;
    Clock::time_point lastDraw{};
    while (running) {
      const auto frameStart = Clock::now();
      // An input that starts the race (handled below) is the title's, not the race's.
      raceSinceDraw = raceSinceDraw && RaceShows(session.Screen());
      engine::InputEvent event;
      while (window->Poll(event)) {
        using T = engine::InputEvent::Type;
        if (event.type == T::Quit) {
          running = false;
          continue;
        }
        // Texts are drawn from the font size nearest their size in pixels: a new size readies again.
        if (event.type == T::Resized) raceScreensReady = false;
        // A replay's own inputs stand for the player's; the window's size still follows the window.
        if (replay && IsReplayed(event) && event.type != T::Resized) continue;
        if (replay && event.type == T::Resized) {
          session.Resize(event.size);
          continue;
        }
        apply(event);
      }

      // How far this drawing frame advances the game: one game frame with a script (its times
      // are game times); else the time that passed, by whole game frames or in one step.
      FramePacer::Advance advance{.frames = 1};
      if (!script) advance = pacer.Elapsed(frameStart - last);
      const int frames = pacer.FixedFrames() ? advance.frames : advance.seconds > 0.0f ? 1 : 0;
      last = frameStart;
      for (int i = 0; i < frames && running; ++i) {
        // Script times count game frames, which go on while the game is paused.
        if (script) script->Run(static_cast<double>(session.Frame()) * kGameFrame, session, *window);
        if (replay) {
          while (nextReplayed < replay->inputs.size() && replay->inputs[nextReplayed].frame == session.Frame())
            session.Apply(replay->inputs[nextReplayed++].event);
          if (session.Frame() >= replay->endFrame) {
            running = false;
            break;
          }
        }
        if (pacer.FixedFrames()) session.Step();
        else session.Step(advance.seconds);
        if (session.QuitRequested()) running = false;
      }
      const std::optional<fs::path> shot = script ? script->TakeShot() : std::nullopt;
      const auto drawInterval = pacer.DrawInterval(session.Screen() == "InGame");
      // A little early is on time: the wait below wakes about when the interval ends.
      const bool due = Clock::now() - lastDraw >= drawInterval - std::chrono::milliseconds(2);
      const bool draw = script ? shot || session.Frame() % std::max(1, options.drawEvery) == 0 || !drewFirst
                               : due || !drewFirst;
      if (draw) {
        const engine::Vector2 drawable = window->DrawableSize();
        renderer->Draw(engine, static_cast<int>(drawable.x), static_cast<int>(drawable.y));
        if (shot && !renderer->SaveScreenshot(*shot)) exitCode = 1;
        window->Swap();
        const auto frameEnd = Clock::now();
        lastDraw = frameStart;
        if (drewFirst && !RaceShows(session.Screen())) {
          ReadyNextSounds(engine.Get<engine::AudioMixer>().Backend(), preparedSounds);
          KeepAnalyticsRoom(engine);
          if (!raceScreensReady) ReadyRaceScreens(*renderer, engine);
          raceScreensReady = true;
        } else if (RaceShows(session.Screen())) {
          raceScreensReady = false;
        }
        if (!drewFirst) {
          startup.Mark("first frame");
          Log::Info(fmt::format("{}; meanwhile on a worker: {}", startup.Describe("Start-up to the first frame"),
                                game.times.StepsText()));
          window->StartGamepads();
#ifdef __GLIBC__
          // What the start-up's worker freed (the sounds' synthesis, the data's parsing) sits in
          // its own malloc arena, which the main thread's allocations do not reuse: given back
          // to the system now, it does not stay on top of the race's memory.
          malloc_trim(0);
#endif
          drewFirst = true;
          stats.firstFrameMs = Ms(frameEnd - options.processStart);
          stats.firstScreen = session.Screen();
        }
        // Counted before the statistics' own lists grow.
        const auto allocations = static_cast<std::uint32_t>(AllocationCount() - allocationsAtDraw);
        stats.frameMs.push_back(static_cast<float>(Ms(frameEnd - frameStart)));
        if (raceSinceDraw && RaceShows(session.Screen())) stats.allocations.push_back(allocations);
        allocationsAtDraw = AllocationCount();
        raceSinceDraw = true;
      }
      // A script ends the game once its last command has run (and its last shot is taken).
      if (script && script->Done()) running = false;
      if (!script && running) {
        // Until the next drawing is due or an input comes; the game frames owed meanwhile run
        // before that drawing, each on its own fixed step.
        const auto nextDraw = lastDraw + pacer.DrawInterval(session.Screen() == "InGame");
        window->WaitForEvent(std::max(nextDraw, frameStart + std::chrono::milliseconds(1)) - Clock::now());
      }
    }
    if (script && script->Failed()) exitCode = 1;
    record.endFrame = session.Frame();
    // The game's own quit: it saves the progress, mid-race too.
    session.Quit();
    if (options.recordFile) {
      try {
        record.Write(*options.recordFile);
      } catch (const std::exception& e) {
        std::cerr << "korvane: " << e.what() << "\n";
        exitCode = 1;
      }
    }
  }
  if (options.eventsFile) {
    try {
      events.WriteTo(*options.eventsFile);
    } catch (const std::exception& e) {
      std::cerr << "korvane: " << e.what() << "\n";
      exitCode = 1;
    }
  }
  if (options.frameStatsFile) stats.Write(*options.frameStatsFile, window->HasVsync(), window->GlVersion());
  return exitCode;
}

}  // namespace Korvane
