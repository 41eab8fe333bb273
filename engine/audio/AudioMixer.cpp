/*
 * Keeps the state of every voice and turns requests into backend calls. Whether a clip still plays
 * is worked out from the clock and never asked of the backend. Volumes reach the backend already
 * multiplied by the master level, so a master change makes MasterChanged send new ones to the
 * voices the backend knows. backendKnows marks a voice that has had a Play or PlayOneShot on the
 * current backend.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/audio/SilentBackend.h"
#include "engine/core/JsonMapper.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

namespace engine {

namespace {

// NaN needs its own case: std::clamp would hand it back, and as NaN equals nothing, SetVolume
// would then report a change on every call.
float Clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

}  // namespace

void MasterChannel::SetMuted(bool muted) {
  if (muted_ == muted) return;
  muted_ = muted;
  mixer_.MasterChanged();
}

void MasterChannel::SetVolume(float volume) {
  volume = Clamp01(volume);
  if (volume_ == volume) return;
  volume_ = volume;
  mixer_.MasterChanged();
}

AudioMixer::AudioMixer(Engine& engine)
    : engine_(engine), master_(*this), backend_(std::make_unique<SilentBackend>()) {
  LoadMaster();
  engine.AddPauseHook([this](bool paused) {
    if (paused) SaveMaster();
  });
  engine.AddQuitHook([this] { SaveMaster(); });
}

AudioMixer::~AudioMixer() = default;

AudioMixer& AudioMixer::Current() { return Engine::Current().Get<AudioMixer>(); }
MasterChannel& AudioMixer::Master() { return Current().master_; }

// problem must come in empty: its being empty at the end is what marks success, so leftover text
// would reject a good record.
std::optional<MasterVolumeRecord> ParseMasterVolumeRecord(std::string_view text, std::string& problem) {
  MasterVolumeRecord record;
  std::string parseProblem;
  const std::optional<nlohmann::json> json = TryParseJsonText(text, parseProblem);
  if (!json) {
    problem = "it is not JSON (" + parseProblem + ")";
  } else {
    try {
      FromJsonValue(*json, record);
      if (!(record.volume >= 0.0f && record.volume <= 1.0f))
        problem = "field \"volume\": expected a number from 0 to 1, got " + DescribeJson(json->at("volume"));
    } catch (const JsonMapError& e) {
      problem = e.what();
    }
  }
  if (!problem.empty()) return std::nullopt;
  return record;
}

void AudioMixer::LoadMaster() {
  Prefs& prefs = engine_.GetPrefs();
  if (!prefs.HasKey(kMasterKey)) return;
  // Another type than a text reads as no text, reported as not JSON.
  const std::string text = prefs.FindString(kMasterKey).value_or("");
  std::string problem;
  const std::optional<MasterVolumeRecord> record = ParseMasterVolumeRecord(text, problem);
  if (!record) {
    Log::Error(std::string("The stored master volume (") + kMasterKey + ") cannot be read: " + problem +
               "; using not muted, volume 1");
    return;
  }
  // Set directly, not through SetVolume, so no MasterChanged goes out while the mixer is still
  // being made.
  master_.muted_ = record->isMuted;
  master_.volume_ = record->volume;
}

void AudioMixer::SaveMaster() {
  const MasterVolumeRecord record{master_.muted_, master_.volume_};
  engine_.GetPrefs().SetString(kMasterKey, ToJsonValue(record).dump());
}

// Null falls back to silence. Voices keep their ids, clips and settings but end up stopped; the
// old backend releases those it knows before it is replaced, and the new one is then told of every
// open voice.
void AudioMixer::InstallBackend(std::unique_ptr<AudioBackend> backend) {
  if (!backend) backend = std::make_unique<SilentBackend>();
  for (auto& [id, voice] : voices_) {
    if (voice.backendKnows) backend_->Release(id);
    voice.mainPlaying = false;
    voice.paused = false;
    voice.backendKnows = false;
  }
  backend_ = std::move(backend);
  for (const auto& [id, voice] : voices_) backend_->Open(id);
}

double AudioMixer::Now() const { return engine_.GetClock().unscaledNow; }

float AudioMixer::Effective(const VoiceSettings& settings) const {
  return settings.mute ? 0.0f : Clamp01(settings.volume) * master_.Level();
}

AudioMixer::Voice* AudioMixer::Find(VoiceId voice) {
  auto it = voices_.find(voice);
  return it == voices_.end() ? nullptr : &it->second;
}

const AudioMixer::Voice* AudioMixer::Find(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? nullptr : &it->second;
}

void AudioMixer::MasterChanged() {
  backend_->MasterChanged(master_.volume_, master_.muted_);
  for (auto& [id, voice] : voices_)
    if (voice.backendKnows) backend_->SetVolume(id, Effective(voice.settings));
}

VoiceId AudioMixer::OpenVoice() {
  // Ids count up from 1, which leaves 0 free to mean no voice.
  const VoiceId id = nextVoice_++;
  voices_.emplace(id, Voice{});
  backend_->Open(id);
  return id;
}

void AudioMixer::CloseVoice(VoiceId id) {
  Voice* voice = Find(id);
  if (!voice) return;
  if (voice->backendKnows) backend_->Release(id);
  else backend_->Forget(id);
  voices_.erase(id);
}

void AudioMixer::Play(VoiceId id, const AudioClipPtr& clip, VoiceSettings settings, float pitch, bool loop) {
  Voice* voice = Find(id);
  if (!voice || !clip) return;
  voice->settings = settings;
  voice->clip = clip;
  voice->pitch = pitch;
  voice->loop = loop;
  voice->mainPlaying = true;
  voice->paused = false;
  voice->startedAt = Now();
  voice->pausedAt = 0.0;
  voice->backendKnows = true;
  backend_->Play(id, clip, Effective(settings), pitch, loop);
}

// Seconds into the clip, not yet wrapped for a loop: started at 10 with pitch 2, the clip is at
// (13 - 10) * 2 = 6 at time 13.
double AudioMixer::Position(const Voice& voice) const {
  if (!voice.mainPlaying) return 0.0;
  if (voice.paused) return voice.pausedAt;
  return (Now() - voice.startedAt) * voice.pitch;
}

void AudioMixer::Pause(VoiceId id) {
  Voice* voice = Find(id);
  if (!voice || !voice->backendKnows || voice->paused) return;
  // Settle first, so a clip that has already run out is not held as paused mid-clip. The position
  // is taken before paused is set, because Position then returns pausedAt.
  Settle(*voice);
  voice->pausedAt = Position(*voice);
  voice->paused = true;
  // One-shots pause too, even when no main clip plays.
  backend_->Pause(id);
}

bool AudioMixer::Resume(VoiceId id) {
  Voice* voice = Find(id);
  if (!voice || !voice->paused) return false;
  voice->paused = false;
  // Moves the start so that Position carries on from pausedAt: paused at 6 with pitch 2 and
  // resumed at 20, startedAt becomes 17, and at 21 the clip is at 8.
  voice->startedAt = Now() - voice->pausedAt / voice->pitch;
  backend_->Resume(id);
  return true;
}

bool AudioMixer::IsPausedMidClip(VoiceId id) {
  const Voice* voice = Find(id);
  return voice && voice->paused && voice->mainPlaying;
}

void AudioMixer::Stop(VoiceId id) {
  Voice* voice = Find(id);
  if (!voice || !voice->backendKnows) return;
  voice->mainPlaying = false;
  voice->paused = false;
  voice->pausedAt = 0.0;
  backend_->Stop(id);
}

void AudioMixer::PlayOneShot(VoiceId id, const AudioClipPtr& clip, VoiceSettings settings, float volumeScale) {
  Voice* voice = Find(id);
  if (!voice || !clip) return;
  voice->settings = settings;
  voice->backendKnows = true;
  // A scale above 1 passes through; a negative one or NaN becomes 0, the latter because std::max
  // keeps its first argument when the comparison fails.
  backend_->PlayOneShot(id, clip, Effective(settings), std::max(0.0f, volumeScale));
}

void AudioMixer::SetSettings(VoiceId id, VoiceSettings settings) {
  Voice* voice = Find(id);
  if (!voice) return;
  // Compares effective volumes, so moving a muted voice from 0.5 to 0.8 stores the setting but
  // sends nothing, as both are 0.
  const float before = Effective(voice->settings);
  voice->settings = settings;
  const float after = Effective(settings);
  if (voice->backendKnows && after != before) backend_->SetVolume(id, after);
}

// The end of a clip is noticed here, when a query or Pause runs. A 6-second clip at pitch 2 ends 3
// seconds after its start.
void AudioMixer::Settle(Voice& voice) {
  if (!voice.mainPlaying || voice.paused || voice.loop || !voice.clip) return;
  if (Position(voice) >= voice.clip->Length()) voice.mainPlaying = false;
}

bool AudioMixer::IsPlaying(VoiceId id) {
  Voice* voice = Find(id);
  if (!voice) return false;
  Settle(*voice);
  return voice->mainPlaying && !voice->paused;
}

bool AudioMixer::IsPaused(VoiceId id) const {
  const Voice* voice = Find(id);
  return voice && voice->paused;
}

double AudioMixer::PlaybackTime(VoiceId id) {
  Voice* voice = Find(id);
  if (!voice || !voice->clip) return 0.0;
  Settle(*voice);
  double position = Position(*voice);
  const double length = voice->clip->Length();
  // A loop's position keeps growing; 10 seconds into a 4-second clip reads as 2. An empty clip is
  // left out because fmod by 0 gives NaN.
  if (voice->loop && length > 0.0) position = std::fmod(position, length);
  return position;
}

}  // namespace engine
