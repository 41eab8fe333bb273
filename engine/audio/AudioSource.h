#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

namespace engine {

class AudioMixer;

// Plays clips on its object: one main clip (Play/Pause/UnPause/Stop, optionally looping) and any
// number of overlapping one-shots. What reaches the speaker is volume × the master channel,
// or nothing while muted (see AudioMixer).
//
// Requests to a source that is not active and enabled are ignored, and disabling a source
// stops it. A copy (Instantiate) takes the settings, not the playback.
class AudioSource : public Behaviour {
 public:
  AudioSource() = default;
  AudioSource(const AudioSource& other);

  const AudioClipPtr& Clip() const { return clip_; }
  // A different clip stops what the source was playing.
  void SetClip(AudioClipPtr clip);
  bool Loop() const { return loop_; }
  // Read by Play: changing it does not alter a clip already playing.
  void SetLoop(bool loop) { loop_ = loop; }
  float Volume() const { return volume_; }
  // Clamped to 0..1; applies at once, one-shots included.
  void SetVolume(float volume);
  float Pitch() const { return pitch_; }
  // Playback speed, clamped to 0.25..4; read by Play.
  void SetPitch(float pitch);
  bool Mute() const { return mute_; }
  void SetMute(bool mute);
  // Play when the source becomes active and enabled. Off by default: the game starts its sounds.
  bool PlayOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool playOnAwake) { playOnAwake_ = playOnAwake; }

  // Starts the clip from its beginning; on a paused source, continues where it was paused.
  // Does nothing without a clip.
  void Play();
  // Pauses the main clip and the one-shots; UnPause continues them.
  void Pause();
  void UnPause();
  // Ends the main clip and every one-shot of this source.
  void Stop();
  // Plays clip once at volume × volumeScale, over whatever else the source plays. IsPlaying()
  // does not see one-shots.
  void PlayOneShot(AudioClipPtr clip, float volumeScale = 1.0f);

  // The main clip is playing (not paused, not stopped, and a non-looping clip not yet at its end).
  bool IsPlaying() const;
  // Seconds into the main clip.
  double PlaybackTime() const;
  // The mixer lane of this source (0 before its creation hook ran).
  VoiceId Voice() const { return voice_; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  AudioMixer* Mixer() const;
  bool CanPlay() const;
  void PushSettings();

  AudioClipPtr clip_;
  bool loop_ = false;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool mute_ = false;
  bool playOnAwake_ = false;
  VoiceId voice_ = 0;
};

}  // namespace engine
