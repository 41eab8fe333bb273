#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class Graphic;
class Scene;

// How canvas units map to window pixels: one factor for both axes, chosen so that the
// reference width (or height) exactly fills the window's. The other axis then shows more or
// less canvas than the reference: a 720 x 960 window matched by width shows a 540 x 720 canvas.
// Fit matches whichever keeps the whole reference rectangle in the window, so the canvas only
// ever grows beyond it: a 1000 x 560 window shows a 1714 x 960 canvas, a 1080 x 2400 phone
// 540 x 1200.
enum class CanvasScaleMode { MatchWidth, MatchHeight, Fit };

// The root of a UI tree. Its area, in canvas units with the origin at the lower left and y up,
// always fills the window it is shown on; its children lay out in it (see RectTransform).
// The canvas's own Transform does not move it. Canvases draw by sortOrder (higher on top; equal
// orders in creation order); a canvas inside another canvas's tree is a separate drawing group
// with its own sort order, laid out as a child of its parent.
class Canvas : public Behaviour {
 public:
  static constexpr Vector2 kReferenceResolution{540.0f, 960.0f};

  int sortOrder = 0;
  Vector2 referenceResolution = kReferenceResolution;
  CanvasScaleMode scaleMode = CanvasScaleMode::MatchWidth;

  // The window, in pixels. New canvases take the size given to UIInput::SetWindowSize, or the
  // reference resolution when none was given.
  Vector2 WindowSize() const { return windowSize_; }
  void SetWindowSize(Vector2 pixels);
  // Window pixels per canvas unit (1 for a degenerate window or reference).
  float ScaleFactor() const;
  // The canvas area in canvas units.
  Vector2 Size() const;
  // Window pixels have their origin at the upper left with y down, as the platform reports
  // touches; canvas units have theirs at the lower left with y up.
  Vector2 ScreenToCanvas(Vector2 pixel) const;
  Vector2 CanvasToScreen(Vector2 canvasPoint) const;
  Rect CanvasToScreen(const Rect& canvasRect) const;

  // The canvas whose tree a nested canvas sits in, or itself for a root canvas.
  // A nested canvas maps to the window through its root (its own window size is not used).
  Canvas& RootCanvas();
  const Canvas& RootCanvas() const;
  bool IsRootCanvas() const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  Vector2 windowSize_ = kReferenceResolution;
};

// Fades, locks or lets touches through a whole subtree: settings on this object apply to all
// widgets at or below it (alpha multiplies; interactable and blocksRaycasts must hold for every
// group above, up to one with ignoreParentGroups).
class CanvasGroup : public Behaviour {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // The combined effect of the enabled groups at and above object.
  static float GroupAlpha(const GameObject& object);
  static bool GroupsAllowInteraction(const GameObject& object);
  static bool GroupsBlockRaycasts(const GameObject& object);
};

// The active, enabled canvases of the scene in drawing order (first is drawn first).
std::vector<Canvas*> CanvasesInDrawOrder(const Scene& scene);
// The active, enabled graphics of one canvas's drawing group in drawing order: a parent before
// its children, earlier siblings before later ones.
std::vector<Graphic*> GraphicsInDrawOrder(const Canvas& canvas);
// The same, added to the end of out (whose room is reused).
void AppendGraphicsInDrawOrder(const Canvas& canvas, std::vector<Graphic*>& out);
// Keeps the active, enabled canvases of the list and puts them in drawing order.
void SortCanvasesForDrawing(std::vector<Canvas*>& canvases);

// What the renderer draws: every visible graphic, bottom first.
struct UIDrawItem {
  Graphic* graphic = nullptr;
  // The root canvas: its WindowSize and ScaleFactor map the graphic's corners to pixels.
  Canvas* canvas = nullptr;
  // The graphic's colour tinted by its Selectable's state and faded by its canvas groups.
  Color color;
};
std::vector<UIDrawItem> BuildDrawList(const Scene& scene);

// The same list, built into buffers kept from one frame to the next: once they have grown to
// the scene's size, building it allocates nothing. A graphic faded to nothing (its alpha, its
// tint's and its groups' multiplied to 0) is left out: drawing it would change no pixel.
class UIDrawListBuilder {
 public:
  const std::vector<UIDrawItem>& Build(const Scene& scene);
  // Room for that many more graphics, buttons and canvases than the last list had, so that a
  // screen first shown in the middle of a race (its parts counted beforehand) grows no list.
  void MakeRoom(std::size_t graphics, std::size_t selectables, std::size_t canvases);

 private:
  std::vector<Canvas*> canvases_;
  std::vector<Graphic*> graphics_;
  std::vector<std::pair<const Graphic*, Color>> tints_;
  std::vector<UIDrawItem> items_;
};

}  // namespace engine
