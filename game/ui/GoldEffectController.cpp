/*
 * Runs the coin burst on two clocks side by side: tweens and a per-frame timer. GoldExpandStart
 * gives each coin a delayed flight whose landing hides one pool entry. Meanwhile Update advances
 * AccumTime, rewrites the text and, past TotalTime, calls GoldExpandEnd to reset the pool and run
 * the callback. IncreaseGoldSwitch marks a running burst. Start poses must be recorded before any
 * coin moves, because the reset returns the coins to them. SingleCoinExpandStart flies a copy and
 * shares none of this state.
 */
#include "ui/GoldEffectController.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "audio/SoundManager.h"
#include "data/GameEnums.h"
#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "race/GameManager.h"
#include "ui/UIManager.h"

namespace NuvixLab {

namespace {

void Vibrate(long milliseconds) {
  if (Korvane::GameManager* game = Korvane::GameManager::Instance()) game->Vibrate(milliseconds);
}

void PlaySound(Korvane::SoundType type, float volume) {
  if (Korvane::SoundManager* sound = Korvane::SoundManager::Instance())
    sound->OnSFXPlaySound(static_cast<int>(type), volume);
}

}  // namespace

std::string GoldEffectController::GetCommaText(int data) { return Korvane::UIManager::GetCommaText(data); }

std::string GoldEffectController::GetCommaText(int64_t data) { return Korvane::GroupThousands(data); }

int64_t GoldEffectController::CountAt(int64_t from, int64_t to, float t) {
  const double clamped = std::clamp(static_cast<double>(t), 0.0, 1.0);
  // The end amount is returned as it is, without arithmetic. Before that, 10 to 15 at t = 0.5 adds
  // 2.5, which rounds to 2 and shows 12.
  if (clamped >= 1.0) return to;
  // The change is at most 2^33 and t a float: the product is exact enough in double, and
  // nearbyint rounds halves to even.
  return from + static_cast<int64_t>(std::nearbyint(static_cast<double>(to - from) * clamped));
}

void GoldEffectController::RecordStartPoses() {
  // Only the first call records: a later one could take a coin in flight for its start pose.
  if (recorded_) return;
  recorded_ = true;
  StartPosition.clear();
  StartScale.clear();
  // A missing coin still gets a placeholder pose, so that the indices match those of GoldObjects.
  for (const auto& coin : GoldObjects) {
    const engine::Transform* t = coin.Get();
    StartPosition.push_back(t ? t->LocalPosition() : engine::Vector3(0.0f));
    StartScale.push_back(t ? t->LocalScale() : engine::Vector3(1.0f));
  }
  // With the default times this is 1 + 1 + 0.8 + 0.1 = 2.9 s, the last coin landing at 2.8 s. It
  // is set once, so changing the times afterwards doesn't alter it.
  TotalTime = ExplosionTime + RandomDelayTime + MoveTime + 0.1f;
}

void GoldEffectController::Start() { RecordStartPoses(); }

void GoldEffectController::GoldExpandStart(engine::Vector3 destPos, engine::Handle<engine::Text> increaseText,
                                           int startGold, int rewardGold, std::function<void()> callBack) {
  // Repeated here because a burst may be asked for before Start has run.
  RecordStartPoses();
  if (IncreaseGoldSwitch) {
    // The running burst ends now, as it would have: its end amount and its callback.
    IncreaseGoldSwitch = false;
    // Without this the old flights would still land and hide coins of the new burst.
    for (const auto& coin : GoldObjects)
      if (engine::Transform* t = coin.Get()) engine::TweenRunner::Current().KillTweensOf(t);
    // Puts the count-up at its end, so ShowCount writes the old DestGold. This has to come before
    // the new text and amounts are assigned below.
    AccumTime = TotalTime;
    ShowCount();
    GoldExpandEnd();
  }
  ActiveOffIndex = 0;
  Text_Increase = increaseText;
  StartGold = startGold;
  // Widened before the addition, so a sum beyond the range of int doesn't overflow.
  DestGold = static_cast<int64_t>(startGold) + rewardGold;
  if (engine::ParticleSystem* effect = EffectGroup.Get()) {
    effect->Stop(true);
    effect->GetGameObject().SetActive(true);
  }
  PlaySound(Korvane::SoundType::COIN_EXPLOSION, 1.0f);
  Vibrate(30);
  if (engine::ParticleSystem* effect = EffectGroup.Get()) effect->Play(true);

  const std::size_t n = GoldObjects.size();
  const engine::Handle<GoldEffectController> self(this);
  for (std::size_t i = 0; i < n; ++i) {
    engine::Transform* coin = GoldObjects[i].Get();
    if (!coin) continue;
    coin->GetGameObject().SetActive(true);
    // With five coins and the default times the delays are 1, 1.25, 1.5, 1.75 and 2 s. The test
    // for n > 1 avoids dividing by zero for a lone coin.
    Temp_DelayTime = ExplosionTime + (n > 1 ? RandomDelayTime * static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f);
    engine::DOScale(*coin, 1.0f, MoveTime).SetDelay(Temp_DelayTime).SetEase(engine::Ease::Linear);
    engine::DOMove(*coin, destPos, MoveTime).SetDelay(Temp_DelayTime).SetEase(engine::Ease::Linear).OnComplete([self] {
      if (GoldEffectController* burst = self.Get()) burst->OnCoinObjectDisActive();
    });
  }
  AccumTime = 0.0f;
  CallBack = std::move(callBack);
  IncreaseGoldSwitch = true;
}

// Does nothing when the text is gone; the burst itself goes on. A TotalTime of zero or less shows
// the end amount.
void GoldEffectController::ShowCount() {
  engine::Text* text = Text_Increase.Get();
  if (!text) return;
  const float t = TotalTime > 0.0f ? AccumTime / TotalTime : 1.0f;
  text->text = GetCommaText(CountAt(StartGold, DestGold, t));
}

void GoldEffectController::Update() {
  if (!IncreaseGoldSwitch) return;
  AccumTime += engine::Time::DeltaTime();
  ShowCount();
  // Tested after ShowCount, so the last frame has already written the exact end amount. The switch
  // goes off before GoldExpandEnd, or it would cancel a burst started by the callback.
  if (AccumTime > TotalTime) {
    IncreaseGoldSwitch = false;
    GoldExpandEnd();
  }
}

// The completion doesn't say which coin landed. Delays grow with the index, so with a full pool
// ActiveOffIndex, which counts the landings, points at that coin.
void GoldEffectController::OnCoinObjectDisActive() {
  Vibrate(5);
  PlaySound(Korvane::SoundType::COIN, 0.5f);
  const int n = static_cast<int>(GoldObjects.size());
  if (n == 0) return;
  // A landing beyond the pool's size hides the last coin again instead of indexing past the end.
  if (ActiveOffIndex >= n) {
    if (engine::Transform* last = GoldObjects.back().Get()) last->GetGameObject().SetActive(false);
  } else if (ActiveOffIndex >= 0) {
    if (engine::Transform* coin = GoldObjects[static_cast<std::size_t>(ActiveOffIndex)].Get())
      coin->GetGameObject().SetActive(false);
    ++ActiveOffIndex;
  }
}

void GoldEffectController::GoldExpandEnd() {
  if (engine::ParticleSystem* effect = EffectGroup.Get()) {
    effect->Stop(false);
    effect->GetGameObject().SetActive(false);
  }
  AccumTime = 0.0f;
  // Without this the next burst would start from where the coins landed. Coins added after the
  // recording have no pose and are left alone.
  for (std::size_t i = 0; i < GoldObjects.size() && i < StartPosition.size(); ++i) {
    if (engine::Transform* coin = GoldObjects[i].Get()) {
      coin->SetLocalPosition(StartPosition[i]);
      coin->SetLocalScale(StartScale[i]);
    }
  }
  // Cleared before it runs: a callback that starts the next burst keeps that burst's callback.
  RunCallbackOnce(CallBack, "GoldEffectController: the burst's callback");
}

// A moved-from std::function has an unspecified state, so it is set to null explicitly. Exceptions
// not derived from std::exception pass through to the caller.
void RunCallbackOnce(std::function<void()>& callback, const char* who) {
  std::function<void()> taken = std::move(callback);
  callback = nullptr;
  if (!taken) return;
  try {
    taken();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string(who) + " failed: " + e.what());
  }
}

