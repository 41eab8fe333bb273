/*
 * Turns pointer events into a press effect and a change of screen. Press and release share
 * Animate, which takes over from whatever colour and scale the picture has at that moment, so a
 * quick tap flows from one into the other. A click is handled apart from them: it goes to the
 * screen state machine, the camera and the sound, each skipped when its manager is absent.
 */
#include "ui/StartButton.h"

#include "audio/SoundManager.h"
#include "data/GameEnums.h"
#include "engine/core/CloneMap.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIStateMachine.h"
#include "engine/ui/UiTweens.h"
#include "race/CameraManager.h"
#include "ui/UIManager.h"

namespace Korvane {

void StartButton::OnPointerClick(const engine::PointerEvent& /*e*/) {
  if (UIManager* ui = UIManager::Instance())
    if (engine::UIStateMachine* screens = ui->UIStateMachine.Get()) screens->SetTrigger(UIManager::kTriggerTitleFromAppStart);
  if (CameraManager* camera = CameraManager::Instance()) camera->TitleCameraSetting(true);
  if (SoundManager* sound = SoundManager::Instance()) sound->OnSFXPlaySound(static_cast<int>(SoundType::UI_CLICK));
}

void StartButton::Animate(const engine::Color& color, float scale, engine::Ease scaleEase) {
  engine::Image* image = ButtonImage.Get();
  if (!image) return;
  auto& tweens = engine::TweenRunner::Current();
  // The running press or release stops where it is; this one goes on from there.
  tweens.KillTweensOf(image);
  // The scale tween runs on the transform, not on the image, so it needs a kill of its own.
  tweens.KillTweensOf(&image->GetTransform());
  engine::DOColor(*image, color, kPressTime).SetEase(engine::Ease::Linear);
  engine::DOScale(image->GetTransform(), scale, kPressTime).SetEase(scaleEase);
}

void StartButton::OnPointerDown(const engine::PointerEvent& /*e*/) {
  Animate(engine::Color{0.5f, 0.5f, 0.5f, 1.0f}, kPressedScale, engine::Ease::Linear);
}

void StartButton::OnPointerUp(const engine::PointerEvent& /*e*/) {
  // Coming down from 1.1, OutBack dips slightly below 1.0 before it settles, which makes the
  // bounce.
  Animate(engine::Color::White(), 1.0f, engine::Ease::OutBack);
}

void StartButton::RemapReferences(const engine::CloneMap& map) { map.Remap(ButtonImage); }

}  // namespace Korvane
