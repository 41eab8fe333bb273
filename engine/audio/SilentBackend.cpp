#include "engine/audio/SilentBackend.h"

#include <fmt/format.h>

#include <ostream>

namespace engine {

const char* ToString(AudioRequest request) {
  switch (request) {
    case AudioRequest::Play: return "Play";
    case AudioRequest::Pause: return "Pause";
    case AudioRequest::Resume: return "Resume";
    case AudioRequest::Stop: return "Stop";
    case AudioRequest::OneShot: return "OneShot";
    case AudioRequest::Volume: return "Volume";
    case AudioRequest::Master: return "Master";
    case AudioRequest::Release: return "Release";
  }
  return "?";
}

std::string ToString(const AudioEvent& e) {
  std::string text = fmt::format("{} voice {}", ToString(e.request), e.voice);
  if (!e.clip.empty()) text += fmt::format(" \"{}\"", e.clip);
  text += fmt::format(" {}", e.volume);
  if (e.loop) text += " loop";
  if (e.muted) text += " muted";
  return text;
}

void PrintTo(const AudioEvent& event, std::ostream* out) { *out << ToString(event); }

void SilentBackend::Play(VoiceId voice, const AudioClipPtr& clip, float volume, float /*pitch*/, bool loop) {
  events_.emplace_back(AudioRequest::Play, voice, clip ? clip->Name() : "", volume, loop, false);
}

void SilentBackend::Pause(VoiceId voice) { events_.emplace_back(AudioRequest::Pause, voice); }
void SilentBackend::Resume(VoiceId voice) { events_.emplace_back(AudioRequest::Resume, voice); }
void SilentBackend::Stop(VoiceId voice) { events_.emplace_back(AudioRequest::Stop, voice); }

void SilentBackend::PlayOneShot(VoiceId voice, const AudioClipPtr& clip, float volume, float volumeScale) {
  events_.emplace_back(AudioRequest::OneShot, voice, clip ? clip->Name() : "", volume * volumeScale);
}

void SilentBackend::SetVolume(VoiceId voice, float volume) {
  events_.emplace_back(AudioRequest::Volume, voice, "", volume);
}

void SilentBackend::MasterChanged(float volume, bool muted) {
  events_.emplace_back(AudioRequest::Master, 0, "", volume, false, muted);
}

void SilentBackend::Release(VoiceId voice) { events_.emplace_back(AudioRequest::Release, voice); }

}  // namespace engine