void GoldEffectController::SingleCoinExpandStart(engine::Vector3 startPos, engine::Vector3 destPos, float delayTime,
                                                 float moveTime, std::function<void()> callBack) {
  const engine::GameObject* prefab = Prefab_SingleCoin.Get();
  // On this path callBack is dropped without being run.
  if (!prefab) {
    engine::Log::Error("GoldEffectController: SingleCoinExpandStart: Prefab_SingleCoin is not set");
    return;
  }
  engine::GameObject* copy = GetScene().Instantiate(*prefab, &GetTransform());
  copy->GetTransform().SetPosition(startPos);
  copy->SetActive(true);
  const engine::Handle<engine::GameObject> coin(copy);
  // The lambda owns the callback and is mutable because RunCallbackOnce empties it.
  engine::DOMove(copy->GetTransform(), destPos, moveTime)
      .SetDelay(delayTime)
      .SetEase(engine::Ease::Linear)
      .OnComplete([coin, callBack = std::move(callBack)]() mutable {
        // The callback runs while the coin still exists and may destroy it, so the handle is asked
        // again before Destroy.
        RunCallbackOnce(callBack, "GoldEffectController: the coin's callback");
        if (engine::GameObject* object = coin.Get()) object->GetScene().Destroy(object);
      });
}

void GoldEffectController::RemapReferences(const engine::CloneMap& map) {
  map.Remap(Prefab_SingleCoin);
  map.Remap(EffectGroup);
  for (auto& coin : GoldObjects) map.Remap(coin);
  map.Remap(Text_Increase);
}

}  // namespace NuvixLab
