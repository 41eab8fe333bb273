/*
 * Logs each request as a small Record and builds the readable AudioEvent list only when Events is
 * called. Add is the single way in: it fills records_, then overwrites the oldest entry, and marks
 * the list stale. Records name clips by index into clips_, so entries there are not removed or
 * reordered.
 */
#include "engine/audio/SilentBackend.h"

#include <fmt/format.h>

#include <algorithm>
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
  // Reached only by a value outside the enumerators.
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

void SilentBackend::Add(const Record& record) {
  if (records_.size() < kKeptEvents) {
    records_.push_back(record);
  } else {
    // Once full, the 1025th request replaces entry 0 and oldest_ moves to 1; after entry 1023 it
    // wraps to 0.
    records_[oldest_] = record;
    oldest_ = (oldest_ + 1) % kKeptEvents;
  }
  eventsStale_ = true;
}

// Clips are matched by name, so two with the same name share an index and the first is the one
// held. A null or unnamed clip gives kNoClip.
int SilentBackend::ClipIndex(const AudioClipPtr& clip) {
  if (!clip || clip->Name().empty()) return kNoClip;
  const auto it = std::find_if(clips_.begin(), clips_.end(), [&](const AudioClipPtr& c) { return c->Name() == clip->Name(); });
  if (it != clips_.end()) return static_cast<int>(it - clips_.begin());
  clips_.push_back(clip);
  return static_cast<int>(clips_.size() - 1);
}

const std::vector<AudioEvent>& SilentBackend::Events() const {
  if (!eventsStale_) return events_;
  events_.clear();
  for (std::size_t i = 0; i < records_.size(); ++i) {
    // Until the ring wraps, oldest_ is 0 and this is plain order; with oldest_ at 1 it reads
    // entries 1 to 1023, then 0.
    const Record& r = records_[(oldest_ + i) % records_.size()];
    std::string clip = r.clip == kNoClip ? std::string() : clips_[static_cast<std::size_t>(r.clip)]->Name();
    events_.emplace_back(r.request, r.voice, std::move(clip), r.volume, r.loop, r.muted);
  }
  eventsStale_ = false;
  return events_;
}

void SilentBackend::ClearEvents() {
  records_.clear();
  // Back to 0 because Add appends from the front again until the ring is full.
  oldest_ = 0;
  events_.clear();
  eventsStale_ = false;
}

void SilentBackend::Play(VoiceId voice, const AudioClipPtr& clip, float volume, float /*pitch*/, bool loop) {
  Add({AudioRequest::Play, voice, ClipIndex(clip), volume, loop});
}

void SilentBackend::Pause(VoiceId voice) { Add({AudioRequest::Pause, voice}); }
void SilentBackend::Resume(VoiceId voice) { Add({AudioRequest::Resume, voice}); }
void SilentBackend::Stop(VoiceId voice) { Add({AudioRequest::Stop, voice}); }

void SilentBackend::PlayOneShot(VoiceId voice, const AudioClipPtr& clip, float volume, float volumeScale) {
  // Noted as one product: volume 0.5 at scale 0.5 is written down as 0.25.
  Add({AudioRequest::OneShot, voice, ClipIndex(clip), volume * volumeScale});
}

void SilentBackend::SetVolume(VoiceId voice, float volume) { Add({AudioRequest::Volume, voice, kNoClip, volume}); }

void SilentBackend::MasterChanged(float volume, bool muted) {
  Add({AudioRequest::Master, 0, kNoClip, volume, false, muted});
}

void SilentBackend::Release(VoiceId voice) { Add({AudioRequest::Release, voice}); }

}  // namespace engine
