/*
 * Reads a JSON manifest of fonts and sprites into lookup tables, checking it strictly as it goes.
 * Load reads the file and hands its text to Parse, which takes the fonts first, then the default
 * and bold font names that must refer to them, then the sprites. The first problem throws a
 * ManifestError starting with file and line, so a caller never gets a half-filled manifest.
 * Afterwards Sprite and Font look entries up by name.
 */
#include "engine/ui/SpriteManifest.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

int LineAt(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// The line of a key: where "name" first appears after from (keys are unique in their object).
int LineOfKey(std::string_view text, std::string_view name, std::size_t from = 0) {
  const std::string quoted = fmt::format("\"{}\"", name);
  const std::size_t at = text.find(quoted, from);
  return at == std::string_view::npos ? 1 : LineAt(text, at);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Accepts "#RRGGBB" and "#RRGGBBAA" in either letter case. Without alpha digits the fourth channel
// stays 255: "#FF8000" gives 255, 128, 0, 255.
std::optional<Color> ParseHexColor(std::string_view text) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
  int channels[4] = {0, 0, 0, 255};
  // The allowed lengths are odd, so after the '#' the digits come in full pairs and text[i + 2]
  // stays in bounds.
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    const int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    channels[i / 2] = hi * 16 + lo;
  }
  return Color::FromBytes(channels[0], channels[1], channels[2], channels[3]);
}

const std::initializer_list<std::string_view>& SpriteManifest::IconNames() {
  // Static, so the list and the array behind it outlive the call and the returned reference stays
  // valid.
  static const std::initializer_list<std::string_view> names = {
      "pause", "close", "gear", "play", "sound_on", "sound_off", "vibrate_on", "vibrate_off", "coin", "gift", "bolt",
      "video", "home", "star", "arrow_up", "dial", "needle"};
  return names;
}

SpriteManifest SpriteManifest::Load(const std::filesystem::path& file) {
  // Binary mode hands over the bytes without newline translation.
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ManifestError(fmt::format("{}:1: cannot be read", file.string()));
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), file.string());
}

