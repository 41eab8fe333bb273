#pragma once

#include <string>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/fx/ParticleSystem.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Scene;
class Slider;
class Text;
}  // namespace engine

// The pieces every scene builder makes its objects and widgets from, as an editor's prefabs would.
namespace Korvane::parts {

// Anchors of a widget in its parent.
inline constexpr engine::Vector2 kTop{0.5f, 1.0f};
inline constexpr engine::Vector2 kMiddle{0.5f, 0.5f};
inline constexpr engine::Vector2 kBottom{0.5f, 0.0f};

// A new object under parent (or at the root when parent is null), at localPosition.
engine::GameObject* Child(engine::Scene& scene, const std::string& name, engine::GameObject* parent,
                          engine::Vector3 localPosition = engine::Vector3(0.0f));

engine::RectTransform& Rect(engine::GameObject* object, engine::Vector2 anchor, engine::Vector2 position,
                            engine::Vector2 size);

// An empty widget of the given size, anchored in its parent.
engine::GameObject* Widget(engine::Scene& scene, const std::string& name, engine::GameObject* parent,
                           engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size);

engine::Image* AddImage(engine::Scene& scene, const std::string& name, engine::GameObject* parent,
                        engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size, std::string sprite = {},
                        bool raycastTarget = false);

// A centred label that taps pass through.
engine::Text* AddText(engine::Scene& scene, const std::string& name, engine::GameObject* parent, engine::Vector2 anchor,
                      engine::Vector2 position, engine::Vector2 size, std::string text, int fontSize = 28);

// A button on an image of the sprite, with a caption child "<name> Text" when caption is not empty.
engine::Button* AddButton(engine::Scene& scene, const std::string& name, engine::GameObject* parent,
                          engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size, std::string sprite,
                          std::string caption = {});

// The caption colour that reads on a button of the sprite: white on the blue and purple ones,
// the dark brown of the look on the yellow ones, the plain text colour on anything else.
engine::Color CaptionColorOn(const std::string& sprite);

// A label that shrinks to fit its rectangle, so that its letters never leave it.
engine::Text* AddFittedText(engine::Scene& scene, const std::string& name, engine::GameObject* parent,
                            engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size, std::string text,
                            int fontSize = 28);

// A name in both of the game's languages, in two lines: the English one bold, its centre at
// position, the Korean one under it; each shrinks to fit the width.
struct TwoLanguageLines {
  float width = 130.0f;
  float lineGap = 30.0f;  // between the lines' centres
  int englishSize = 22;
  int koreanSize = 20;
};
void AddTwoLanguageLabel(engine::Scene& scene, const std::string& name, engine::GameObject* parent,
                         engine::Vector2 anchor, engine::Vector2 position, const char* english, const char* korean,
                         TwoLanguageLines lines = {});

// What a switch is for, in two lines under it (as above).
void AddSwitchLabel(engine::Scene& scene, const std::string& name, engine::GameObject* parent, engine::Vector2 anchor,
                    engine::Vector2 position, const char* english, const char* korean);

// A soft dark copy under a label: white text stays readable over a bright button or the world.
void AddTextShadow(engine::Text& text);
// The same soft copy under a picture (a coin on a button of its own gold).
void AddPictureShadow(engine::Image& image);

// A display-only bar: the HUD writes it, a finger does not drag it. Its fill is the sprite
// fill on a dim rounded track ("Bar_Back").
engine::Slider* AddBar(engine::Scene& scene, const std::string& name, engine::GameObject* parent,
                       engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size, std::string fill);

// An image of one colour stretched over its parent.
engine::GameObject* FullScreen(engine::Scene& scene, const std::string& name, engine::GameObject* parent,
                               engine::Color color);

// How each effect looks: short-lived, so that even a looping one keeps a few dozen particles.
engine::ParticleSettings TrailLook(engine::Color color, float rate);
engine::ParticleSettings BurstLook(engine::Color color, int count, float lifetime, float speed, float size,
                                   float gravity);

engine::ParticleSystem* Effect(engine::Scene& scene, const std::string& name, engine::GameObject* parent,
                               engine::Vector3 where, const engine::ParticleSettings& look);

}  // namespace Korvane::parts
