#pragma once

#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/ui/PointerEvents.h"
#include "framework/BaseMonoBehaviour.h"

namespace engine {
class Image;
}

namespace Korvane {

// The app-start screen's tap-to-start: a tap opens the title screen, moves the camera there and
// clicks; a press greys and grows the picture, a release brings it back with a small bounce.
class StartButton : public BaseMonoBehaviour, public engine::PointerHandler {
 public:
  static constexpr float kPressTime = 0.3f;
  static constexpr float kPressedScale = 1.1f;

  // The picture that is tinted and scaled.
  engine::Handle<engine::Image> ButtonImage;

  void OnPointerClick(const engine::PointerEvent& e) override;
  void OnPointerDown(const engine::PointerEvent& e) override;
  void OnPointerUp(const engine::PointerEvent& e) override;

 protected:
  void RemapReferences(const engine::CloneMap& map) override;
  void WipeMembers(MemberWiper& wipe) override {
    BaseMonoBehaviour::WipeMembers(wipe);
    wipe(ButtonImage);
  }

 private:
  void Animate(const engine::Color& color, float scale, engine::Ease scaleEase);
};

}  // namespace Korvane
