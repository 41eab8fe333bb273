/*
 * Makes the scene's objects and widgets through small helpers that build on each other. Child
 * creates and parents a bare object, Rect gives it an anchored rectangle and Widget joins the two;
 * images, labels, buttons and bars then add their components to a Widget, while full-screen images
 * and bar fills stretch a Child over its parent. No state is kept between calls: the results live
 * in the scene, and a returned pointer lets the caller adjust what was just built. The particle
 * looks are plain settings that Effect assigns to a new system.
 */
#include "SceneWidgets.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace Korvane::parts {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

GameObject* Child(engine::Scene& scene, const std::string& name, GameObject* parent, Vector3 localPosition) {
  GameObject* object = scene.CreateGameObject(name);
  if (parent) object->GetTransform().SetParent(&parent->GetTransform(), false);
  // Set after the parenting, so the object ends at localPosition in its parent's space whatever
  // the parenting did to its transform.
  object->GetTransform().SetLocalPosition(localPosition);
  return object;
}

// Dereferences object, so it must not be null. Both anchors are the same point, so the widget
// keeps its own size instead of stretching with the parent.
engine::RectTransform& Rect(GameObject* object, Vector2 anchor, Vector2 position, Vector2 size) {
  engine::RectTransform& rect = engine::RectTransform::Ensure(*object);
  rect.SetAnchors(anchor, anchor);
  rect.sizeDelta = size;
  rect.SetAnchoredPosition(position);
  return rect;
}

GameObject* Widget(engine::Scene& scene, const std::string& name, GameObject* parent, Vector2 anchor, Vector2 position,
                   Vector2 size) {
  GameObject* object = Child(scene, name, parent);
  Rect(object, anchor, position, size);
  return object;
}

// Unless the caller passes raycastTarget, the image is decoration that does not catch taps;
// AddButton therefore builds its own Image instead of calling this.
engine::Image* AddImage(engine::Scene& scene, const std::string& name, GameObject* parent, Vector2 anchor,
                        Vector2 position, Vector2 size, std::string sprite, bool raycastTarget) {
  GameObject* object = Widget(scene, name, parent, anchor, position, size);
  auto* image = object->AddComponent<engine::Image>();
  image->sprite = std::move(sprite);
  image->raycastTarget = raycastTarget;
  return image;
}

engine::Text* AddText(engine::Scene& scene, const std::string& name, GameObject* parent, Vector2 anchor,
                      Vector2 position, Vector2 size, std::string text, int fontSize) {
  GameObject* object = Widget(scene, name, parent, anchor, position, size);
  auto* label = object->AddComponent<engine::Text>();
  label->text = std::move(text);
  label->fontSize = fontSize;
  label->alignment = engine::TextAnchor::MiddleCenter;
  label->raycastTarget = false;
  return label;
}

// Sprites are matched by exact name, except tabs: rfind with position 0 tests only the start, so
// "Tab_X" matches and "My_Tab_X" does not. A new sprite with a strong colour has to be listed
// here, or its caption falls through to the colour of a default-constructed Text.
Color CaptionColorOn(const std::string& sprite) {
  if (sprite == "Button_Blue" || sprite == "Button_AD" || sprite == "Button_Quiet" || sprite == "Button_Red" ||
      sprite.rfind("Tab_", 0) == 0)
    return Color::White();
  if (sprite == "Button_Gold" || sprite == "Button_GameStart") return Color::FromBytes(0x3A, 0x2A, 0x00);
  return engine::Text().color;
}

engine::Text* AddFittedText(engine::Scene& scene, const std::string& name, GameObject* parent, Vector2 anchor,
                            Vector2 position, Vector2 size, std::string text, int fontSize) {
  engine::Text* label = AddText(scene, name, parent, anchor, position, size, std::move(text), fontSize);
  // The requested size becomes the upper limit: a short text is drawn at fontSize at most, and a
  // long one may shrink down to 12.
  label->bestFit = true;
  label->bestFitMaxSize = fontSize;
  label->bestFitMinSize = 12;
  return label;
}

void AddTwoLanguageLabel(engine::Scene& scene, const std::string& name, GameObject* parent, Vector2 anchor,
                         Vector2 position, const char* english, const char* korean, TwoLanguageLines lines) {
  // Each line's box is 1.4 times its font size, 30.8 for 22 and 28 for 20. With the default gap of
  // 30 the upper box ends 15.4 below position and the lower one starts 16 below it, so they do not
  // overlap; larger fonts need a larger lineGap.
  const auto height = [](int size) { return static_cast<float>(size) * 1.4f; };
  AddFittedText(scene, name + " Label", parent, anchor, position, {lines.width, height(lines.englishSize)}, english,
                lines.englishSize)
      ->fontStyle = engine::FontStyle::Bold;
  AddFittedText(scene, name + " Label Korean", parent, anchor, {position.x, position.y - lines.lineGap},
                {lines.width, height(lines.koreanSize)}, korean, lines.koreanSize);
}

