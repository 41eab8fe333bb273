/*
 * Turns a text of timed commands into ScriptCommands, one for each line that holds more than
 * blanks or a comment. ReadInputScript loads the whole file and hands it to ParseInputScript,
 * which splits each line into words, reads the time, then lets the verb decide what may follow.
 * Nothing is run here: a relative time is only flagged, not added to the time of the command
 * before. The first bad line throws, so a caller gets the whole script or none of it.
 */
#include "InputScript.h"

#include <fmt/format.h>

#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Korvane {

namespace {

// The number must fill the whole word: "1.5" passes, "1.5s" fails because parsing stops at the
// "s".
bool ToDouble(const std::string& text, double& out) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::vector<ScriptCommand> ParseInputScript(const std::string& text, const std::string& fileName) {
  using K = ScriptCommand::Kind;
  std::vector<ScriptCommand> commands;
  std::istringstream in(text);
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    // The cut is at the first '#' wherever it stands, so no argument, a screenshot's name
    // included, can hold one.
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;
    const auto fail = [&](const std::string& what) {
      return std::runtime_error(fmt::format("{}:{}: {}", fileName, lineNumber, what));
    };
    ScriptCommand c;
    c.line = lineNumber;
    std::string time = w[0];
    if (!time.empty() && time[0] == '+') {
      c.relative = true;
      // from_chars refuses a leading plus, so the sign goes before the number is read.
      time.erase(0, 1);
    }
    if (!ToDouble(time, c.at) || c.at < 0) throw fail(fmt::format("\"{}\" is not a time in seconds", w[0]));
    if (w.size() < 2) throw fail("a time needs a command after it");
    const std::string& verb = w[1];
    // n counts the words after the time and the verb: "0.5 tap 0.5 0.5" has 4 words, so n is 2.
    const auto args = [&](std::size_t n) {
      if (w.size() != n + 2) throw fail(fmt::format("\"{}\" takes {} argument{}", verb, n, n == 1 ? "" : "s"));
    };
    if (verb == "tap" || verb == "touch") {
      args(2);
      double x = 0, y = 0;
      if (!ToDouble(w[2], x) || !ToDouble(w[3], y) || x < 0 || x > 1 || y < 0 || y > 1)
        throw fail(fmt::format("\"{}\" takes a point from 0 to 1 across and down the window", verb));
      c.kind = verb == "tap" ? K::Tap : K::Touch;
      c.point = {static_cast<float>(x), static_cast<float>(y)};
    } else if (verb == "key") {
      args(1);
      c.kind = K::Key;
      c.key = engine::KeyFromName(w[2]);
      if (c.key == engine::Key::Other) throw fail(fmt::format("unknown key \"{}\"", w[2]));
    } else if (verb == "pad") {
      args(1);
      c.kind = K::Pad;
      c.padButton = engine::PadButtonFromName(w[2]);
      if (c.padButton == engine::PadButton::Other) throw fail(fmt::format("unknown pad button \"{}\"", w[2]));
    } else if (verb == "shot") {
      args(1);
      c.kind = K::Shot;
      c.text = w[2];
    } else if (verb == "wait") {
      // Without a fourth word the timeout keeps the default set in ScriptCommand.
      if (w.size() != 3 && w.size() != 4) throw fail("\"wait\" takes a screen and, maybe, a timeout in seconds");
      c.kind = K::Wait;
      c.text = w[2];
      if (w.size() == 4 && (!ToDouble(w[3], c.timeout) || c.timeout <= 0)) throw fail("the timeout is in seconds, above 0");
    } else if (verb == "expect") {
      args(1);
      c.kind = K::Expect;
      c.text = w[2];
    } else {
      // The count is checked before the name, so an unknown verb with an argument is reported for
      // its argument.
      args(0);
      if (verb == "background") c.kind = K::Background;
      else if (verb == "foreground") c.kind = K::Foreground;
      else if (verb == "focus-lost") c.kind = K::FocusLost;
      else if (verb == "focus-gained") c.kind = K::FocusGained;
      else if (verb == "close") c.kind = K::Close;
      else if (verb == "terminate") c.kind = K::Terminate;
      else if (verb == "pad-plug") c.kind = K::PadPlug;
      else if (verb == "pad-unplug") c.kind = K::PadUnplug;
      else throw fail(fmt::format("unknown command \"{}\"", verb));
    }
    commands.push_back(std::move(c));
  }
  return commands;
}

std::vector<ScriptCommand> ReadInputScript(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error(fmt::format("{}: cannot be read", file.string()));
  std::stringstream text;
  text << in.rdbuf();
  // The path goes along only to head the error messages.
  return ParseInputScript(text.str(), file.string());
}

}  // namespace Korvane
