#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

enum class AudioRequest { Play, Pause, Resume, Stop, OneShot, Volume, Master, Release };

// One request the mixer made. volume is the effective volume (for a one-shot: voice volume ×
// its scale; for Master: the master volume, with muted telling the mute flag).
struct AudioEvent {
  AudioEvent() = default;
  AudioEvent(AudioRequest request, VoiceId voice, std::string clip = {}, float volume = 0.0f, bool loop = false,
             bool muted = false)
      : request(request), voice(voice), clip(std::move(clip)), volume(volume), loop(loop), muted(muted) {}

  AudioRequest request = AudioRequest::Play;
  VoiceId voice = 0;
  std::string clip;
  float volume = 0.0f;
  bool loop = false;
  bool muted = false;
  bool operator==(const AudioEvent&) const = default;
};

const char* ToString(AudioRequest request);
// "Play voice 1 "engine" 0.5 loop", for test failure messages.
std::string ToString(const AudioEvent& event);
// Lets GoogleTest print events in failure messages.
void PrintTo(const AudioEvent& event, std::ostream* out);

// Plays nothing and writes down the requests, in order. The default backend, so a headless
// run and the tests make no sound; tests assert on Events().
//
// Only the latest kKeptEvents requests are kept, so a long headless run holds a bounded record;
// a request allocates nothing.
class SilentBackend final : public AudioBackend {
 public:
  static constexpr std::size_t kKeptEvents = 1024;

  SilentBackend() {
    records_.reserve(kKeptEvents);
    clips_.reserve(64);
  }

  std::string_view Name() const override { return "silent"; }

  void Play(VoiceId voice, const AudioClipPtr& clip, float volume, float pitch, bool loop) override;
  void Pause(VoiceId voice) override;
  void Resume(VoiceId voice) override;
  void Stop(VoiceId voice) override;
  void PlayOneShot(VoiceId voice, const AudioClipPtr& clip, float volume, float volumeScale) override;
  void SetVolume(VoiceId voice, float volume) override;
  void MasterChanged(float volume, bool muted) override;
  void Release(VoiceId voice) override;

  // The kept requests, oldest first. Always the same list, brought up to date by each call.
  const std::vector<AudioEvent>& Events() const;
  void ClearEvents();

 private:
  // A request as written down; the clip is its index in clips_ (or kNoClip).
  struct Record {
    AudioRequest request = AudioRequest::Play;
    VoiceId voice = 0;
    int clip = kNoClip;
    float volume = 0.0f;
    bool loop = false;
    bool muted = false;
  };
  static constexpr int kNoClip = -1;

  void Add(const Record& record);
  int ClipIndex(const AudioClipPtr& clip);

  // Filled up to kKeptEvents, then a ring whose oldest entry is at oldest_.
  std::vector<Record> records_;
  std::size_t oldest_ = 0;
  // One clip of each name, held rather than its name copied, so that a new name costs no allocation.
  std::vector<AudioClipPtr> clips_;
  // Made from records_ when asked for; only tests ask.
  mutable std::vector<AudioEvent> events_;
  mutable bool eventsStale_ = false;
};

}  // namespace engine
