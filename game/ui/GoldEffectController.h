#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "framework/BaseMonoBehaviour.h"

namespace engine {
class GameObject;
class ParticleSystem;
class Text;
class Transform;
}  // namespace engine

namespace NuvixLab {

// The result screen's coin burst: a particle burst, then a fixed pool of coins that fly one
// after another to a point while a text counts up from the old to the new gold amount; the
// callback comes at the end. It never changes the player's gold: the caller credits it.
//
// Coin i of n leaves ExplosionTime + RandomDelayTime * i / (n - 1) after the start (a lone coin
// leaves at ExplosionTime) and lands MoveTime later; the count-up lasts TotalTime, 0.1 s past
// the last landing. A burst asked for while one runs first finishes the running one (its text
// shows its end amount and its callback runs), then starts.
class GoldEffectController : public BaseMonoBehaviour {
 public:
  // Copied by SingleCoinExpandStart.
  engine::Handle<engine::GameObject> Prefab_SingleCoin;
  engine::Handle<engine::ParticleSystem> EffectGroup;
  // The flying coins, a pool placed in the scene.
  std::vector<engine::Handle<engine::Transform>> GoldObjects;
  // Each coin's local position and scale, recorded before the first frame.
  std::vector<engine::Vector3> StartPosition;
  std::vector<engine::Vector3> StartScale;
  bool IncreaseGoldSwitch = false;
  float AccumTime = 0.0f;
  float ExplosionTime = 1.0f;
  float RandomDelayTime = 1.0f;
  float MoveTime = 0.8f;
  float TotalTime = 0.0f;
  int ActiveOffIndex = 0;
  std::function<void()> CallBack;
  engine::Handle<engine::Text> Text_Increase;
  // Whole amounts: the count-up is exact for any gold value.
  int64_t StartGold = 0;
  int64_t DestGold = 0;
  float Temp_DelayTime = 0.0f;

  // A burst toward the world position destPos, counting increaseText from startGold to
  // startGold + rewardGold; callBack (may be empty) runs once at the end.
  void GoldExpandStart(engine::Vector3 destPos, engine::Handle<engine::Text> increaseText, int startGold,
                       int rewardGold, std::function<void()> callBack);
  // One copied coin flies from startPos to destPos; callBack runs on arrival, then the copy goes.
  void SingleCoinExpandStart(engine::Vector3 startPos, engine::Vector3 destPos, float delayTime, float moveTime,
                             std::function<void()> callBack);
  static std::string GetCommaText(int data);
  static std::string GetCommaText(int64_t data);
  void GoldExpandEnd();
  // One coin landed: it is hidden, in landing order.
  void OnCoinObjectDisActive();

  // The amount the count-up shows at a point of the burst (t clamped to 0..1, halves to even).
  static int64_t CountAt(int64_t from, int64_t to, float t);

 protected:
  void Start() override;
  void Update() override;
  void RemapReferences(const engine::CloneMap& map) override;
  void WipeMembers(MemberWiper& wipe) override {
    BaseMonoBehaviour::WipeMembers(wipe);
    wipe(Prefab_SingleCoin, EffectGroup, GoldObjects, StartPosition, StartScale, CallBack, Text_Increase);
  }

 private:
  void ShowCount();
  bool recorded_ = false;
  void RecordStartPoses();
};

// Takes callback out (so that it never runs twice, and a callback that sets the next one keeps
// it), then runs it; a failure is logged under `who`.
void RunCallbackOnce(std::function<void()>& callback, const char* who);

}  // namespace NuvixLab
