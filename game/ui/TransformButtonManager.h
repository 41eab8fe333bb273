#pragma once

#include <string>
#include <vector>

#include "data/GameEnums.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace Korvane {

// The three transform buttons of the race HUD. Each offers one form for the whole stage (the
// stage record's SELECTED_TYPE_LEFT / CENTER / RIGHT). Before a race they spin through form icons
// like slot reels; when the spin ends the left button is selected and the race starts. Pressing
// another button morphs the racer into its form and locks the button left behind for three equal
// cycles (the cool-time ability's COOLTIME in all), showing 3, 2, 1 and a draining gauge, so a
// racer can never switch straight back.
class TransformButtonManager : public engine::Behaviour {
 public:
  static constexpr float kRestScale = 0.8f;
  static constexpr float kSelectedScale = 1.2f;
  static constexpr float kSideOffset = 130.0f;
  static constexpr float kCenterOffset = 100.0f;
  static constexpr float kSelectTime = 0.3f;
  static constexpr int kCoolTimeCycles = 3;

  engine::Handle<engine::Button> Btn_Left;
  engine::Handle<engine::Button> Btn_Center;
  engine::Handle<engine::Button> Btn_Right;
  engine::Handle<engine::Image> Image_LeftBtn;
  engine::Handle<engine::Image> Image_CenterBtn;
  engine::Handle<engine::Image> Image_RightBtn;
  // Filled gauges: 1 = a whole cycle left, 0 = cycle over.
  engine::Handle<engine::Image> Image_CoolTime_Left;
  engine::Handle<engine::Image> Image_CoolTime_Center;
  engine::Handle<engine::Image> Image_CoolTime_Right;
  engine::Handle<engine::Text> Text_CoolTime_Left;
  engine::Handle<engine::Text> Text_CoolTime_Center;
  engine::Handle<engine::Text> Text_CoolTime_Right;
  // Overlays holding gauge and number; shown only during cool-time.
  engine::Handle<engine::GameObject> GO_CoolTimeLeft;
  engine::Handle<engine::GameObject> GO_CoolTimeCenter;
  engine::Handle<engine::GameObject> GO_CoolTimeRight;
  // Entry n - 1 while n cycles remain (at least three entries each).
  std::vector<engine::Color> GageColorDepth;
  std::vector<engine::Color> TextColorDepth;
  // Sprite names by TransformerType; the greyed ones are also the frames of the opening spin.
  std::vector<std::string> Transform_Disable;
  std::vector<std::string> Transform_Enable;
  // Seconds between two spin frames, and the length of the spin.
  float Trf_UISwapingTime = 0.1f;
  float Trf_UIChangingTime = 1.5f;

  bool UI_ChangingSwitch = false;
  float ChangingAccumTime = 0.0f;
  float SwapingAccumTime = 0.0f;
  // The form (TransformerType) each button offers in this stage.
  int LeftIndex = 0;
  int CenterIndex = 0;
  int RightIndex = 0;
  bool LeftCoolTimeSwitch = false;
  bool CenterCoolTimeSwitch = false;
  bool RightCoolTimeSwitch = false;
  // Each button's current spin frame, an index into Transform_Disable.
  int Random_LeftIndex = 0;
  int Random_CenterIndex = 0;
  int Random_RightIndex = 0;
  // Cycles remaining (3, 2, 1; 0 = free) and time left in the current cycle.
  int Left_CycleCount = 0;
  int Center_CycleCount = 0;
  int Right_CycleCount = 0;
  float Left_CycleDiscounter = 0.0f;
  float Center_CycleDiscounter = 0.0f;
  float Right_CycleDiscounter = 0.0f;
  float OneCycle_CoolTime = 0.0f;
  ButtonType SelectedButton = ButtonType::NONE;
  // The right button's editor x, captured at the first set-up (0 = not yet).
  float StartPosX = 0.0f;
  // StartPosX - 130: where the side buttons rest.
  float MovePosX = 0.0f;

  // Sets the buttons up for the current stage and starts the opening spin.
  void OnInitializeButton();
  // The buttons' clicks (the left one also at the end of the spin).
  void ChangeTrf_FromLeftBtn();
  void ChangeTrf_FromCenterBtn();
  void ChangeTrf_FromRightBtn();
  // Starts the cool-time of the button that was selected before the press.
  void ButtonStateCheckAndLock();

 protected:
  void Update() override;
  void RemapReferences(const engine::CloneMap& map) override;

 private:
  struct Slot;
  Slot SlotOf(ButtonType button);
  void Select(ButtonType button);
  void EndOpeningSpin();
  void CoolTimeStep(ButtonType button, float dt);
  void SetFace(engine::Handle<engine::Image>& face, const std::vector<std::string>& sprites, int index);
};

}  // namespace Korvane
