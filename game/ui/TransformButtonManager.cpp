/*
 * Runs the three form buttons through an opening spin, the player's choices and the cool-time
 * after each. OnInitializeButton locks and resets the buttons and starts the spin; Update flips
 * the icons until EndOpeningSpin unlocks them, selects the left one and starts the game. From then
 * on Select moves the buttons, changes the player's form and puts the button just left on
 * cool-time, which Update counts down until that button unlocks. The shared steps reach a button's
 * members through a Slot, so one routine serves all three.
 */
#include "ui/TransformButtonManager.h"

#include <algorithm>
#include <exception>
#include <string>

#include "audio/SoundManager.h"
#include "data/TableManager.h"
#include "engine/core/CloneMap.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "race/GameManager.h"
#include "race/PlayerController.h"
#include "ui/UIManager.h"
#include "ui/UiSteps.h"

namespace Korvane {

// One button with everything that belongs to it.
struct TransformButtonManager::Slot {
  // The fields are references into the manager, so writing through a Slot, even a temporary one,
  // changes the manager's own members.
  engine::Handle<engine::Button>& button;
  engine::Handle<engine::Image>& face;
  engine::Handle<engine::Image>& gauge;
  engine::Handle<engine::Text>& number;
  engine::Handle<engine::GameObject>& overlay;
  // Serves both as the index into the icon lists and as the form handed to the player.
  int& form;
  bool& coolTimeSwitch;
  // Cycles still to run, which is also the number shown on the button.
  int& cycleCount;
  // Seconds left in the current cycle.
  float& cycleDiscounter;
};

namespace {

engine::Transform* TransformOf(const engine::Handle<engine::Button>& button) {
  engine::Button* b = button.Get();
  return b ? &b->GetTransform() : nullptr;
}

// Entry `index` of an editor colour array; a short array is a scene fault, reported once per call.
const engine::Color* ColorAt(const std::vector<engine::Color>& colors, int index, const char* field) {
  if (index >= 0 && static_cast<std::size_t>(index) < colors.size()) return &colors[static_cast<std::size_t>(index)];
  engine::Log::Error(std::string("TransformButtonManager: ") + field + " has no entry " + std::to_string(index));
  return nullptr;
}

}  // namespace

// The initialisers are matched to Slot's fields by position, and several share a type (face and
// gauge, form and cycleCount), so a swapped pair would still compile. NONE falls into the default
// and yields the right button, so a caller that may hold NONE has to test for it first.
TransformButtonManager::Slot TransformButtonManager::SlotOf(ButtonType button) {
  switch (button) {
    case ButtonType::LEFT:
      return {Btn_Left,        Image_LeftBtn, Image_CoolTime_Left, Text_CoolTime_Left, GO_CoolTimeLeft,
              LeftIndex,       LeftCoolTimeSwitch, Left_CycleCount, Left_CycleDiscounter};
    case ButtonType::CENTER:
      return {Btn_Center,      Image_CenterBtn, Image_CoolTime_Center, Text_CoolTime_Center, GO_CoolTimeCenter,
              CenterIndex,     CenterCoolTimeSwitch, Center_CycleCount, Center_CycleDiscounter};
    default:
      return {Btn_Right,       Image_RightBtn, Image_CoolTime_Right, Text_CoolTime_Right, GO_CoolTimeRight,
              RightIndex,      RightCoolTimeSwitch, Right_CycleCount, Right_CycleDiscounter};
  }
}

void TransformButtonManager::SetFace(engine::Handle<engine::Image>& face, const std::vector<std::string>& sprites,
                                     int index) {
  engine::Image* image = face.Get();
  if (!image) return;
  // A bad index leaves the previous icon in place.
  if (index < 0 || static_cast<std::size_t>(index) >= sprites.size()) {
    engine::Log::Error("TransformButtonManager: no form icon " + std::to_string(index));
    return;
  }
  image->sprite = sprites[static_cast<std::size_t>(index)];
}

void TransformButtonManager::OnInitializeButton() {
  SelectedButton = ButtonType::NONE;
  GameManager* game = GameManager::Instance();
  if (game) {
    // Without a GameManager the three forms keep the values they already had.
    const Table_Map_Wave& stage = game->CurrentWaveData();
    LeftIndex = stage.SELECTED_TYPE_LEFT;
    CenterIndex = stage.SELECTED_TYPE_CENTER;
    RightIndex = stage.SELECTED_TYPE_RIGHT;
  }
  // The faces run through every form's icon in the opening spin: their sprite names get room for
  // the longest now, so that the spin, in the race, allocates nothing.
  std::size_t longest = 0;
  for (const std::vector<std::string>* names : {&Transform_Enable, &Transform_Disable})
    for (const std::string& name : *names) longest = std::max(longest, name.size());
  for (engine::Handle<engine::Image>* face : {&Image_LeftBtn, &Image_CenterBtn, &Image_RightBtn})
    if (engine::Image* image = face->Get()) image->sprite.reserve(longest);
  auto& tweens = engine::TweenRunner::Current();
  for (ButtonType b : {ButtonType::LEFT, ButtonType::CENTER, ButtonType::RIGHT}) {
    Slot slot = SlotOf(b);
    if (engine::Transform* t = TransformOf(slot.button)) {
      // Stops a selection tween from an earlier round, which would go on changing the scale and
      // position set here.
      tweens.KillTweensOf(t);
      t->SetLocalScale(engine::Vector3(kRestScale));
    }
    SetActive(slot.overlay, false);
    slot.coolTimeSwitch = false;
    // Stays locked until EndOpeningSpin.
    SetInteractable(slot.button, false);
  }
  engine::Transform* right = TransformOf(Btn_Right);
  // Zero means not yet read. The place is taken from the scene once, since this method then moves
  // the button to MovePosX: with StartPosX 300 and a kSideOffset of 40 it goes to 260, and reading
  // it again would give 220.
  if (StartPosX == 0.0f && right) {
    StartPosX = right->LocalPosition().x;
    MovePosX = StartPosX - kSideOffset;
  }
  if (engine::Transform* t = TransformOf(Btn_Left)) t->SetLocalPosition({-MovePosX, 0.0f, 0.0f});
  if (engine::Transform* t = TransformOf(Btn_Center)) t->SetLocalPosition({0.0f, 0.0f, 0.0f});
  if (right) right->SetLocalPosition({MovePosX, 0.0f, 0.0f});

  // Stays 0 if the table can't be read; each cycle then ends on the next frame, so a locked button
  // comes free after kCoolTimeCycles frames instead of staying locked.
  OneCycle_CoolTime = 0.0f;
  try {
    if (const TableManager* tables = TableManager::Instance())
      OneCycle_CoolTime = tables->GetAbility_CoolTime().COOLTIME / static_cast<float>(kCoolTimeCycles);
    else
      engine::Log::Error("TransformButtonManager: there is no TableManager to read the cool-time from");
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("TransformButtonManager: no cool-time row for the player's level: ") + e.what());
  }

