#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "framework/BaseMonoBehaviour.h"

namespace engine {
class Camera;
class GameObject;
class ParticleSystem;
class Text;
class Transform;
}  // namespace engine

namespace NuvixLab {

class NuvixTweenScale;

// The longer gift-box show: a box drops and bounces into place, shakes, its lid flies off,
// coins burst out, scatter, and fly one after another to a gold icon while a text counts up
// (plain digits) from the first landing. It never changes the player's gold. Nothing in the
// stage flow starts it.
//
// Timeline: drop BoxDropTime, shake BoxShakeTime, coin drop 0.3 s, scatter CoinSpreadTime;
// coin i of n leaves CoinMoveDelayTime + RandomDelayTime * i / n later and flies CoinMoveTime;
// the count-up lasts TextIncreaseTime from the first landing, then the callback.
class RewardGoldController : public BaseMonoBehaviour {
 public:
  engine::Handle<engine::GameObject> GO_GiftBox;
  engine::Handle<engine::GameObject> GO_GiftBox_Top;
  std::vector<engine::Handle<engine::GameObject>> GoldObjects;
  // Where each coin scatters to (their local positions); at least as many as coins.
  std::vector<engine::Handle<engine::Transform>> CoinRandomPos;
  engine::Handle<engine::ParticleSystem> CoinGroup;
  engine::Handle<engine::ParticleSystem> BoxExplosionEffect;
  bool AnimationPlaySwitch = false;
  bool TextIncreaseSwitch = false;
  int ActiveOffIndex = 0;
  int64_t StartGold = 0;
  int64_t DestGold = 0;
  float AccumTime = 0.0f;
  float RandomDelayTime = 1.5f;
  float CoinMoveTime = 1.0f;
  float CoinMoveDelayTime = 1.5f;
  float CoinSpreadTime = 0.5f;
  float BoxDropTime = 0.5f;
  float BoxOpenTime = 0.5f;
  float BoxShakeTime = 1.0f;
  float TextIncreaseTime = 0.0f;
  engine::Handle<engine::Transform> Rect_GoldIcon;
  engine::Vector3 BoxDownPosition{0.0f};
  engine::Handle<engine::Text> Text_Increase;
  std::function<void()> CallBack;
  int Reward = 0;
  engine::Handle<NuvixTweenScale> GoldInfoAnimation;

  // Starts a show: the box lands where boxDownRect is (seen through worldCamera, halfway
  // between it and the canvas; at boxDownRect's own position without a camera), the coins fly to
  // destIconRect, increaseText counts from current to current + reward. Ignored while one runs.
  void GoldExpandStart(engine::Transform& destIconRect, engine::Transform& boxDownRect,
                       engine::Handle<engine::Text> increaseText, const engine::Camera* worldCamera, int reward,
                       int current, engine::Handle<NuvixTweenScale> textAni = {}, std::function<void()> callBack = nullptr);
  void ExplosionCoin();
  void MoveCoinToDestPos();
  void OnCoinObjectDisActive();
  void OnInitializePosition();
  void GoldExpandEnd();

 protected:
  void Start() override;
  void Update() override;
  void RemapReferences(const engine::CloneMap& map) override;
  void WipeMembers(MemberWiper& wipe) override {
    BaseMonoBehaviour::WipeMembers(wipe);
    wipe(GO_GiftBox, GO_GiftBox_Top, GoldObjects, CoinRandomPos, CoinGroup, BoxExplosionEffect, Rect_GoldIcon,
         Text_Increase, CallBack, GoldInfoAnimation);
  }

 private:
  void Shake();
};

}  // namespace NuvixLab
