#pragma once

#include <map>
#include <optional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"

namespace engine {

class AudioMixer;

// What the master channel keeps in the preferences, as JSON: {"isMuted":false,"volume":1.0}.
struct MasterVolumeRecord {
  bool isMuted = false;
  float volume = 1.0f;
  ENGINE_FIELDS(MasterVolumeRecord, isMuted, volume)
};

// The stored master record's text as a record, or nothing with the reason in problem.
std::optional<MasterVolumeRecord> ParseMasterVolumeRecord(std::string_view text, std::string& problem);

// The level every source goes through. Changes apply at once to everything playing.
class MasterChannel {
 public:
  bool IsMuted() const { return muted_; }
  void SetMuted(bool muted);
  float Volume() const { return volume_; }
  // Clamped to 0..1.
  void SetVolume(float volume);
  // Volume() when not muted, else 0.
  float Level() const { return muted_ ? 0.0f : volume_; }

 private:
  friend class AudioMixer;
  explicit MasterChannel(AudioMixer& mixer) : mixer_(mixer) {}
  AudioMixer& mixer_;
  bool muted_ = false;
  float volume_ = 1.0f;
};

// The engine's audio: the voices of all audio sources, the master channel and the backend
// that makes the sound. Made on first use (engine.Get<AudioMixer>(), or the first audio source).
//
// The master channel is read from the preferences key kMasterKey when the mixer is made
// (missing: not muted, volume 1; unreadable: one error line, same defaults) and written back
// when the app is paused and when it quits.
//
// Playback time is kept on the engine's unscaled clock (Time::UnscaledNow): a sound is not
// slowed by the time scale, just as the speaker is not, and a headless run advances it with
// Engine::Step. A non-looping clip counts as playing until its length, divided by its pitch,
// has passed since Play.
class AudioMixer final : public Subsystem {
 public:
  static constexpr const char* kMasterKey = "VolumeControl.MasterVolume";

  explicit AudioMixer(Engine& engine);
  ~AudioMixer() override;
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // The running engine's mixer and its master channel.
  static AudioMixer& Current();
  static MasterChannel& Master();

  MasterChannel& GetMaster() { return master_; }
  AudioBackend& Backend() { return *backend_; }

  // Chooses where sound goes; the default is a SilentBackend. Meant for start-up: anything
  // playing at the swap is stopped. Returns the installed backend.
  template <class B>
  B& UseBackend(std::unique_ptr<B> backend) {
    B& installed = *backend;
    InstallBackend(std::move(backend));
    return installed;
  }

  // Writes the master channel to the preferences (not to disk: the engine saves after its hooks).
  void SaveMaster();

  // ---- for AudioSource ----
  struct VoiceSettings {
    float volume = 1.0f;
    bool mute = false;
  };
  VoiceId OpenVoice();
  void CloseVoice(VoiceId voice);
  void Play(VoiceId voice, const AudioClipPtr& clip, VoiceSettings settings, float pitch, bool loop);
  void Pause(VoiceId voice);
  // Continues a paused voice; false if it was not paused.
  bool Resume(VoiceId voice);
  // The main clip was playing when the voice was paused.
  bool IsPausedMidClip(VoiceId voice);
  void Stop(VoiceId voice);
  void PlayOneShot(VoiceId voice, const AudioClipPtr& clip, VoiceSettings settings, float volumeScale);
  void SetSettings(VoiceId voice, VoiceSettings settings);
  // The main clip is playing and the voice is not paused.
  bool IsPlaying(VoiceId voice);
  bool IsPaused(VoiceId voice) const;
  // Seconds into the main clip (0 when stopped).
  double PlaybackTime(VoiceId voice);
  std::size_t VoiceCount() const { return voices_.size(); }

 private:
  friend class MasterChannel;
  struct Voice {
    VoiceSettings settings;
    AudioClipPtr clip;
    float pitch = 1.0f;
    bool loop = false;
    bool mainPlaying = false;  // the main clip started and has not ended or been stopped
    bool paused = false;       // the whole voice, one-shots included
    double startedAt = 0.0;    // unscaled time at which the clip's start played
    double pausedAt = 0.0;     // position in the clip, in seconds, while paused
    bool backendKnows = false;
  };

  void InstallBackend(std::unique_ptr<AudioBackend> backend);
  void LoadMaster();
  void MasterChanged();
  float Effective(const VoiceSettings& settings) const;
  double Now() const;
  double Position(const Voice& voice) const;
  Voice* Find(VoiceId voice);
  const Voice* Find(VoiceId voice) const;
  // Turns a non-looping voice whose clip has run out into a stopped one.
  void Settle(Voice& voice);

  Engine& engine_;
  MasterChannel master_;
  std::unique_ptr<AudioBackend> backend_;
  std::map<VoiceId, Voice> voices_;
  VoiceId nextVoice_ = 1;
};

}  // namespace engine
