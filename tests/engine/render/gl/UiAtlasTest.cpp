// The UI's picture atlas starts small and doubles when the glyphs and icons fill it: what is
// drawn after it grew, in the frame that grew it and in later ones, is what a large atlas draws.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/gl/UiRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "render/gl/GlTestContext.h"
#include "support/TempPrefs.h"

namespace {

constexpr int kAtlasWidth = 270;
constexpr int kAtlasHeight = 480;

// An icon, then many different glyphs at a large size (Hangul and Latin): far more than a
// small atlas holds.
void BuildScreen(engine::Scene& scene) {
  auto* canvas = scene.CreateGameObject("Canvas")->AddComponent<engine::Canvas>();
  canvas->SetWindowSize({kAtlasWidth, kAtlasHeight});
  const auto widget = [&](const char* name, engine::Vector2 position, engine::Vector2 size) {
    engine::GameObject* object = scene.CreateGameObject(name);
    object->GetTransform().SetParent(&canvas->GetTransform(), false);
    engine::RectTransform& rect = engine::RectTransform::Ensure(*object);
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.sizeDelta = size;
    rect.SetAnchoredPosition(position);
    return object;
  };
  // Drawn first: its quads are made before the text's glyphs make the atlas grow.
  auto* icon = widget("Gear", {0, -380}, {140, 140})->AddComponent<engine::Image>();
  icon->sprite = "Icon_Setting";
  auto* text = widget("Text", {0, 120}, {520, 600})->AddComponent<engine::Text>();
  text->text = "가나다라마바사아자차카타파하 ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789 abcdefghijklmnopqrstuvwxyz 경기시작";
  text->fontSize = 64;
}

struct Drawn {
  // Each frame's pixels.
  std::vector<std::vector<std::uint8_t>> frames;
  int atlasSize = 0;
  std::vector<std::string> errors;
};

// Two frames of the screen by a UI renderer whose atlas starts at firstAtlasSize.
Drawn DrawTwice(int firstAtlasSize) {
  TempPrefs prefs("ui-atlas");
  engine::Engine engine(engine::EngineOptions{.prefsPath = prefs.path});
  engine.GetScene().Load(BuildScreen);
  engine::LogCapture log(engine::LogCapture::Keep::Errors);
  engine::gl::UiRenderer ui;
  std::string error;
  Drawn out;
  if (!ui.Init(false, KORVANE_ASSETS_DIR, error, firstAtlasSize)) {
    out.errors.push_back(error);
    return out;
  }
  for (int frame = 0; frame < 2; ++frame) {
    glViewport(0, 0, kAtlasWidth, kAtlasHeight);
    glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ui.Draw(engine.GetScene(), kAtlasWidth, kAtlasHeight);
    std::vector<std::uint8_t>& pixels = out.frames.emplace_back(static_cast<std::size_t>(kAtlasWidth) * kAtlasHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kAtlasWidth, kAtlasHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  }
  out.atlasSize = ui.AtlasSize();
  out.errors = log.Errors();
  return out;
}

TEST(UiAtlas, AGrownAtlasDrawsWhatALargeOneDraws) {
  GlTestContext context(false, kAtlasWidth, kAtlasHeight);
  ASSERT_TRUE(context.Ready()) << context.Error();
  const Drawn large = DrawTwice(2048);
  const Drawn grown = DrawTwice(64);
  EXPECT_TRUE(large.errors.empty()) << large.errors.front();
  EXPECT_TRUE(grown.errors.empty()) << grown.errors.front();
  EXPECT_EQ(large.atlasSize, 2048);
  EXPECT_GT(grown.atlasSize, 64);
  ASSERT_EQ(large.frames.size(), 2u);
  ASSERT_EQ(grown.frames.size(), 2u);
  // The frame that grew the atlas, and the next one.
  for (std::size_t frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE(frame);
    const std::vector<std::uint8_t>& want = large.frames[frame];
    const std::vector<std::uint8_t>& got = grown.frames[frame];
    std::size_t inked = 0, different = 0;
    for (std::size_t i = 0; i < want.size(); i += 4) {
      // Not the clear colour (0.2, 0.3, 0.4): the text or the icon is there.
      if (std::abs(want[i] - 51) + std::abs(want[i + 1] - 77) + std::abs(want[i + 2] - 102) > 30) ++inked;
      for (std::size_t c = 0; c < 3; ++c)
        if (std::abs(want[i + c] - got[i + c]) > 8) {
          ++different;
          break;
        }
    }
    EXPECT_GT(inked, 4000u);
    EXPECT_EQ(different, 0u);
  }
}

}  // namespace
