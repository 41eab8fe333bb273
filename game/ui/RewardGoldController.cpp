/*
 * Chains the tweens of a gift-box show, with each stage started by a completion in the one before:
 * drop, Shake, ExplosionCoin, MoveCoinToDestPos. GoldExpandStart stores the inputs and resets the
 * scene; AnimationPlaySwitch then turns away further starts until GoldExpandEnd. The first
 * landing, or a lack of coins, sets TextIncreaseSwitch, which hands control from the tweens to
 * Update, where the text counts up and the show is closed. Completions hold a handle to the
 * component and test it, so the chain stops once that handle yields null.
 */
#include "ui/RewardGoldController.h"

#include <exception>
#include <string>

#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "ui/GoldEffectController.h"
#include "ui/NuvixTweenScale.h"

namespace NuvixLab {

void RewardGoldController::Start() { TextIncreaseTime = CoinMoveTime + RandomDelayTime; }

void RewardGoldController::GoldExpandStart(engine::Transform& destIconRect, engine::Transform& boxDownRect,
                                           engine::Handle<engine::Text> increaseText, const engine::Camera* worldCamera,
                                           int reward, int current, engine::Handle<NuvixTweenScale> textAni,
                                           std::function<void()> callBack) {
  if (AnimationPlaySwitch) return;
  AnimationPlaySwitch = true;
  // Covers a show started before Start has run; with the default times this gives 1.0 + 1.5 = 2.5
  // s.
  if (TextIncreaseTime <= 0.0f) TextIncreaseTime = CoinMoveTime + RandomDelayTime;
  Rect_GoldIcon = &destIconRect;
  BoxDownPosition = boxDownRect.Position();
  if (worldCamera) {
    const engine::Vector3 viewport = worldCamera->WorldToViewport(BoxDownPosition);
    // Half the z distance from camera to target: a camera at z -10 and a target at z 0 give a
    // depth of 5. Only z is compared, so this counts on a camera that looks along z.
    const float depth = (boxDownRect.Position().z - worldCamera->GetTransform().Position().z) * 0.5f;
    BoxDownPosition = worldCamera->ViewportToWorld({viewport.x, viewport.y, depth});
  }
  Reward = reward;
  GoldInfoAnimation = textAni;
  StartGold = current;
  // Widened before the addition, so 2,000,000,000 + 1,000,000,000 doesn't overflow int.
  DestGold = static_cast<int64_t>(reward) + current;
  Text_Increase = increaseText;
  CallBack = std::move(callBack);
  // Has to come before the box is activated and its drop begins, because it kills the box's
  // tweens, lifts it to its starting height and hides it.
  OnInitializePosition();
  engine::GameObject* box = GO_GiftBox.Get();
  if (!box) {
    ExplosionCoin();
    return;
  }
  box->SetActive(true);
  const engine::Handle<RewardGoldController> self(this);
  // Only the height of BoxDownPosition is used; the box keeps the x and z it got from
  // OnInitializePosition.
  engine::DOMoveY(box->GetTransform(), BoxDownPosition.y, BoxDropTime).SetEase(engine::Ease::OutBounce).OnComplete([self] {
    if (RewardGoldController* show = self.Get()) show->Shake();
  });
}

void RewardGoldController::Shake() {
  engine::GameObject* box = GO_GiftBox.Get();
  if (!box) return;
  engine::Transform& t = box->GetTransform();
  engine::DOShakeRotation(t, BoxShakeTime, engine::Vector3(20.0f, 0.0f, 20.0f), 5, 45.0f, true).SetEase(engine::Ease::InQuart);
  const engine::Handle<RewardGoldController> self(this);
  // Both shakes last BoxShakeTime, and only this one carries a completion, so the lid and the
  // coins are set off once.
  engine::DOShakeScale(t, BoxShakeTime, engine::Vector3(0.5f, 0.5f, 0.0f), 5, 45.0f, true)
      .SetEase(engine::Ease::InQuart)
      .OnComplete([self] {
        RewardGoldController* show = self.Get();
        if (!show) return;
        if (engine::ParticleSystem* burst = show->BoxExplosionEffect.Get()) burst->Play(true);
        if (engine::GameObject* lid = show->GO_GiftBox_Top.Get())
          engine::DOLocalMove(lid->GetTransform(), {0.0f, 7.0f, 0.0f}, show->BoxOpenTime);
        show->ExplosionCoin();
      });
}

void RewardGoldController::ExplosionCoin() {
  engine::ParticleSystem* group = CoinGroup.Get();
  const engine::Handle<RewardGoldController> self(this);
  // Shared by both paths below: run at once without a particle group, otherwise when the group's
  // move ends.
  const auto scatter = [self] {
    RewardGoldController* show = self.Get();
    if (!show) return;
    const std::size_t n = show->GoldObjects.size();
    if (n == 0) {
      show->MoveCoinToDestPos();
      return;
    }
    for (std::size_t i = 0; i < n; ++i) {
      engine::GameObject* coin = show->GoldObjects[i].Get();
      // A coin without a spot of its own goes to the local origin instead.
      const engine::Transform* spot = i < show->CoinRandomPos.size() ? show->CoinRandomPos[i].Get() : nullptr;
      if (!coin) continue;
      engine::Tween tween = engine::DOLocalMove(coin->GetTransform(), spot ? spot->LocalPosition() : engine::Vector3(0.0f),
                                                show->CoinSpreadTime)
                                .SetEase(engine::Ease::Linear);
      if (i + 1 == n)
        tween.OnComplete([self] {
          if (RewardGoldController* s = self.Get()) s->MoveCoinToDestPos();
        });
    }
    if (NuvixTweenScale* info = show->GoldInfoAnimation.Get()) {
      info->GetGameObject().SetActive(true);
      info->RunTween();
    }
  };
  if (!group) {
    scatter();
    return;
  }
  group->GetGameObject().SetActive(true);
  group->Play(true);
  // Moves the group in local y from the -1.6 set by OnInitializePosition to -0.5; the coins wait
  // for these 0.3 s.
  engine::DOLocalMoveY(group->GetTransform(), -0.5f, 0.3f).SetEase(engine::Ease::Linear).OnComplete(scatter);
}

void RewardGoldController::MoveCoinToDestPos() {
  const engine::Transform* icon = Rect_GoldIcon.Get();
  // Read once for all coins, so an icon that moves later isn't followed; without an icon they fly
  // to the world origin.
  const engine::Vector3 dest = icon ? icon->Position() : engine::Vector3(0.0f);
  const std::size_t n = GoldObjects.size();
  if (n == 0) {
    TextIncreaseSwitch = true;
    return;
  }
  const engine::Handle<RewardGoldController> self(this);
  for (std::size_t i = 0; i < n; ++i) {
    engine::GameObject* coin = GoldObjects[i].Get();
    if (!coin) continue;
    // With the default times and 5 coins the delays are 1.5, 1.8, 2.1, 2.4 and 2.7 s, so the
    // landings come 0.3 s apart from 2.5 s on.
    const float delay = CoinMoveDelayTime + RandomDelayTime * static_cast<float>(i) / static_cast<float>(n);
    engine::DOMove(coin->GetTransform(), dest, CoinMoveTime).SetDelay(delay).SetEase(engine::Ease::Linear).OnComplete([self] {
      if (RewardGoldController* s = self.Get()) s->OnCoinObjectDisActive();
    });
  }
}

// A landing doesn't say which coin it was. ActiveOffIndex counts the landings and serves as the
// coin's index, which fits because the delays rise with i; this relies on GoldObjects having no
// null entries.
void RewardGoldController::OnCoinObjectDisActive() {
  const int n = static_cast<int>(GoldObjects.size());
  if (n == 0) return;
  if (ActiveOffIndex >= n) {
    if (engine::GameObject* last = GoldObjects.back().Get()) last->SetActive(false);
  } else if (ActiveOffIndex >= 0) {
    // Set again by each landing, so the count-up has to outlast the last one, or a finished show
    // would be switched on again. It does: landings spread over RandomDelayTime * (n - 1) / n,
    // less than CoinMoveTime + RandomDelayTime.
    TextIncreaseSwitch = true;
    if (engine::GameObject* coin = GoldObjects[static_cast<std::size_t>(ActiveOffIndex)].Get()) coin->SetActive(false);
    ++ActiveOffIndex;
  }
}

void RewardGoldController::Update() {
  if (!TextIncreaseSwitch) return;
  AccumTime += engine::Time::DeltaTime();
  // A zero duration finishes in one frame instead of dividing by zero. In the last frame t can
  // pass 1, as in 2.51 / 2.5, and goes to CountAt unclamped.
  const float t = TextIncreaseTime > 0.0f ? AccumTime / TextIncreaseTime : 1.0f;
  if (engine::Text* text = Text_Increase.Get())
    text->text = std::to_string(GoldEffectController::CountAt(StartGold, DestGold, t));
  if (AccumTime > TextIncreaseTime) {
    TextIncreaseSwitch = false;
    GoldExpandEnd();
  }
}

void RewardGoldController::GoldExpandEnd() {
  // Cleared before the callback, so a GoldExpandStart made from inside it isn't turned away.
  AnimationPlaySwitch = false;
  TextIncreaseSwitch = false;
  if (engine::GameObject* box = GO_GiftBox.Get()) box->SetActive(false);
  if (engine::ParticleSystem* group = CoinGroup.Get()) group->GetGameObject().SetActive(false);
  RunCallbackOnce(CallBack, "RewardGoldController: the show's callback");
}

void RewardGoldController::OnInitializePosition() {
  if (engine::GameObject* box = GO_GiftBox.Get()) {
    engine::Transform& t = box->GetTransform();
    // A drop or shake still running would otherwise overwrite the pose set next.
    engine::TweenRunner::Current().KillTweensOf(&t);
    t.SetLocalPosition({0.0f, 5.0f, 0.0f});
    t.SetEulerAngles({0.0f, 45.0f, 0.0f});
    t.SetLocalScale(engine::Vector3(1.0f));
    box->SetActive(false);
  }
  if (engine::GameObject* lid = GO_GiftBox_Top.Get()) lid->GetTransform().SetLocalPosition(engine::Vector3(0.0f));
  if (engine::ParticleSystem* group = CoinGroup.Get()) {
    group->GetTransform().SetLocalPosition({0.0f, -1.6f, 0.0f});
    group->GetGameObject().SetActive(false);
  }
  for (const auto& coin : GoldObjects)
    if (engine::GameObject* c = coin.Get()) {
      c->GetTransform().SetLocalPosition(engine::Vector3(0.0f));
      // The landings of an earlier show have switched the coins off.
      c->SetActive(true);
    }
  ActiveOffIndex = 0;
  AccumTime = 0.0f;
}

// Covers the handles stored by GoldExpandStart as well as those set in the scene.
void RewardGoldController::RemapReferences(const engine::CloneMap& map) {
  map.Remap(GO_GiftBox);
  map.Remap(GO_GiftBox_Top);
  for (auto& coin : GoldObjects) map.Remap(coin);
  for (auto& spot : CoinRandomPos) map.Remap(spot);
  map.Remap(CoinGroup);
  map.Remap(BoxExplosionEffect);
  map.Remap(Rect_GoldIcon);
  map.Remap(Text_Increase);
  map.Remap(GoldInfoAnimation);
}

}  // namespace NuvixLab
