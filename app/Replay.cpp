/*
 * Saves, loads and plays back a run: seed, window size and preferences, then inputs stamped with
 * the frame they belong to, then the frame it ends on. Write and Parse are two sides of one line
 * format and must change together, with kVersion telling formats apart. Parse checks the order of
 * frames, and playback depends on it. PlayReplayHeadless puts the preferences in a temporary
 * folder, builds a session from the recorded values, and applies a frame's inputs before it steps
 * that frame.
 */
#include "Replay.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>
#include <unistd.h>

#include "GameSession.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SilentBackend.h"
#include "engine/core/JsonText.h"
#include "engine/core/Time.h"
#include "engine/platform/Haptics.h"

namespace Korvane {

namespace {

using engine::InputEvent;
using T = InputEvent::Type;

constexpr std::string_view kMagic = "korvane-replay";

// Shared by Write and Parse, so both use the same words. Null means the type is not one of these
// four, and Write then leaves the input out.
const char* LifeName(T type) {
  switch (type) {
    case T::Background: return "background";
    case T::Foreground: return "foreground";
    case T::FocusLost: return "focus-lost";
    case T::FocusGained: return "focus-gained";
    default: return nullptr;
  }
}

// The whole word must be the number, and it must fit N: trailing characters and overflow both give
// false.
template <class N>
bool ToNumber(const std::string& text, N& out) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

// These are the types Write has a line for. A type added here alone would vanish from the file
// without an error.
bool IsReplayed(const InputEvent& event) {
  switch (event.type) {
    case T::PointerDown: case T::PointerUp: case T::PointerMove: case T::KeyDown: case T::PadButtonDown:
    case T::Background: case T::Foreground: case T::FocusLost: case T::FocusGained: case T::Resized: return true;
    default: return false;
  }
}

void Replay::Write(const std::filesystem::path& file) const {
  std::ofstream out(file, std::ios::trunc);
  // The preferences must be free of line breaks, because Parse takes them from the rest of this
  // one line.
  out << kMagic << " " << kVersion << "\n"
      << "seed " << seed << "\n"
      << fmt::format("size {} {}\n", size.x, size.y) << "prefs " << prefsJson << "\n";
  for (const Input& input : inputs) {
    const InputEvent& e = input.event;
    switch (e.type) {
      case T::PointerDown: case T::PointerUp: case T::PointerMove:
        // fmt prints a float with the fewest digits that read back as the same value, so positions
        // survive the trip through the file.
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
  // Parse refuses a file without this line, which is how a recording that broke off is noticed.
  out << endFrame << " end\n";
  // Flushed before the test, so that an error such as a full disk shows in the stream's state.
  out.flush();
  if (!out) throw ReplayError(fmt::format("{}: cannot be written", file.string()));
}

Replay Replay::Read(const std::filesystem::path& file, std::size_t maxBytes) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Opening a folder as a stream can succeed on some systems and fail only on reading, so it is
  // told apart first.
  if (fs::is_directory(file, ec)) throw ReplayError(fmt::format("{}: is a folder, not a replay file", file.string()));
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ReplayError(fmt::format("{}: cannot be read", file.string()));
  // Read in pieces up to the limit, so that a huge file (or an endless one, a pipe) is told
  // without first being held whole.
  std::string text;
  char piece[1 << 16];
  // The last piece is usually short, which makes read fail although bytes arrived; gcount keeps
  // them. A file of 150000 bytes comes as 65536, 65536 and 18928.
  while (in.read(piece, sizeof piece) || in.gcount() > 0) {
    // Tested before the append, so the text never grows past maxBytes; a file of exactly that
    // length passes. The message gives a limit of 67108864 as "64 MiB".
    if (text.size() + static_cast<std::size_t>(in.gcount()) > maxBytes)
      throw ReplayError(fmt::format("{}: longer than the {} a replay file may be", file.string(),
                                    maxBytes % (1 << 20) == 0 ? fmt::format("{} MiB", maxBytes >> 20)
                                                              : fmt::format("{} bytes", maxBytes)));
    text.append(piece, static_cast<std::size_t>(in.gcount()));
  }
  // The loop ends the same way at the end of the file and on a read error; only bad() tells them
  // apart.
  if (in.bad()) throw ReplayError(fmt::format("{}: cannot be read", file.string()));
  return Parse(text, file.string());
}

namespace {

// A word of the file as a message shows it: quoted, cut short, bytes that are not text escaped.
std::string Shown(std::string_view word) { return engine::DescribeJson(nlohmann::json(std::string(word.substr(0, 80))), 40); }

// The next line of the text from `at`, without its end ("\n", "\r\n" or a lone "\r").
bool NextLine(std::string_view text, std::size_t& at, std::string_view& line) {
  if (at >= text.size()) return false;
  const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
  line = text.substr(at, end - at);
  at = end;
  if (at < text.size() && text[at] == '\r') ++at;
  // "\r\n" is one line end: in "a\r\nb" the position goes from 1 to 2 to 3. "a\n\nb" still yields
  // its empty line, so the line numbers in messages stay right.
  if (at < text.size() && text[at] == '\n' && (at == end || text[at - 1] == '\r')) ++at;
  return true;
}

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (true) {
    at = line.find_first_not_of(" \t\v\f", at);
    if (at == std::string_view::npos) break;
    // The last word has no blank after it; min turns "not found" into the end of the line.
    const std::size_t end = std::min(line.find_first_of(" \t\v\f", at), line.size());
    words.emplace_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

// from_chars also accepts "inf" and "nan", hence the test for a finite value. The limit itself is
// allowed.
bool ToCoordinate(const std::string& text, float& out, float limit) {
  return ToNumber(text, out) && std::isfinite(out) && std::abs(out) <= limit;
}

}  // namespace

// The header must be the first line that is not blank or a comment. The settings are known by
// their first word, so their order is free, a repeated one replaces the earlier, and one left out
// keeps the default of Replay.
Replay Replay::Parse(const std::string& text, const std::string& fileName) {
  Replay replay;
  std::string_view line;
  std::size_t at = 0;
  int lineNumber = 0;
  bool sawHeader = false, sawEnd = false;
  std::int64_t lastFrame = 0;
  const auto fail = [&](const std::string& what) {
    return ReplayError(fmt::format("{}:{}: {}", fileName, lineNumber, what));
  };
  // The caller checks the word count first, as this reads w[first] and w[first + 1] without
  // looking.
  const auto sizeIn = [](const std::vector<std::string>& w, std::size_t first, engine::Vector2& size) {
    return ToCoordinate(w[first], size.x, kMaxPixels) && ToCoordinate(w[first + 1], size.y, kMaxPixels) &&
           size.x >= 1 && size.y >= 1;
  };
  while (NextLine(text, at, line)) {
    ++lineNumber;
    const std::size_t first = line.find_first_not_of(" \t\v\f");
    // Skipped lines are still counted. A '#' further along is kept, since the preferences may
    // contain one.
    if (first == std::string_view::npos || line[first] == '#') continue;
    const std::vector<std::string> w = Words(line);
    if (!sawHeader) {
      int version = 0;
      if (w.size() != 2 || w[0] != kMagic) throw fail("not a replay (it must start with \"korvane-replay 1\")");
      if (!ToNumber(w[1], version) || version != kVersion)
        throw fail(fmt::format("replay version {} is not one this game plays (it plays {})", Shown(w[1]), kVersion));
      sawHeader = true;
      continue;
    }
    if (sawEnd) throw fail("nothing may follow the \"end\" line");
    if (w[0] == "seed") {
      if (w.size() != 2 || !ToNumber(w[1], replay.seed)) throw fail("\"seed\" takes one whole number from 0");
      continue;
    }
    if (w[0] == "size") {
      if (w.size() != 3 || !sizeIn(w, 1, replay.size))
        throw fail(fmt::format("\"size\" takes a width and a height in pixels, 1 to {}", kMaxPixels));
      continue;
    }
    if (w[0] == "prefs") {
      // Cut from the line itself and not from its words, because the spaces inside JSON strings
      // must survive.
      const std::string_view json = line.substr(line.find("prefs") + 5);
      std::string problem;
      const std::optional<nlohmann::json> parsed = engine::TryParseJsonText(json, problem);
      constexpr const char* kPrefsForm =
          "\"prefs\" takes the preferences file as one JSON object ({\"values\":{...},\"version\":1}), or {} for none";
      if (!parsed) throw fail(fmt::format("{} ({})", kPrefsForm, problem));
      // Anything else would be refused by the preferences store only once the run had started.
      const bool none = parsed->is_object() && parsed->empty();
      // The order matters: looking up a missing key in a constant JSON object is undefined, so
      // contains comes before the lookup.
      const bool document = parsed->is_object() && parsed->contains("version") && parsed->contains("values") &&
                            (*parsed)["values"].is_object();
      if (!none && !document) throw fail(kPrefsForm);
      // dump without an indent gives a single line, the form Write needs.
      replay.prefsJson = parsed->dump();
      continue;
    }
    std::int64_t frame = 0;
    // Only digits make a frame number, so "-5" and "12a" are unknown lines. A number of 20 digits
    // gets in here but overflows, and is reported as past the last frame.
    if (w[0].find_first_not_of("0123456789") == std::string::npos) {
      if (!ToNumber(w[0], frame) || frame > kMaxFrames)
        throw fail(fmt::format("frame {} is past the last a replay may have ({}: 24 hours of game frames)",
                               Shown(w[0]), kMaxFrames));
    } else {
      throw fail(fmt::format("unknown line {}", Shown(w[0])));
    }
    // Equal frames are fine, and their inputs keep the file's order. Playback looks only at the
    // next input, so one that went back would hold up itself and all after it.
    if (frame < lastFrame) throw fail(fmt::format("frame {} comes after frame {}: frames must not go back", frame, lastFrame));
    lastFrame = frame;
    if (w.size() < 2) throw fail("a frame number needs an input after it");
    const std::string& verb = w[1];
    Input input;
    input.frame = frame;
    InputEvent& e = input.event;
    if (verb == "down" || verb == "up" || verb == "move") {
      // Five words: frame, verb, X, Y and pointer. The count is tested first, so the later words
      // are read only when they exist.
      if (w.size() != 5 || !ToCoordinate(w[2], e.pixel.x, kMaxPointer) || !ToCoordinate(w[3], e.pixel.y, kMaxPointer) ||
          !ToNumber(w[4], e.pointerId))
        throw fail(fmt::format("\"{0}\" takes X Y POINTER (pixels from -{1} to {1}, then a whole number)", verb, kMaxPointer));
      e.type = verb == "down" ? T::PointerDown : verb == "up" ? T::PointerUp : T::PointerMove;
    } else if (verb == "key") {
      if (w.size() != 3 || (e.key = engine::KeyFromName(w[2])) == engine::Key::Other)
        throw fail(fmt::format("\"key\" takes a key name, not {}", Shown(w.size() > 2 ? w[2] : "")));
      e.type = T::KeyDown;
    } else if (verb == "pad") {
      if (w.size() != 3 || (e.padButton = engine::PadButtonFromName(w[2])) == engine::PadButton::Other)
        throw fail(fmt::format("\"pad\" takes a pad button name, not {}", Shown(w.size() > 2 ? w[2] : "")));
      e.type = T::PadButtonDown;
    } else if (verb == "resize") {
      if (w.size() != 4 || !sizeIn(w, 2, e.size))
        throw fail(fmt::format("\"resize\" takes a width and a height in pixels, 1 to {}", kMaxPixels));
      e.type = T::Resized;
    } else if (verb == "end") {
      if (w.size() != 2) throw fail("\"end\" takes nothing after it");
      // The order check above covers this frame too, so the end is never before the last input.
      replay.endFrame = frame;
      sawEnd = true;
      continue;
    } else {
      // LifeName has a word for each of the four types tried here; comparing a string with its
      // null would be undefined.
      bool known = false;
      for (T type : {T::Background, T::Foreground, T::FocusLost, T::FocusGained})
        if (verb == LifeName(type)) {
          e.type = type;
          known = true;
        }
      if (!known || w.size() != 2) throw fail(fmt::format("unknown input {}", Shown(verb)));
    }
    replay.inputs.push_back(input);
  }
  if (!sawHeader) throw ReplayError(fmt::format("{}:1: empty: not a replay", fileName));
  if (!sawEnd)
    throw ReplayError(fmt::format("{}:{}: no \"end\" line: the replay was cut short", fileName, std::max(lineNumber, 1)));
  return replay;
}

}  // namespace Korvane

namespace Korvane {

ReplayPrefs::ReplayPrefs(const std::string& prefsJson) {
  namespace fs = std::filesystem;
  // mkdtemp replaces the six X's in place with a unique ending, so the string must be writable and
  // replays running side by side get separate folders.
  std::string pattern = (fs::temp_directory_path() / "korvane-replay-XXXXXX").string();
  if (!::mkdtemp(pattern.data()))
    throw ReplayError(fmt::format("{}: no folder can be made for the replay's preferences", pattern));
  folder_ = pattern;
  file_ = folder_ / "prefs.json";
  const nlohmann::json json = nlohmann::json::parse(prefsJson, nullptr, false);
  // With {} no file is made, and the run starts as one without stored preferences.
  if (json.is_object() && json.empty()) return;
  std::ofstream out(file_, std::ios::trunc);
  out << prefsJson << "\n";
  if (!out) {
    std::error_code ec;
    // A destructor does not run for an object whose constructor throws, so the folder must be
    // removed here.
    fs::remove_all(folder_, ec);
    throw ReplayError(fmt::format("{}: cannot be written for the replay's preferences", file_.string()));
  }
}

ReplayPrefs::~ReplayPrefs() {
  // The form that takes an error code is used because an exception must not leave a destructor.
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

double PlayReplayHeadless(const Replay& replay, const std::filesystem::path& assetsDir, EventLog* events) {
  // Declared outside the block below, so the session is destroyed before its preferences folder is
  // removed.
  const ReplayPrefs prefs(replay.prefsJson);
  double seconds = 0.0;
  {
    GameSession session(SessionOptions{.assetsDir = assetsDir, .prefsPath = prefs.File(), .seed = replay.seed, .events = events});
    session.Engine().Get<engine::AudioMixer>().UseBackend(std::make_unique<engine::SilentBackend>());
    session.Engine().Get<engine::Haptics>().UseBackend(std::make_unique<engine::RecordingHaptics>());
    session.Build(replay.size);
    std::size_t next = 0;
    // With endFrame 3, frames 0, 1 and 2 are stepped; at frame 3 the inputs are still applied,
    // then the loop ends without a step.
    for (std::int64_t frame = 0;; ++frame) {
      while (next < replay.inputs.size() && replay.inputs[next].frame == frame) session.Apply(replay.inputs[next++].event);
      if (frame >= replay.endFrame || session.QuitRequested()) break;
      session.Step();
    }
    // Read while the session still exists and before Quit, so it is the game time the replay
    // reached.
    seconds = engine::Time::Now();
    session.Quit();
  }
  return seconds;
}

}  // namespace Korvane
