#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/Color.h"

namespace engine {

// How a sprite is drawn: there are no picture files, every sprite is a shape made in code.
enum class SpriteShape {
  // A plain rectangle.
  Rect,
  // A rectangle with rounded corners (radius in canvas units; a radius of half the shorter side
  // or more gives a pill or a circle).
  Panel,
  // Nothing but the icon.
  None,
};

struct SpriteDef {
  SpriteShape shape = SpriteShape::Rect;
  // Multiplied by the image's own colour.
  Color fill = Color::White();
  float radius = 0.0f;
  // A ring of outlineWidth canvas units in outline, inside the edge (0: none).
  Color outline = Color::Clear();
  float outlineWidth = 0.0f;
  // An icon drawn over the shape (one of SpriteManifest::IconNames()), in ink, inset by
  // iconInset (a fraction of the shorter side on each edge).
  std::string icon;
  Color ink = Color::White();
  float iconInset = 0.18f;
  // The icon fills the largest square in the rectangle, or stretches over all of it.
  bool stretchIcon = false;
  // Instead of an icon: a model of assets/models (its file name without ".json") drawn in
  // paint and trim, greyed or not, placed as an icon is.
  std::string model;
  Color paint = Color::White();
  Color trim = Color::White();
  bool greyed = false;
  // A soft drop shadow below the shape.
  bool dropShadow = false;
};

struct FontDef {
  // Relative to the assets folder.
  std::filesystem::path file;
};

// A manifest line that cannot be used: "FILE:LINE: message".
class ManifestError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The names the UI uses for sprites and fonts and what each stands for (assets/ui/manifest.json):
//   {"fonts": {"Regular": {"file": "fonts/NanumSquareRoundR.ttf"}, ...}, "defaultFont": "Regular",
//    "boldFont": "Bold",
//    "sprites": {"Button_Green": {"shape": "panel", "fill": "#58C85A", "radius": 24}, ...}}
// Colours are "#RRGGBB" or "#RRGGBBAA".
class SpriteManifest {
 public:
  // Throws ManifestError naming the file and the line of the first problem.
  static SpriteManifest Load(const std::filesystem::path& file);
  static SpriteManifest Parse(std::string_view text, const std::string& fileName);

  // nullptr for a name the manifest does not have. The empty name is a plain rectangle.
  const SpriteDef* Sprite(std::string_view name) const;
  // The font a Text names; the empty name is the default font, and bold is asked by style.
  const FontDef* Font(std::string_view name) const;
  const std::string& DefaultFont() const { return defaultFont_; }
  const std::string& BoldFont() const { return boldFont_; }
  const std::map<std::string, SpriteDef, std::less<>>& Sprites() const { return sprites_; }
  const std::map<std::string, FontDef, std::less<>>& Fonts() const { return fonts_; }

  // The icons the code can draw.
  static const std::initializer_list<std::string_view>& IconNames();

 private:
  std::map<std::string, SpriteDef, std::less<>> sprites_;
  std::map<std::string, FontDef, std::less<>> fonts_;
  std::string defaultFont_;
  std::string boldFont_;
  SpriteDef plain_;
};

// "#RRGGBB" or "#RRGGBBAA".
std::optional<Color> ParseHexColor(std::string_view text);

}  // namespace engine