  ChangingAccumTime = 0.0f;
  SwapingAccumTime = 0.0f;
  UI_ChangingSwitch = true;

  const int frames = static_cast<int>(Transform_Disable.size());
  // The spin is already switched on, so even without icons it runs out its time and the game
  // starts; this return keeps the modulo below from dividing by zero.
  if (frames == 0) {
    Random_LeftIndex = Random_CenterIndex = Random_RightIndex = 0;
    return;
  }
  engine::Random& random = GetScene().GetEngine().GetRandom();
  Random_LeftIndex = random.Range(0, frames);
  Random_CenterIndex = random.Range(0, frames);
  Random_RightIndex = random.Range(0, frames);
  // The three should start on different icons, and since they advance in step they then stay
  // different. With 5 frames and 4 drawn for all three, the centre moves on to 0, and the right
  // goes to 0, which is taken, then to 1.
  if (Random_CenterIndex == Random_LeftIndex) Random_CenterIndex = (Random_LeftIndex + 1) % frames;
  // With fewer than three frames no three different ones exist; stop instead of looping for ever.
  for (int guard = 0; guard < frames && (Random_RightIndex == Random_LeftIndex || Random_RightIndex == Random_CenterIndex);
       ++guard)
    Random_RightIndex = (Random_RightIndex + 1) % frames;
}

