#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Real sound through SDL_mixer on the default output device (SDL_AUDIODRIVER picks another
// driver). Each source gets a mixer channel of its own; one-shots take free channels from a
// shared pool that grows as needed. Clips are converted to the device's format (and, for a
// pitch other than 1, resampled) the first time they are played and cached while they live.
//
// When no device can be opened it logs one information line and stays silent: the game goes on.
// One can be open at a time (SDL_mixer has one device); a second one stays silent too.
class SdlMixerBackend final : public AudioBackend {
 public:
  struct Options {
    int frequency = 48000;
    // Frames per device buffer: small enough for snappy effects, large enough not to crackle.
    int bufferFrames = 1024;
  };

  SdlMixerBackend();
  explicit SdlMixerBackend(Options options);
  ~SdlMixerBackend() override;
  SdlMixerBackend(const SdlMixerBackend&) = delete;
  SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

  bool IsOpen() const;
  // "sdl_mixer", or "silent" when no device could be opened.
  std::string_view Name() const override;
  // The SDL audio driver in use ("pulseaudio", "dummy", ...), empty when not open.
  const std::string& Driver() const;
  // The device is playing the voice's main clip (paused counts as playing).
  bool IsVoiceSounding(VoiceId voice) const;
  // How many channels the device plays for the voice: its main clip and its one-shots.
  int SoundingChannels(VoiceId voice) const;
  // How many clip and rate pairs are kept converted for the device.
  std::size_t ConvertedClips() const;

  void Play(VoiceId voice, const AudioClipPtr& clip, float volume, float pitch, bool loop) override;
  void Pause(VoiceId voice) override;
  void Resume(VoiceId voice) override;
  void Stop(VoiceId voice) override;
  void PlayOneShot(VoiceId voice, const AudioClipPtr& clip, float volume, float volumeScale) override;
  void SetVolume(VoiceId voice, float volume) override;
  void MasterChanged(float volume, bool muted) override;
  void Release(VoiceId voice) override;
  void Open(VoiceId voice) override;
  void Forget(VoiceId voice) override { Release(voice); }
  void Prepare(const AudioClipPtr& clip) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
