#pragma once

#include <string>
#include <vector>

#include "engine/ui/Graphic.h"

namespace engine {

// Where the lines sit in the rectangle.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

// A label. The text is UTF-8 (Korean and Latin alike) and is drawn as given.
class Text : public Graphic {
 public:
  Text() { color = Color::FromBytes(50, 50, 50); }

  std::string text;
  // The name the renderer resolves to a font; empty means the game's default font.
  std::string font;
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1.0f;
  // Shrink or grow the font, between the two sizes, so the text fits the rectangle.
  bool bestFit = false;
  int bestFitMinSize = 10;
  int bestFitMaxSize = 40;
  // What else it may be given to say while it is on screen (a result's title, either of two
  // words): the renderer can put those glyphs in its atlas before they first show.
  std::vector<std::string> mayShow;

  // The text as code points, for the renderer; a malformed byte sequence becomes U+FFFD.
  std::u32string CodePoints() const;
};

// Horizontal and vertical placement of an alignment: -1 left/lower, 0 centre, 1 right/upper.
int HorizontalPlacement(TextAnchor alignment);
int VerticalPlacement(TextAnchor alignment);

}  // namespace engine
