/*
 * Checks manifest parsing from both sides: a good manifest must give sprites and fonts that can be
 * looked up by name, and a bad one must throw a ManifestError whose message leads to the mistake.
 * Manifest() wraps a fragment of sprites in a fixed fonts header, so most cases spell out just the
 * part they are about and their line numbers can be counted in advance. The bad inputs are rows of
 * a table run through one parameterised test.
 */
#include "engine/ui/SpriteManifest.h"

#include <gtest/gtest.h>

#include <string>


namespace {

using engine::ManifestError;
using engine::SpriteManifest;

constexpr const char* kFonts = R"("fonts": {"Regular": {"file": "fonts/R.ttf"}, "Bold": {"file": "fonts/B.ttf"}},
"defaultFont": "Regular", "boldFont": "Bold",
)";

std::string Manifest(const std::string& sprites) { return std::string("{\n") + kFonts + "\"sprites\": {\n" + sprites + "\n}}\n"; }

TEST(SpriteManifestTest, ReadsSpritesAndFonts) {
  const SpriteManifest m = SpriteManifest::Parse(
      Manifest(R"("Button": {"shape": "panel", "fill": "#FFC93C", "radius": 24, "dropShadow": true},
"Icon": {"shape": "none", "icon": "pause", "ink": "#3A2A0080", "iconInset": 0.1},
"Form": {"model": "Car", "paint": "#FF8A00", "trim": "#FFFFFF", "greyed": true})"),
      "manifest.json");
  const engine::SpriteDef* button = m.Sprite("Button");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->shape, engine::SpriteShape::Panel);
  EXPECT_EQ(button->fill, engine::Color::FromBytes(0xFF, 0xC9, 0x3C));
  EXPECT_FLOAT_EQ(button->radius, 24.0f);
  EXPECT_TRUE(button->dropShadow);
  const engine::SpriteDef* icon = m.Sprite("Icon");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->icon, "pause");
  // With eight hex digits the last pair is the alpha, here 0x80.
  EXPECT_EQ(icon->ink, engine::Color::FromBytes(0x3A, 0x2A, 0x00, 0x80));
  const engine::SpriteDef* form = m.Sprite("Form");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->model, "Car");
  EXPECT_EQ(form->paint, engine::Color::FromBytes(0xFF, 0x8A, 0x00));
  EXPECT_EQ(form->trim, engine::Color::White());
  EXPECT_TRUE(form->greyed);
  EXPECT_FALSE(button->greyed);
  EXPECT_EQ(m.Sprite("Nope"), nullptr);
  ASSERT_NE(m.Sprite(""), nullptr) << "no sprite is a plain rectangle";
  EXPECT_EQ(m.Sprite("")->shape, engine::SpriteShape::Rect);
  ASSERT_NE(m.Font(""), nullptr);
  // An empty font name resolves to the manifest's defaultFont, which is Regular here.
  EXPECT_EQ(m.Font("")->file, "fonts/R.ttf");
  EXPECT_EQ(m.Font("Bold")->file, "fonts/B.ttf");
  EXPECT_EQ(m.Font("Italic"), nullptr);
}

struct BadCase {
  // Becomes the suffix of the generated test's name, so it has to be unique and made of letters,
  // digits or underscores.
  const char* name;
  std::string text;
  // The message starts with "manifest.json:LINE: " and holds this.
  int line;
  const char* says;
};

class SpriteManifestBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(SpriteManifestBad, NamesTheFileTheLineAndTheProblem) {
  const BadCase& c = GetParam();
  try {
    SpriteManifest::Parse(c.text, "manifest.json");
    // Reached when nothing was thrown; without it a wrongly accepted manifest would pass.
    FAIL() << "accepted";
  } catch (const ManifestError& e) {
    const std::string message = e.what();
    // A reverse search from position 0 can match at the very start only, so this is a "starts
    // with" check.
    EXPECT_EQ(message.rfind("manifest.json:" + std::to_string(c.line) + ": ", 0), 0u) << message;
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteManifestBad,
    ::testing::Values(
        BadCase{"BrokenJson", "{\n\"fonts\": {\n,\n}", 3, "parse error"},
        BadCase{"UnknownShape", Manifest("\"A\": {\"shape\": \"rect\"},\n\"B\": {\"shape\": \"star\"}"), 6, "\"shape\" must be"},
        BadCase{"BadColour", Manifest("\"A\": {\"fill\": \"#12345\"}"), 5, "\"fill\" must be \"#RRGGBB\""},
        BadCase{"NegativeRadius", Manifest("\"A\": {\"radius\": -2}"), 5, "\"radius\" must be a number from 0"},
        BadCase{"UnknownIcon", Manifest("\"A\": {\"icon\": \"rocket\"}"), 5, "\"rocket\" is not an icon"},
        // A model is named, never reached by a path.
        BadCase{"ModelPath", Manifest("\"A\": {\"model\": \"../tables/Map\"}"), 5, "\"model\" must be a model's name"},
        BadCase{"IconAndModel", Manifest("\"A\": {\"icon\": \"pause\", \"model\": \"Car\"}"), 5, "\"icon\" and \"model\" both"},
        BadCase{"UnknownField", Manifest("\"A\": {\"colour\": \"#FFFFFF\"}"), 5, "unknown field \"colour\""},
        BadCase{"DefaultFontMissing",
                "{\"fonts\": {\"R\": {\"file\": \"r.ttf\"}},\n\"defaultFont\": \"X\", \"boldFont\": \"R\", \"sprites\": {}}", 2,
                "no font is named \"X\""},
        BadCase{"FontWithoutFile", "{\"fonts\": {\n\"R\": {}}, \"defaultFont\": \"R\", \"boldFont\": \"R\", \"sprites\": {}}", 2,
                "font \"R\": expected"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
