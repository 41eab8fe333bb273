/*
 * Turns a component's settings and life cycle into calls on one mixer voice. Awake opens the voice
 * and OnDestroy closes it; while voice_ is 0, requests to the mixer are dropped. The settings live
 * here and are handed over with each Play or PlayOneShot, while the playback state stays in the
 * mixer.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

// voice_ is not copied: the copy opens its own voice in Awake, as otherwise two sources would
// drive, and close, the same one.
AudioSource::AudioSource(const AudioSource& other)
    : Behaviour(other),
      clip_(other.clip_),
      loop_(other.loop_),
      volume_(other.volume_),
      pitch_(other.pitch_),
      mute_(other.mute_),
      playOnAwake_(other.playOnAwake_) {}

AudioMixer* AudioSource::Mixer() const {
  if (voice_ == 0) return nullptr;
  return GetScene().GetEngine().Find<AudioMixer>();
}

bool AudioSource::CanPlay() const { return voice_ != 0 && IsActiveAndEnabled(); }

void AudioSource::Awake() { voice_ = GetScene().GetEngine().Get<AudioMixer>().OpenVoice(); }

void AudioSource::OnEnable() {
  if (playOnAwake_) Play();
}

void AudioSource::OnDisable() {
  if (AudioMixer* mixer = Mixer()) mixer->Stop(voice_);
}

void AudioSource::OnDestroy() {
  if (AudioMixer* mixer = Mixer()) mixer->CloseVoice(voice_);
  voice_ = 0;
}

void AudioSource::PushSettings() {
  if (AudioMixer* mixer = Mixer()) mixer->SetSettings(voice_, {volume_, mute_});
}

void AudioSource::SetClip(AudioClipPtr clip) {
  if (clip == clip_) return;
  clip_ = std::move(clip);
  // With only one-shots sounding there is no Stop, so they play on; a Stop for the main clip ends
  // them too.
  if (AudioMixer* mixer = Mixer(); mixer && (mixer->IsPlaying(voice_) || mixer->IsPausedMidClip(voice_)))
    mixer->Stop(voice_);
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  PushSettings();
}

// The lower bound keeps the pitch above 0, which matters because the mixer divides by it on
// Resume.
void AudioSource::SetPitch(float pitch) { pitch_ = std::isnan(pitch) ? 1.0f : std::clamp(pitch, 0.25f, 4.0f); }

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  PushSettings();
}

void AudioSource::Play() {
  if (!CanPlay() || !clip_) return;
  AudioMixer& mixer = *Mixer();
  // Resuming keeps the pitch and loop of the earlier Play. If only one-shots were paused, the clip
  // starts from its beginning instead.
  if (mixer.IsPausedMidClip(voice_)) {
    mixer.Resume(voice_);
    return;
  }
  mixer.Play(voice_, clip_, {volume_, mute_}, pitch_, loop_);
}

void AudioSource::Pause() {
  if (CanPlay()) Mixer()->Pause(voice_);
}

void AudioSource::UnPause() {
  if (CanPlay()) Mixer()->Resume(voice_);
}

void AudioSource::Stop() {
  if (AudioMixer* mixer = Mixer()) mixer->Stop(voice_);
}

void AudioSource::PlayOneShot(AudioClipPtr clip, float volumeScale) {
  if (!CanPlay()) return;
  if (!clip) {
    Log::Error("PlayOneShot on the audio source of \"" + GetGameObject().Name() + "\" was given no clip");
    return;
  }
  Mixer()->PlayOneShot(voice_, clip, {volume_, mute_}, volumeScale);
}

bool AudioSource::IsPlaying() const {
  AudioMixer* mixer = Mixer();
  return mixer && mixer->IsPlaying(voice_);
}

double AudioSource::PlaybackTime() const {
  AudioMixer* mixer = Mixer();
  return mixer ? mixer->PlaybackTime(voice_) : 0.0;
}

}  // namespace engine
