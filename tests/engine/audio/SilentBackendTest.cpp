/*
 * Checks the recording backend on which the other audio tests rely, by calling it directly without
 * an engine. It turns the requests it gets into AudioEvents, holds a limited number of them by
 * dropping the oldest, and hands them out oldest first as one list.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AudioFixture.h"

namespace engine::audio_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using R = AudioRequest;

// How many requests to send, and which of them should be the oldest one left.
struct KeptCase {
  const char* name;
  std::size_t requests;
  // The first kept request (requests are numbered from 0 by their volume).
  std::size_t firstKept;
};
// gtest finds this by argument-dependent lookup, so it must stay in the namespace of KeptCase.
void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.name; }

class SilentBackendKeeps : public ::testing::TestWithParam<KeptCase> {};

TEST_P(SilentBackendKeeps, TheLatestRequestsOldestFirst) {
  const KeptCase& c = GetParam();
  SilentBackend backend;
  // The volume serves as a serial number, which shows later exactly which requests were kept.
  // Floats hold whole numbers exactly up to 2^24, far enough while the counts stay below that.
  for (std::size_t i = 0; i < c.requests; ++i) backend.SetVolume(1, static_cast<float>(i));

  const std::vector<AudioEvent>& events = backend.Events();
  // With 2 × kKept + 3 requests the first kKept + 3 are dropped, which leaves kKept events.
  ASSERT_EQ(events.size(), c.requests - c.firstKept);
  for (std::size_t i = 0; i < events.size(); ++i)
    ASSERT_EQ(events[i], (AudioEvent{R::Volume, 1, "", static_cast<float>(c.firstKept + i)})) << "at " << i;

  // Cleared, it starts again from the next request.
  backend.ClearEvents();
  EXPECT_THAT(backend.Events(), IsEmpty());
  // A different request on another voice, so an event left from before the clearing could not pass
  // for it.
  backend.Stop(2);
  EXPECT_THAT(backend.Events(), ElementsAre(AudioEvent{R::Stop, 2}));
}

constexpr std::size_t kKept = SilentBackend::kKeptEvents;
INSTANTIATE_TEST_SUITE_P(Cases, SilentBackendKeeps,
                         ::testing::Values(KeptCase{"None", 0, 0}, KeptCase{"One", 1, 0},
                                           KeptCase{"AsManyAsItKeeps", kKept, 0},
                                           KeptCase{"OneMoreDropsTheOldest", kKept + 1, 1},
                                           KeptCase{"MoreThanTwiceAround", 2 * kKept + 3, kKept + 3}),
                         [](const auto& info) { return info.param.name; });

TEST(SilentBackendTest, NamesTheClipOfEachRequest) {
  SilentBackend backend;
  // Longer than a string keeps in place, and a name given twice by different clips.
  const AudioClipPtr explosion = SilentClip("DESTROY_EXPLOSION", 0.1);
  const AudioClipPtr coin = SilentClip("COIN", 0.1);
  const AudioClipPtr otherCoin = SilentClip("COIN", 0.2);
  // A one-shot is recorded with volume times scale: 0.5 × 2.0 = 1.0 here, and 1.0 × 0.5 = 0.5 for
  // the other coin.
  backend.PlayOneShot(1, explosion, 0.5f, 2.0f);
  backend.Play(2, coin, 0.25f, 1.0f, true);
  backend.PlayOneShot(1, otherCoin, 1.0f, 0.5f);
  // A null clip is accepted and recorded with an empty name.
  backend.Play(3, nullptr, 1.0f, 1.0f, false);
  backend.MasterChanged(0.5f, true);
  EXPECT_THAT(backend.Events(),
              ElementsAre(AudioEvent{R::OneShot, 1, "DESTROY_EXPLOSION", 1.0f},
                          AudioEvent{R::Play, 2, "COIN", 0.25f, true}, AudioEvent{R::OneShot, 1, "COIN", 0.5f},
                          AudioEvent{R::Play, 3, "", 1.0f}, AudioEvent{R::Master, 0, "", 0.5f, false, true}));
}

TEST(SilentBackendTest, EventsIsOneListKeptUpToDate) {
  SilentBackend backend;
  const std::vector<AudioEvent>& events = backend.Events();
  backend.Pause(4);
  // The same list object is returned after a new request, so a reference taken earlier stays
  // valid. Its contents are read only after Events() has been called again, so the test does not
  // promise that the list updates without that call.
  EXPECT_EQ(&backend.Events(), &events);
  EXPECT_THAT(events, ElementsAre(AudioEvent{R::Pause, 4}));
  backend.Resume(4);
  EXPECT_THAT(backend.Events(), ElementsAre(AudioEvent{R::Pause, 4}, AudioEvent{R::Resume, 4}));
}

}  // namespace
}  // namespace engine::audio_test