SpriteManifest SpriteManifest::Parse(std::string_view text, const std::string& fileName) {
  // Always throws, although its type is void. The code after each check relies on not being
  // reached when the check fails.
  const auto fail = [&](int line, const std::string& message) -> void {
    throw ManifestError(fmt::format("{}:{}: {}", fileName, line, message));
  };
  nlohmann::json root;
  try {
    root = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    // The library counts bytes from 1 and uses 0 for an unknown place, hence the step back by one
    // and the guard against wrapping below zero.
    fail(LineAt(text, e.byte == 0 ? 0 : e.byte - 1), e.what());
  }
  if (!root.is_object()) fail(1, "expected an object with \"fonts\" and \"sprites\"");
  SpriteManifest manifest;
  // Searches for keys start from these places, so a sprite that shares its name with a font listed
  // earlier is not reported at the font's line.
  const std::size_t fontsAt = text.find("\"fonts\"");
  const std::size_t spritesAt = text.find("\"sprites\"");
  if (!root.contains("fonts") || !root["fonts"].is_object()) fail(1, "\"fonts\": expected an object of fonts");
  for (const auto& [name, font] : root["fonts"].items()) {
    const int line = LineOfKey(text, name, fontsAt == std::string_view::npos ? 0 : fontsAt);
    // The checks run from left to right: the type of "file" is read only once the key is known to
    // exist.
    if (!font.is_object() || !font.contains("file") || !font["file"].is_string())
      fail(line, fmt::format("font \"{}\": expected {{\"file\": \"fonts/NAME.ttf\"}}", name));
    manifest.fonts_[name] = FontDef{font["file"].get<std::string>()};
  }
  // Both names are required, and they are checked after the fonts are loaded because they must
  // match one of them.
  for (const char* key : {"defaultFont", "boldFont"}) {
    if (!root.contains(key) || !root[key].is_string()) fail(1, fmt::format("\"{}\": expected the name of a font", key));
    const std::string name = root[key].get<std::string>();
    if (!manifest.fonts_.count(name)) fail(LineOfKey(text, key), fmt::format("\"{}\": no font is named \"{}\"", key, name));
    (std::string_view(key) == "defaultFont" ? manifest.defaultFont_ : manifest.boldFont_) = name;
  }
  if (!root.contains("sprites") || !root["sprites"].is_object()) fail(1, "\"sprites\": expected an object of sprites");
  for (const auto& item : root["sprites"].items()) {
    // Not a structured binding: clang 14 cannot capture one in the lambda below.
    const std::string& name = item.key();
    const auto& entry = item.value();
    const int line = LineOfKey(text, name, spritesAt == std::string_view::npos ? 0 : spritesAt);
    const auto where = [&name = name](const char* field) { return fmt::format("sprite \"{}\": \"{}\"", name, field); };
    if (!entry.is_object()) fail(line, fmt::format("sprite \"{}\": expected an object", name));
    // Starts from the defaults of SpriteDef, so a field left out of the JSON keeps its default.
    SpriteDef def;
    for (const auto& [field, value] : entry.items()) {
      if (field == "shape") {
        // A value that is not a string becomes empty text, which matches no shape and so ends in
        // the same error. The model and icon fields use the same approach.
        const std::string shape = value.is_string() ? value.get<std::string>() : "";
        if (shape == "rect") def.shape = SpriteShape::Rect;
        else if (shape == "panel") def.shape = SpriteShape::Panel;
        else if (shape == "none") def.shape = SpriteShape::None;
        else fail(line, where("shape") + " must be \"rect\", \"panel\" or \"none\"");
      } else if (field == "fill" || field == "outline" || field == "ink" || field == "paint" || field == "trim") {
        const auto color = value.is_string() ? ParseHexColor(value.get<std::string>()) : std::nullopt;
        if (!color) fail(line, where(field.c_str()) + " must be \"#RRGGBB\" or \"#RRGGBBAA\"");
        (field == "fill"      ? def.fill
         : field == "outline" ? def.outline
         : field == "ink"     ? def.ink
         : field == "paint"   ? def.paint
                              : def.trim) = *color;
      } else if (field == "model") {
        // A file name in the models folder, never a path out of it.
        const std::string model = value.is_string() ? value.get<std::string>() : "";
        // Dots and slashes are not in the allowed set, so "../x" and "x.obj" are both refused, as
        // is an empty name.
        const bool plain = !model.empty() && std::all_of(model.begin(), model.end(), [](char c) {
          return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        });
        if (!plain) fail(line, where("model") + " must be a model's name (letters, digits, _)");
        def.model = model;
      } else if (field == "radius" || field == "outlineWidth" || field == "iconInset") {
        // The type is tested first: converting a string to a number would throw the JSON library's
        // own exception, without the file and line.
        if (!value.is_number() || value.get<double>() < 0.0) fail(line, where(field.c_str()) + " must be a number from 0");
        const float number = value.get<float>();
        // Tests the float that gets stored, so 0.49999999, which rounds to 0.5f, is refused as
        // well.
        if (field == "iconInset" && number >= 0.5f) fail(line, where(field.c_str()) + " must be below 0.5");
        (field == "radius" ? def.radius : field == "outlineWidth" ? def.outlineWidth : def.iconInset) = number;
      } else if (field == "icon") {
        const std::string icon = value.is_string() ? value.get<std::string>() : "";
        const auto& known = IconNames();
        if (std::find(known.begin(), known.end(), icon) == known.end())
          fail(line, fmt::format("{} \"{}\" is not an icon the game draws", where("icon"), icon));
        def.icon = icon;
      } else if (field == "dropShadow" || field == "stretchIcon" || field == "greyed") {
        if (!value.is_boolean()) fail(line, where(field.c_str()) + " must be true or false");
        (field == "dropShadow" ? def.dropShadow : field == "stretchIcon" ? def.stretchIcon : def.greyed) = value.get<bool>();
      } else {
        // Unknown fields are errors, so a misspelt name is reported instead of silently leaving a
        // default in place. A new field needs a branch above.
        fail(line, fmt::format("sprite \"{}\": unknown field \"{}\"", name, field));
      }
    }
    // Checked after the loop because either field may be read first.
    if (!def.icon.empty() && !def.model.empty()) fail(line, fmt::format("sprite \"{}\": \"icon\" and \"model\" both", name));
    manifest.sprites_[name] = std::move(def);
  }
  return manifest;
}

// An empty name gives the plain sprite and an unknown one nullptr, so callers can tell the two
// apart. The pointer refers into this manifest and must not outlive it.
const SpriteDef* SpriteManifest::Sprite(std::string_view name) const {
  if (name.empty()) return &plain_;
  const auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : &it->second;
}

const FontDef* SpriteManifest::Font(std::string_view name) const {
  // An empty name means the default font, which Parse has checked to be present; an unknown name
  // gives nullptr and does not fall back to it.
  const auto it = fonts_.find(name.empty() ? std::string_view(defaultFont_) : name);
  return it == fonts_.end() ? nullptr : &it->second;
}

}  // namespace engine