// Fixes the default TwoLanguageLines for switches, so their labels share one width, gap and pair
// of font sizes.
void AddSwitchLabel(engine::Scene& scene, const std::string& name, GameObject* parent, Vector2 anchor, Vector2 position,
                    const char* english, const char* korean) {
  AddTwoLanguageLabel(scene, name, parent, anchor, position, english, korean);
}

namespace {
// Black at 35% opacity, offset 2 right and 2 down. It does not look for a Shadow already on the
// object, so call it once per object.
void AddSoftShadow(GameObject& object) {
  auto* shadow = object.AddComponent<engine::Shadow>();
  shadow->effectColor = Color{0.0f, 0.0f, 0.0f, 0.35f};
  shadow->effectDistance = {2.0f, -2.0f};
}
}  // namespace

void AddTextShadow(engine::Text& text) { AddSoftShadow(text.GetGameObject()); }
void AddPictureShadow(engine::Image& image) { AddSoftShadow(image.GetGameObject()); }

engine::Button* AddButton(engine::Scene& scene, const std::string& name, GameObject* parent, Vector2 anchor,
                          Vector2 position, Vector2 size, std::string sprite, std::string caption) {
  GameObject* object = Widget(scene, name, parent, anchor, position, size);
  auto* image = object->AddComponent<engine::Image>();
  // Copied, not moved: CaptionColorOn still reads sprite below to choose the caption's colour.
  image->sprite = sprite;
  auto* button = object->AddComponent<engine::Button>();
  button->targetGraphic = image;
  if (!caption.empty()) {
    // A caption shrinks to fit its button (a long word, a tab drawn smaller when not chosen),
    // with a margin each side.
    AddFittedText(scene, name + " Text", object, {0.5f, 0.5f}, {0, 0}, {size.x - 24.0f, size.y}, std::move(caption))
        ->color = CaptionColorOn(sprite);
  }
  return button;
}

engine::Slider* AddBar(engine::Scene& scene, const std::string& name, GameObject* parent, Vector2 anchor,
                       Vector2 position, Vector2 size, std::string fill) {
  GameObject* object = Widget(scene, name, parent, anchor, position, size);
  auto* background = object->AddComponent<engine::Image>();
  background->sprite = "Bar_Back";
  background->raycastTarget = false;
  auto* slider = object->AddComponent<engine::Slider>();
  slider->SetInteractable(false);
  // The fill is a child so that the slider can drive its rectangle separately from the
  // background's; it starts stretched over the whole track.
  GameObject* fillObject = Child(scene, name + " Fill", object);
  auto* fillImage = fillObject->AddComponent<engine::Image>();
  fillImage->sprite = std::move(fill);
  fillImage->raycastTarget = false;
  engine::RectTransform::Ensure(*fillObject).StretchToParent();
  slider->fillRect = &engine::RectTransform::Ensure(*fillObject);
  return slider;
}

GameObject* FullScreen(engine::Scene& scene, const std::string& name, GameObject* parent, Color color) {
  GameObject* object = Child(scene, name, parent);
  auto* image = object->AddComponent<engine::Image>();
  image->color = color;
  image->GetRectTransform().StretchToParent();
  return object;
}

// The particles alive at once settle near rate times the 0.4 second lifetime: a rate of 60 keeps
// about 24. Above a rate of 160 the cap of 64 would hold the trail back.
engine::ParticleSettings TrailLook(Color color, float rate) {
  engine::ParticleSettings look;
  look.duration = 1.0f;
  look.looping = true;
  look.startLifetime = 0.4f;
  look.startSpeed = 4.0f;
  look.startSize = 0.35f;
  look.startColor = color;
  look.emissionRate = rate;
  look.maxParticles = 64;
  return look;
}

engine::ParticleSettings BurstLook(Color color, int count, float lifetime, float speed, float size, float gravity) {
  engine::ParticleSettings look;
  look.duration = lifetime;
  look.looping = false;
  look.startLifetime = lifetime;
  look.startSpeed = speed;
  look.startSize = size;
  look.startColor = color;
  // Nothing is emitted over time; the whole effect is the one burst. maxParticles equals count, so
  // the burst fits exactly, and duration equals the lifetime.
  look.emissionRate = 0.0f;
  look.burstCount = count;
  look.gravityModifier = gravity;
  look.shape = engine::ParticleShape::Sphere;
  look.radius = 0.3f;
  look.maxParticles = count;
  return look;
}

engine::ParticleSystem* Effect(engine::Scene& scene, const std::string& name, GameObject* parent, Vector3 where,
                               const engine::ParticleSettings& look) {
  auto* effect = Child(scene, name, parent, where)->AddComponent<engine::ParticleSystem>();
  effect->settings = look;
  return effect;
}

}  // namespace Korvane::parts
