#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/MonoSingletonDontDestory.h"

namespace engine {
class Prefs;
}

namespace NuvixLab {

// Decides, at each result claim, whether an interstitial is due. The rule follows how many
// distinct days the game has been opened: a list of phases, each from a given access day, sets
// the plays of each day that are free of interstitials and then the interval between them, in
// plays (Stage) or in seconds (Time). The counters live in the preferences under
// ProjectKey + "_view", "_last", "_days", "_remain" and are saved whenever they change.
//
// Dates are stored as UTC seconds ("_view") and ISO dates ("_last"), read the same whatever the
// device's regional format; an unreadable value is reset with an error line. A clock set back
// counts no new day and never holds interstitials back. With no phase in force (or no phases at
// all) no interstitial is due.
class NuvixInterstitialAdsController : public MonoSingletonDontDestory<NuvixInterstitialAdsController> {
 public:
  enum class eAdsType { Stage = 0, Time = 1 };

  struct AdsData {
    // First access day (1 = the first day the game was opened) from which the phase applies.
    int32_t Day = 0;
    // Plays at the start of each access day that never get an interstitial.
    int32_t FreeCnt = 0;
    // Stage: the first play after the free ones has one, then every IntervalStage-th play.
    int32_t IntervalStage = 0;
    // Time: after the free plays, a play has one when more than this many seconds have passed.
    float IntervalTime = 0.0f;
    bool operator==(const AdsData&) const = default;
  };

  std::string ProjectKey;
  eAdsType AdsType = eAdsType::Stage;
  std::string PfKeyLastAdsViewDateTime;
  std::string PfKeyLastAccessDate;
  std::string PfKeyAccessDayCount;
  std::string PfKeyRemainPlayCountForAds;
  // The phases; a shared list, as the scene builder hands it over.
  std::shared_ptr<std::vector<AdsData>> DataList;
  // The phase in force for this run.
  AdsData CurrData;

  // Counts the access day and chooses the phase. Runs once, when the component is created;
  // a later call (after a data wipe) starts over from what the preferences hold then.
  void OnAccessGame();
  // Uses up one play and answers whether an interstitial is due for it.
  bool IsInterstitialAds();

  // After the stored data was wiped: nothing counted or written until the next OnAccessGame.
  void ForgetCounters();

  bool HasPhase() const { return hasPhase_; }
  int AccessDayCount() const;
  int RemainPlayCountForAds() const;
  // UTC seconds of the last interstitial granted in Time mode.
  int64_t LastAdsViewTime() const;
  std::string LastAccessDate() const;

 protected:
  void Awake() override;

 private:
  engine::Prefs& Prefs() const;
  int64_t Now() const;
  // The "_view" time, read back; an absent or unreadable value is replaced by now.
  int64_t ReadViewTime();
  void Store(const std::string& key, int value);
  void StoreText(const std::string& key, const std::string& value);

  bool keysBuilt_ = false;
  bool hasPhase_ = false;
};

}  // namespace NuvixLab