void TransformButtonManager::Update() {
  const float dt = engine::Time::DeltaTime();
  if (UI_ChangingSwitch) {
    ChangingAccumTime += dt;
    SwapingAccumTime += dt;
    if (SwapingAccumTime >= Trf_UISwapingTime) {
      // Any excess is dropped, so a long frame flips the icons once rather than several times.
      SwapingAccumTime = 0.0f;
      const int frames = static_cast<int>(Transform_Disable.size());
      SetFace(Image_LeftBtn, Transform_Disable, Random_LeftIndex);
      SetFace(Image_CenterBtn, Transform_Disable, Random_CenterIndex);
      SetFace(Image_RightBtn, Transform_Disable, Random_RightIndex);
      if (frames > 0) {
        Random_LeftIndex = (Random_LeftIndex + 1) % frames;
        Random_CenterIndex = (Random_CenterIndex + 1) % frames;
        Random_RightIndex = (Random_RightIndex + 1) % frames;
      }
      PlaySfx(SoundType::BUTTON_SWAPING);
    }
    // Tested after the flip, so the final icons replace one drawn in the same frame.
    if (ChangingAccumTime >= Trf_UIChangingTime) EndOpeningSpin();
  }
  CoolTimeStep(ButtonType::LEFT, dt);
  CoolTimeStep(ButtonType::CENTER, dt);
  CoolTimeStep(ButtonType::RIGHT, dt);
}

void TransformButtonManager::EndOpeningSpin() {
  UI_ChangingSwitch = false;
  SetFace(Image_LeftBtn, Transform_Enable, LeftIndex);
  SetFace(Image_CenterBtn, Transform_Enable, CenterIndex);
  SetFace(Image_RightBtn, Transform_Enable, RightIndex);
  SetInteractable(Btn_Left, true);
  SetInteractable(Btn_Center, true);
  SetInteractable(Btn_Right, true);
  PlaySfx(SoundType::BUTTON_SWAPING_END);
  // Nothing is selected yet, so this changes the form without putting any button on cool-time. It
  // comes before OnGameStart, so the left form has been requested by the time the game begins.
  ChangeTrf_FromLeftBtn();
  // The racer is human already after the stage build, so its morph started no loop sound.
  if (LeftIndex == static_cast<int>(TransformerType::HUMAN))
    if (SoundManager* sound = SoundManager::Instance()) sound->OnPlayLoopingSound(0, 0.5f);
  if (GameManager* game = GameManager::Instance()) game->OnGameStart();
  if (UIManager* ui = UIManager::Instance())
    if (engine::GameObject* blocker = ui->BlockPanel.Get()) blocker->SetActive(false);
}

// Counts down one locked button. With 3 cycles of 2 s the number shows 3, 2, 1 while the gauge
// empties three times, and the button unlocks after about 6 s. Buttons count independently, so two
// can be on cool-time together.
void TransformButtonManager::CoolTimeStep(ButtonType button, float dt) {
  Slot slot = SlotOf(button);
  if (!slot.coolTimeSwitch) return;
  slot.cycleDiscounter -= dt;
  engine::Image* gauge = slot.gauge.Get();
  if (gauge) gauge->SetFillAmount(OneCycle_CoolTime > 0.0f ? slot.cycleDiscounter / OneCycle_CoolTime : 0.0f);
  if (slot.cycleDiscounter > 0.0f) return;
  slot.cycleCount -= 1;
  if (slot.cycleCount <= 0) {
    slot.coolTimeSwitch = false;
    SetActive(slot.overlay, false);
    SetInteractable(slot.button, true);
    SetFace(slot.face, Transform_Enable, slot.form);
    return;
  }
  // The overshoot isn't carried over: a cycle that ends at -0.01 is followed by a full one, so the
  // whole cool-time can run longer by up to a frame per cycle.
  slot.cycleDiscounter = OneCycle_CoolTime;
  if (gauge) gauge->SetFillAmount(1.0f);
  if (engine::Text* number = slot.number.Get()) {
    number->text = std::to_string(slot.cycleCount);
    // Count n takes entry n - 1, so both colour arrays need kCoolTimeCycles entries, with the last
    // cycle's colour first.
    if (const engine::Color* c = ColorAt(TextColorDepth, slot.cycleCount - 1, "TextColorDepth")) number->color = *c;
  }
  if (gauge)
    if (const engine::Color* c = ColorAt(GageColorDepth, slot.cycleCount - 1, "GageColorDepth")) gauge->color = *c;
}

void TransformButtonManager::ChangeTrf_FromLeftBtn() { Select(ButtonType::LEFT); }
void TransformButtonManager::ChangeTrf_FromCenterBtn() { Select(ButtonType::CENTER); }
void TransformButtonManager::ChangeTrf_FromRightBtn() { Select(ButtonType::RIGHT); }

