#pragma once

#include <string_view>

#include "engine/audio/AudioClip.h"

namespace engine {

// One audio source's lane in the mixer: its main clip plus the one-shots it started.
using VoiceId = int;

// Where the mixer's requests end up: a sound device, or a recorder for tests.
// Every volume given here is already effective (source volume × master volume × mute),
// 0 to 1. All calls come from the main thread.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  virtual std::string_view Name() const = 0;

  // Starts clip from its beginning on voice, replacing the voice's main clip; one-shots go on,
  // and a paused voice is paused no longer.
  // pitch > 0 scales playback speed (and so the tone); loop repeats the clip without end.
  virtual void Play(VoiceId voice, const AudioClipPtr& clip, float volume, float pitch, bool loop) = 0;
  // Pause and resume everything the voice plays (main clip and one-shots).
  virtual void Pause(VoiceId voice) = 0;
  virtual void Resume(VoiceId voice) = 0;
  // Ends everything the voice plays.
  virtual void Stop(VoiceId voice) = 0;
  // Plays clip once on top of the voice; volume is the voice's, volumeScale the one-shot's own
  // factor, so a later SetVolume can rescale it.
  virtual void PlayOneShot(VoiceId voice, const AudioClipPtr& clip, float volume, float volumeScale) = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  // The master channel changed; the per-voice SetVolume calls that apply it follow.
  virtual void MasterChanged(float volume, bool muted) = 0;
  // The voice's source is gone: stop it and forget it.
  virtual void Release(VoiceId voice) = 0;
  // A voice exists (its source was made), played or not yet: a device may make its room now,
  // so that its first play, in the middle of a race, allocates nothing. Forget ends a voice
  // that was opened and never played (one that played is Released).
  virtual void Open(VoiceId /*voice*/) {}
  virtual void Forget(VoiceId /*voice*/) {}
  // Readies clip for playing at its own pitch (a device converts it to its format), so that its
  // first play, in the middle of a race, costs no conversion. Playing works without it.
  virtual void Prepare(const AudioClipPtr& /*clip*/) {}
};

}  // namespace engine
