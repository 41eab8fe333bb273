/*
 * Paces interstitials with a play counter that outlives the run. Awake leads to OnAccessGame,
 * which builds the keys, counts a new access day, copies the phase in force into CurrData and
 * refills the counter. IsInterstitialAds then spends one play per call and, once the counter is
 * below zero, decides by plays or by seconds. It needs both keysBuilt_ and hasPhase_, so it
 * answers false until OnAccessGame has found a phase, and again after ForgetCounters.
 */
#include "services/NuvixInterstitialAdsController.h"

#include <algorithm>
#include <climits>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/WallClock.h"

namespace NuvixLab {

namespace {
constexpr const char* kInvalidDataLog = "Invalid Interstitial Ads Controller Data!!";
}

engine::Prefs& NuvixInterstitialAdsController::Prefs() const { return engine::Engine::Current().GetPrefs(); }

int64_t NuvixInterstitialAdsController::Now() const {
  return engine::Engine::Current().Get<engine::WallClock>().NowUtcSeconds();
}

void NuvixInterstitialAdsController::Awake() {
  MonoSingletonDontDestory::Awake();
  OnAccessGame();
}

// An unchanged value costs no save. The fallback value + 1 differs from value, so a read that
// falls back to it counts as a change and is written.
void NuvixInterstitialAdsController::Store(const std::string& key, int value) {
  engine::Prefs& prefs = Prefs();
  if (prefs.HasKey(key) && prefs.GetInt(key, value + 1) == value) return;
  prefs.SetInt(key, value);
  prefs.Save();
}

void NuvixInterstitialAdsController::StoreText(const std::string& key, const std::string& value) {
  engine::Prefs& prefs = Prefs();
  if (prefs.HasKey(key) && prefs.GetString(key) == value) return;
  prefs.SetString(key, value);
  prefs.Save();
}

int64_t NuvixInterstitialAdsController::ReadViewTime() {
  const engine::Prefs& prefs = Prefs();
  if (prefs.HasKey(PfKeyLastAdsViewDateTime)) {
    if (const auto seconds = engine::WallClock::ParseSeconds(prefs.GetString(PfKeyLastAdsViewDateTime))) return *seconds;
    engine::Log::Error(fmt::format("Interstitial pacing: the stored \"{}\" (\"{}\") is not a time; it is reset to now",
                                   PfKeyLastAdsViewDateTime, prefs.GetString(PfKeyLastAdsViewDateTime)));
  }
  // With no usable time the wait starts now, so in Time mode a new player also has to pass a full
  // IntervalTime.
  const int64_t now = Now();
  StoreText(PfKeyLastAdsViewDateTime, std::to_string(now));
  return now;
}

void NuvixInterstitialAdsController::OnAccessGame() {
  // Reset before the list is checked: the early return below then leaves the controller refusing
  // every interstitial.
  keysBuilt_ = false;
  hasPhase_ = false;
  CurrData = {};
  if (!DataList || DataList->empty()) {
    engine::Log::Error(kInvalidDataLog);
    return;
  }
  PfKeyLastAdsViewDateTime = fmt::format("{0}_view", ProjectKey);
  PfKeyLastAccessDate = fmt::format("{0}_last", ProjectKey);
  PfKeyAccessDayCount = fmt::format("{0}_days", ProjectKey);
  PfKeyRemainPlayCountForAds = fmt::format("{0}_remain", ProjectKey);
  keysBuilt_ = true;

  // Called for its side effect: it puts a view time in place before the first play asks for one.
  ReadViewTime();
  engine::Prefs& prefs = Prefs();
  const std::string today = engine::Engine::Current().Get<engine::WallClock>().LocalDate();
  std::string last = prefs.GetString(PfKeyLastAccessDate);
  if (!last.empty() && !engine::WallClock::IsIsoDate(last)) {
    engine::Log::Error(fmt::format("Interstitial pacing: the stored \"{}\" (\"{}\") is not a date; it counts as none",
                                   PfKeyLastAccessDate, last));
    last.clear();
  }
  // ISO dates compare as text in calendar order: an earlier today is a clock set back.
  const bool newDay = last.empty() || today > last;
  if (newDay) {
    Store(PfKeyAccessDayCount, prefs.GetInt(PfKeyAccessDayCount, 0) + 1);
    StoreText(PfKeyLastAccessDate, today);
  }
  const int days = prefs.GetInt(PfKeyAccessDayCount, 0);
  // The phase that started last (the greatest Day not past the count), whatever the list order.
  for (const AdsData& phase : *DataList) {
    // With phases from Day 1, 3 and 7 and a count of 5, the first is taken, the second replaces it
    // and the third is skipped. Of two phases with the same Day, the later in the list wins.
    if (days < phase.Day) continue;
    if (!hasPhase_ || phase.Day >= CurrData.Day) {
      CurrData = phase;
      hasPhase_ = true;
    }
  }
  // A restart on the same day keeps what is left, so reopening the game gives no new free plays.
  if (newDay || !prefs.HasKey(PfKeyRemainPlayCountForAds)) Store(PfKeyRemainPlayCountForAds, CurrData.FreeCnt);
}

bool NuvixInterstitialAdsController::IsInterstitialAds() {
  if (!keysBuilt_ || !hasPhase_) return false;
  engine::Prefs& prefs = Prefs();
  const int64_t before = prefs.GetInt(PfKeyRemainPlayCountForAds, 0);
  // Stops at the smallest int rather than wrapping, however long a day of Time mode runs.
  const int remain = static_cast<int>(std::max<int64_t>(before - 1, INT32_MIN));
  Store(PfKeyRemainPlayCountForAds, remain);
  // With FreeCnt 2 the first three plays leave 1, 0 and -1: two are free and the third goes on to
  // the interval rule.
  if (remain >= 0) return false;
  if (AdsType == eAdsType::Stage) {
    // With IntervalStage 3 the counter becomes 2, so the next two plays leave 1 and 0 and the
    // third is due. An interval of 1 or 0 makes every play due.
    Store(PfKeyRemainPlayCountForAds, CurrData.IntervalStage - 1);
    return true;
  }
  // Time mode doesn't refill the counter here, so each later play of the day reaches this test.
  const int64_t now = Now();
  const int64_t viewed = ReadViewTime();
  // A view time ahead of now is a clock set back: it holds nothing back.
  if (viewed > now || static_cast<double>(now - viewed) > static_cast<double>(CurrData.IntervalTime)) {
    StoreText(PfKeyLastAdsViewDateTime, std::to_string(now));
    return true;
  }
  return false;
}

// Clears only what is in memory and leaves the preferences alone; the getters below then answer 0
// or an empty string.
void NuvixInterstitialAdsController::ForgetCounters() {
  keysBuilt_ = false;
  hasPhase_ = false;
  CurrData = {};
}

int NuvixInterstitialAdsController::AccessDayCount() const {
  return keysBuilt_ ? Prefs().GetInt(PfKeyAccessDayCount, 0) : 0;
}

int NuvixInterstitialAdsController::RemainPlayCountForAds() const {
  return keysBuilt_ ? Prefs().GetInt(PfKeyRemainPlayCountForAds, 0) : 0;
}

// Unlike ReadViewTime this repairs nothing: an unreadable time is reported as 0 and stays stored.
int64_t NuvixInterstitialAdsController::LastAdsViewTime() const {
  if (!keysBuilt_) return 0;
  return engine::WallClock::ParseSeconds(Prefs().GetString(PfKeyLastAdsViewDateTime)).value_or(0);
}

std::string NuvixInterstitialAdsController::LastAccessDate() const {
  return keysBuilt_ ? Prefs().GetString(PfKeyLastAccessDate) : std::string();
}

}  // namespace NuvixLab
