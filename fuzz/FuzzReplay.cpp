// A replay file as --replay reads it: any bytes are a replay or one ReplayError naming the file
// and a line of it; what a replay writes reads back the same; and its inputs, given to a running
// game, stop nothing.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "GameSession.h"
#include "Replay.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SilentBackend.h"
#include "engine/platform/Haptics.h"

namespace {

constexpr const char* kFileName = "fuzz.replay";
// Game frames one input may play: enough to reach a race now and then (the game keeps its
// place between inputs), few enough to keep thousands of inputs a minute.
constexpr int kMaxStepsPerInput = 90;

// Never destroyed: at exit the game's own statics may be gone before this one would be, and a
// game is always destroyed before they are.
Korvane::GameSession* session = nullptr;

// The sources' assets, or a copy of them (KORVANE_FUZZ_ASSETS) that a long run keeps while the
// sources change.
std::filesystem::path AssetsDir() {
  const char* copy = std::getenv("KORVANE_FUZZ_ASSETS");
  return copy && *copy ? std::filesystem::path(copy) : std::filesystem::path(KORVANE_ASSETS_DIR);
}

Korvane::GameSession& Game() {
  if (session && !session->QuitRequested()) return *session;
  delete session;
  session = new Korvane::GameSession(
      Korvane::SessionOptions{.assetsDir = AssetsDir(), .prefsPath = fuzz::Scratch() / "replay-prefs.json"});
  session->Engine().Get<engine::AudioMixer>().UseBackend(std::make_unique<engine::SilentBackend>());
  session->Engine().Get<engine::Haptics>().UseBackend(std::make_unique<engine::RecordingHaptics>());
  session->Build({540.0f, 960.0f});
  return *session;
}

int LinesIn(const std::string& text) {
  int lines = 1;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++lines;
  return lines;
}

// "fuzz.replay:LINE: what", LINE a line of the text.
void CheckMessage(const std::string& message, const std::string& text) {
  const std::string prefix = std::string(kFileName) + ":";
  if (message.rfind(prefix, 0) != 0) fuzz::Broken("the error names the file", message);
  std::size_t at = prefix.size();
  long line = 0;
  while (at < message.size() && message[at] >= '0' && message[at] <= '9' && line < 1'000'000'000)
    line = line * 10 + (message[at++] - '0');
  if (line < 1 || line > LinesIn(text) || message.compare(at, 2, ": ") != 0)
    fuzz::Broken("the error names a line of the file", message);
}

bool Finite(engine::Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

void CheckSame(const Korvane::Replay& a, const Korvane::Replay& b) {
  if (a.seed != b.seed || a.size != b.size || a.prefsJson != b.prefsJson || a.endFrame != b.endFrame ||
      a.inputs.size() != b.inputs.size())
    fuzz::Broken("a written replay reads back the same");
  for (std::size_t i = 0; i < a.inputs.size(); ++i) {
    const engine::InputEvent &x = a.inputs[i].event, &y = b.inputs[i].event;
    if (a.inputs[i].frame != b.inputs[i].frame || x.type != y.type || x.pixel != y.pixel || x.pointerId != y.pointerId ||
        x.key != y.key || x.padButton != y.padButton || x.size != y.size)
      fuzz::Broken("a written input reads back the same");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(fuzz::Text(data, size));
  std::optional<Korvane::Replay> replay;
  try {
    replay = Korvane::Replay::Parse(text, kFileName);
  } catch (const Korvane::ReplayError& e) {
    CheckMessage(e.what(), text);
    return 0;
  }
  // What a read replay promises the player of it.
  if (!Finite(replay->size) || replay->size.x < 1 || replay->size.y < 1) fuzz::Broken("a canvas of at least a pixel");
  if (replay->endFrame < 0 || replay->endFrame > Korvane::Replay::kMaxFrames) fuzz::Broken("a replay that ends");
  std::int64_t last = 0;
  for (const Korvane::Replay::Input& input : replay->inputs) {
    if (input.frame < last || input.frame > replay->endFrame) fuzz::Broken("inputs by frame, before the end");
    if (!Korvane::IsReplayed(input.event)) fuzz::Broken("only inputs a replay keeps");
    if (!Finite(input.event.pixel) || !Finite(input.event.size)) fuzz::Broken("finite positions and sizes");
    last = input.frame;
  }

  const std::filesystem::path file = fuzz::Scratch() / "written.replay";
  replay->Write(file);
  CheckSame(*replay, Korvane::Replay::Read(file));

  // The inputs on a live game, a few frames apart; the game's own errors are logged, never thrown.
  Korvane::GameSession& game = Game();
  game.Resize(replay->size);
  int steps = 0;
  std::int64_t frame = replay->inputs.empty() ? 0 : replay->inputs.front().frame;
  for (const Korvane::Replay::Input& input : replay->inputs) {
    for (; frame < input.frame && steps < kMaxStepsPerInput; ++frame, ++steps) game.Step();
    frame = input.frame;
    game.Apply(input.event);
    if (game.QuitRequested()) break;
  }
  if (!game.QuitRequested()) game.Step();
  return 0;
}