// Makes a button the current one. Cool-time isn't tested here: a cooling button is kept out by
// SetInteractable alone, so a direct call from code goes through.
void TransformButtonManager::Select(ButtonType button) {
  // The selected button stays interactable, so this is what keeps a second tap from changing the
  // form again and locking the button in use.
  if (SelectedButton == button) return;
  struct Pose {
    float x;
    float scale;
  };
  Pose left{-MovePosX, kRestScale}, center{0.0f, kRestScale}, right{MovePosX, kRestScale};
  // A selected side button stands at MovePosX, kSideOffset in from StartPosX, and shifts the
  // centre by kCenterOffset, positive for LEFT and negative for RIGHT. Side buttons that aren't
  // selected go out to StartPosX.
  switch (button) {
    case ButtonType::LEFT:
      left = {-MovePosX, kSelectedScale};
      center = {kCenterOffset, kRestScale};
      right = {StartPosX, kRestScale};
      break;
    case ButtonType::CENTER:
      left = {-StartPosX, kRestScale};
      center = {0.0f, kSelectedScale};
      right = {StartPosX, kRestScale};
      break;
    default:
      left = {-StartPosX, kRestScale};
      center = {-kCenterOffset, kRestScale};
      right = {MovePosX, kSelectedScale};
      break;
  }
  auto& tweens = engine::TweenRunner::Current();
  const std::pair<ButtonType, Pose> poses[] = {{ButtonType::LEFT, left}, {ButtonType::CENTER, center}, {ButtonType::RIGHT, right}};
  for (const auto& [which, pose] : poses) {
    engine::Transform* t = TransformOf(SlotOf(which).button);
    if (!t) continue;
    tweens.KillTweensOf(t);
    // The others snap to rest size at once; only the chosen button visibly changes scale, from
    // whatever size it has now.
    if (which != button) t->SetLocalScale(engine::Vector3(kRestScale));
    engine::DOScale(*t, pose.scale, kSelectTime).SetEase(engine::Ease::OutBack);
    engine::DOLocalMoveX(*t, pose.x, kSelectTime).SetEase(engine::Ease::Linear);
  }
  if (GameManager* game = GameManager::Instance())
    if (PlayerController* player = game->PlayerScript.Get()) player->ChangeTransform(SlotOf(button).form, false);
  // Has to run before SelectedButton is updated: it locks the button that member still names, the
  // one being left. The other way round, the new choice would lock itself.
  ButtonStateCheckAndLock();
  SelectedButton = button;
}

void TransformButtonManager::ButtonStateCheckAndLock() {
  // True for the first selection after OnInitializeButton, when no button is being left.
  if (SelectedButton == ButtonType::NONE) return;
  Slot slot = SlotOf(SelectedButton);
  SetInteractable(slot.button, false);
  if (engine::Text* number = slot.number.Get()) {
    number->text = std::to_string(kCoolTimeCycles);
    if (const engine::Color* c = ColorAt(TextColorDepth, kCoolTimeCycles - 1, "TextColorDepth")) number->color = *c;
  }
  if (engine::Image* gauge = slot.gauge.Get()) {
    if (const engine::Color* c = ColorAt(GageColorDepth, kCoolTimeCycles - 1, "GageColorDepth")) gauge->color = *c;
    gauge->SetFillAmount(1.0f);
  }
  slot.cycleCount = kCoolTimeCycles;
  slot.cycleDiscounter = OneCycle_CoolTime;
  // From here CoolTimeStep takes over, so the count and the seconds have to be filled in by the
  // time Update next runs.
  slot.coolTimeSwitch = true;
  SetFace(slot.face, Transform_Disable, slot.form);
  SetActive(slot.overlay, true);
}

void TransformButtonManager::RemapReferences(const engine::CloneMap& map) {
  Behaviour::RemapReferences(map);
  const auto remap = [&map](auto&... handles) { (map.Remap(handles), ...); };
  // Only the handles named here pass through the map, so a new handle member has to be added to
  // this list.
  remap(Btn_Left, Btn_Center, Btn_Right, Image_LeftBtn, Image_CenterBtn, Image_RightBtn, Image_CoolTime_Left,
        Image_CoolTime_Center, Image_CoolTime_Right, Text_CoolTime_Left, Text_CoolTime_Center, Text_CoolTime_Right,
        GO_CoolTimeLeft, GO_CoolTimeCenter, GO_CoolTimeRight);
}

}  // namespace Korvane
