#include "Replay.h"

#include <fmt/format.h>

#include <charconv>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>
#include <unistd.h>

#include "GameSession.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SilentBackend.h"
#include "engine/core/Time.h"
#include "engine/platform/Haptics.h"

namespace Korvane {

namespace {

using engine::InputEvent;
using T = InputEvent::Type;

constexpr std::string_view kMagic = "korvane-replay";

const char* LifeName(T type) {
  switch (type) {
    case T::Background: return "background";
    case T::Foreground: return "foreground";
    case T::FocusLost: return "focus-lost";
    case T::FocusGained: return "focus-gained";
    default: return nullptr;
  }
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

template <class N>
bool ToNumber(const std::string& text, N& out) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

bool IsReplayed(const InputEvent& event) {
  switch (event.type) {
    case T::PointerDown: case T::PointerUp: case T::PointerMove: case T::KeyDown: case T::PadButtonDown:
    case T::Background: case T::Foreground: case T::FocusLost: case T::FocusGained: case T::Resized: return true;
    default: return false;
  }
}

void Replay::Write(const std::filesystem::path& file) const {
  std::ofstream out(file, std::ios::trunc);
  out << kMagic << " " << kVersion << "\n"
      << "seed " << seed << "\n"
      << fmt::format("size {} {}\n", size.x, size.y) << "prefs " << prefsJson << "\n";
  for (const Input& input : inputs) {
    const InputEvent& e = input.event;
    switch (e.type) {
      case T::PointerDown: case T::PointerUp: case T::PointerMove:
        out << fmt::format("{} {} {} {} {}\n", input.frame,
                           e.type == T::PointerDown ? "down" : e.type == T::PointerUp ? "up" : "move", e.pixel.x, e.pixel.y,
                           e.pointerId);
        break;
      case T::KeyDown: out << input.frame << " key " << engine::KeyName(e.key) << "\n"; break;
      case T::PadButtonDown: out << input.frame << " pad " << engine::PadButtonName(e.padButton) << "\n"; break;
      case T::Resized: out << fmt::format("{} resize {} {}\n", input.frame, e.size.x, e.size.y); break;
      default:
        if (const char* name = LifeName(e.type)) out << input.frame << " " << name << "\n";
        break;
    }
  }
  out << endFrame << " end\n";
  out.flush();
  if (!out) throw ReplayError(fmt::format("{}: cannot be written", file.string()));
}

Replay Replay::Read(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw ReplayError(fmt::format("{}: cannot be read", file.string()));
  std::stringstream text;
  text << in.rdbuf();
  return Parse(text.str(), file.string());
}

Replay Replay::Parse(const std::string& text, const std::string& fileName) {
  Replay replay;
  std::istringstream in(text);
  std::string line;
  int lineNumber = 0;
  bool sawHeader = false, sawEnd = false;
  std::int64_t lastFrame = 0;
  const auto fail = [&](const std::string& what) {
    return ReplayError(fmt::format("{}:{}: {}", fileName, lineNumber, what));
  };
  while (std::getline(in, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    const std::vector<std::string> w = Words(line);
    if (!sawHeader) {
      int version = 0;
      if (w.size() != 2 || w[0] != kMagic) throw fail("not a replay (it must start with \"korvane-replay 1\")");
      if (!ToNumber(w[1], version) || version != kVersion)
        throw fail(fmt::format("replay version \"{}\" is not one this game plays (it plays {})", w[1], kVersion));
      sawHeader = true;
      continue;
    }
    if (sawEnd) throw fail("nothing may follow the \"end\" line");
    if (w[0] == "seed") {
      if (w.size() != 2 || !ToNumber(w[1], replay.seed)) throw fail("\"seed\" takes one whole number from 0");
      continue;
    }
    if (w[0] == "size") {
      float x = 0, y = 0;
      if (w.size() != 3 || !ToNumber(w[1], x) || !ToNumber(w[2], y) || x < 1 || y < 1 || x > 16384 || y > 16384)
        throw fail("\"size\" takes a width and a height in pixels, 1 to 16384");
      replay.size = {x, y};
      continue;
    }
    if (w[0] == "prefs") {
      const std::string json = line.substr(line.find("prefs") + 5);
      const nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
      // Anything else would be refused by the preferences store only once the run had started.
      const bool none = parsed.is_object() && parsed.empty();
      const bool document = parsed.is_object() && parsed.contains("version") && parsed.contains("values") &&
                            parsed["values"].is_object();
      if (!none && !document)
        throw fail("\"prefs\" takes the preferences file as one JSON object ({\"values\":{...},\"version\":1}), or {} for none");
      replay.prefsJson = parsed.dump();
      continue;
    }
    std::int64_t frame = 0;
    if (!ToNumber(w[0], frame) || frame < 0) throw fail(fmt::format("unknown line \"{}\"", w[0]));
    if (frame < lastFrame) throw fail(fmt::format("frame {} comes after frame {}: frames must not go back", frame, lastFrame));
    lastFrame = frame;
    if (w.size() < 2) throw fail("a frame number needs an input after it");
    const std::string& verb = w[1];
    Input input;
    input.frame = frame;
    InputEvent& e = input.event;
    if (verb == "down" || verb == "up" || verb == "move") {
      if (w.size() != 5 || !ToNumber(w[2], e.pixel.x) || !ToNumber(w[3], e.pixel.y) || !ToNumber(w[4], e.pointerId))
        throw fail(fmt::format("\"{}\" takes X Y POINTER", verb));
      e.type = verb == "down" ? T::PointerDown : verb == "up" ? T::PointerUp : T::PointerMove;
    } else if (verb == "key") {
      if (w.size() != 3 || (e.key = engine::KeyFromName(w[2])) == engine::Key::Other)
        throw fail(fmt::format("\"key\" takes a key name, not \"{}\"", w.size() > 2 ? w[2] : ""));
      e.type = T::KeyDown;
    } else if (verb == "pad") {
      if (w.size() != 3 || (e.padButton = engine::PadButtonFromName(w[2])) == engine::PadButton::Other)
        throw fail(fmt::format("\"pad\" takes a pad button name, not \"{}\"", w.size() > 2 ? w[2] : ""));
      e.type = T::PadButtonDown;
    } else if (verb == "resize") {
      if (w.size() != 4 || !ToNumber(w[2], e.size.x) || !ToNumber(w[3], e.size.y) || e.size.x < 1 || e.size.y < 1)
        throw fail("\"resize\" takes a width and a height in pixels");
      e.type = T::Resized;
    } else if (verb == "end") {
      if (w.size() != 2) throw fail("\"end\" takes nothing after it");
      replay.endFrame = frame;
      sawEnd = true;
      continue;
    } else {
      bool known = false;
      for (T type : {T::Background, T::Foreground, T::FocusLost, T::FocusGained})
        if (verb == LifeName(type)) {
          e.type = type;
          known = true;
        }
      if (!known || w.size() != 2) throw fail(fmt::format("unknown input \"{}\"", verb));
    }
    replay.inputs.push_back(input);
  }
  if (!sawHeader) throw ReplayError(fmt::format("{}:1: empty: not a replay", fileName));
  if (!sawEnd) throw ReplayError(fmt::format("{}:{}: no \"end\" line: the replay was cut short", fileName, lineNumber));
  return replay;
}

}  // namespace Korvane

namespace Korvane {

ReplayPrefs::ReplayPrefs(const std::string& prefsJson) {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "korvane-replay-XXXXXX").string();
  if (!::mkdtemp(pattern.data()))
    throw ReplayError(fmt::format("{}: no folder can be made for the replay's preferences", pattern));
  folder_ = pattern;
  file_ = folder_ / "prefs.json";
  const nlohmann::json json = nlohmann::json::parse(prefsJson, nullptr, false);
  if (json.is_object() && json.empty()) return;
  std::ofstream out(file_, std::ios::trunc);
  out << prefsJson << "\n";
  if (!out) {
    std::error_code ec;
    fs::remove_all(folder_, ec);
    throw ReplayError(fmt::format("{}: cannot be written for the replay's preferences", file_.string()));
  }
}

ReplayPrefs::~ReplayPrefs() {
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

double PlayReplayHeadless(const Replay& replay, const std::filesystem::path& assetsDir, EventLog* events) {
  const ReplayPrefs prefs(replay.prefsJson);
  double seconds = 0.0;
  {
    GameSession session(SessionOptions{.assetsDir = assetsDir, .prefsPath = prefs.File(), .seed = replay.seed, .events = events});
    session.Engine().Get<engine::AudioMixer>().UseBackend(std::make_unique<engine::SilentBackend>());
    session.Engine().Get<engine::Haptics>().UseBackend(std::make_unique<engine::RecordingHaptics>());
    session.Build(replay.size);
    std::size_t next = 0;
    for (std::int64_t frame = 0;; ++frame) {
      while (next < replay.inputs.size() && replay.inputs[next].frame == frame) session.Apply(replay.inputs[next++].event);
      if (frame >= replay.endFrame || session.QuitRequested()) break;
      session.Step();
    }
    seconds = engine::Time::Now();
    session.Quit();
  }
  return seconds;
}

}  // namespace Korvane
