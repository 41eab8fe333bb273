/*
 * Plays the engine's voices through SDL_mixer. A clip's float samples are converted to the
 * device's format once per source rate, cached as a chunk and played on mixer channels. A voice
 * keeps one main channel from its first Play until Release, and borrows one more for each running
 * one-shot. Play and PlayOneShot both go through ChunkFor and then, when they need a channel,
 * TakeChannel. If the device cannot be opened, the playback calls do nothing.
 */
#include "engine/platform/sdl/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr int kInitialChannels = 16;
// SDL_mixer's own limit on one channel's volume.
constexpr int kMixMaxVolume = MIX_MAX_VOLUME;

// SDL_mixer's device and channels are global to the process, so a second backend would halt and
// reuse the first one's channels. Set by a successful Open and cleared by Close.
bool gDeviceTaken = false;

// Clamps before scaling to the mixer's 0 to 128 range: 0.5 gives 64, and 1.5 gives 128.
int MixVolume(float volume) {
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * kMixMaxVolume));
}

}  // namespace

struct SdlMixerBackend::Impl {
  struct Converted {
    std::weak_ptr<const AudioClip> clip;
    // The bytes that chunk points into; SDL_mixer does not copy them, so they must outlive the
    // chunk.
    std::vector<Uint8> pcm;
    Mix_Chunk* chunk = nullptr;
  };
  // A playing sound holds its clip, so a clip dropped by the game right after asking for it
  // still plays to its end, and its converted chunk is freed only once it is silent.
  struct OneShot {
    int channel;
    // Kept so that SetVolume can work out this sound's level again from a new voice volume.
    float scale;
    AudioClipPtr clip;
  };
  struct VoiceChannels {
    // -1 until the first Play takes a channel. Stop silences the channel but keeps it for the
    // voice.
    int main = -1;
    AudioClipPtr mainClip;
    std::vector<OneShot> oneShots;
    float volume = 1.0f;
  };

  bool open = false;
  bool ownsAudioSubsystem = false;
  std::string driver;
  int deviceRate = 0;
  Uint16 deviceFormat = 0;
  int deviceChannels = 0;
  // Keyed by clip and source rate (rate × pitch).
  std::map<std::pair<std::uint64_t, int>, Converted> converted;
  std::unordered_map<VoiceId, VoiceChannels> voices;
  // Indexed by mixer channel. True means reserved, not audible: a stopped main channel or a
  // finished one-shot not yet reaped still counts.
  std::vector<bool> channelTaken;

  void Open(const Options& options);
  void Close();
  Mix_Chunk* ChunkFor(const AudioClipPtr& clip, float pitch);
  void DropDeadClips();
  int TakeChannel();
  void FreeChannel(int channel);
  void ReapOneShots(VoiceChannels& v);
};

void SdlMixerBackend::Impl::Open(const Options& options) {
  std::string problem;
  if (gDeviceTaken) {
    problem = "another audio backend holds the device";
  } else if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    problem = SDL_GetError();
  } else {
    // SDL counts subsystem users, so this init is ours to undo whoever else uses audio.
    ownsAudioSubsystem = true;
    if (Mix_OpenAudio(options.frequency, AUDIO_S16SYS, 2, options.bufferFrames) != 0) {
      // The device may differ from what was asked for, so the real format is read back; ChunkFor
      // converts to these values.
      problem = Mix_GetError();
    } else if (Mix_QuerySpec(&deviceRate, &deviceFormat, &deviceChannels) == 0) {
      problem = Mix_GetError();
      Mix_CloseAudio();
    }
  }
  if (!problem.empty()) {
    if (ownsAudioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsAudioSubsystem = false;
    Log::Info("No audio device could be opened (" + problem + "); the game plays without sound");
    return;
  }
  open = true;
  gDeviceTaken = true;
  const char* name = SDL_GetCurrentAudioDriver();
  driver = name ? name : "";
  // Sized by the number of channels the mixer says it allocated, so each index is a real channel.
  channelTaken.assign(static_cast<std::size_t>(Mix_AllocateChannels(kInitialChannels)), false);
}

// The order matters: channels are halted first, then chunks are freed while their sample buffers
// still exist, and the device is closed last. A failed Open has already undone its own work, so
// there is nothing to do then.
void SdlMixerBackend::Impl::Close() {
  if (!open) return;
  Mix_HaltChannel(-1);
  for (auto& [key, c] : converted) Mix_FreeChunk(c.chunk);
  converted.clear();
  voices.clear();
  Mix_CloseAudio();
  if (ownsAudioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  open = false;
  gDeviceTaken = false;
}

void SdlMixerBackend::Impl::DropDeadClips() {
  for (auto it = converted.begin(); it != converted.end();) {
    if (it->second.clip.expired()) {
      // The chunk goes before its entry, because erasing the entry frees the samples the mixer may
      // still be reading.
      Mix_FreeChunk(it->second.chunk);  // halts the channels still playing it
      it = converted.erase(it);
    } else {
      ++it;
    }
  }
}

// Pitch is applied by overstating the source rate: a 44100 Hz clip at pitch 2 is declared as 88200
// Hz, so on a 44100 Hz device it comes out half as long and an octave higher. Each resulting rate
// has its own cached chunk. The floor of 1 keeps a zero or negative pitch from giving the
// converter an invalid rate. Returns nullptr when no stream or chunk can be made.
Mix_Chunk* SdlMixerBackend::Impl::ChunkFor(const AudioClipPtr& clip, float pitch) {
  const int sourceRate = std::max(1, static_cast<int>(std::lround(clip->Frequency() * static_cast<double>(pitch))));
  const auto key = std::make_pair(clip->Id(), sourceRate);
  if (auto it = converted.find(key); it != converted.end()) return it->second.chunk;
  // Swept only when a new conversion is due, so replaying a cached clip costs just the lookup.
  DropDeadClips();

  SDL_AudioStream* stream =
      SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(clip->Channels()), sourceRate, deviceFormat,
                         static_cast<Uint8>(deviceChannels), deviceRate);
  if (!stream) {
    Log::Error("Audio clip \"" + clip->Name() + "\" cannot be converted for the device: " + SDL_GetError());
    return nullptr;
  }
  std::vector<float> samples(clip->Samples());
  // NaN is tested first because std::clamp would let it through.
  for (float& s : samples) s = std::isnan(s) ? 0.0f : std::clamp(s, -1.0f, 1.0f);
  Converted entry;
  entry.clip = clip;
  const bool put = samples.empty() ||
                   SDL_AudioStreamPut(stream, samples.data(), static_cast<int>(samples.size() * sizeof(float))) == 0;
  // The flush makes the converter hand over the samples it holds back for resampling; without it
  // the end of the clip would be cut off.
  if (put && SDL_AudioStreamFlush(stream) == 0) {
    entry.pcm.resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)));
    if (!entry.pcm.empty()) SDL_AudioStreamGet(stream, entry.pcm.data(), static_cast<int>(entry.pcm.size()));
  }
  SDL_FreeAudioStream(stream);
  // One silent frame is enough: 16-bit stereo takes 16 / 8 * 2 = 4 bytes.
  if (entry.pcm.empty()) {
    // An empty clip still needs a chunk for SDL_mixer to "play" and end at once.
    entry.pcm.assign(static_cast<std::size_t>(SDL_AUDIO_BITSIZE(deviceFormat) / 8 * deviceChannels), 0);
  }
  entry.chunk = Mix_QuickLoad_RAW(entry.pcm.data(), static_cast<Uint32>(entry.pcm.size()));
  if (!entry.chunk) {
    Log::Error("Audio clip \"" + clip->Name() + "\" cannot be loaded into the mixer: " + Mix_GetError());
    return nullptr;
  }
  // The vector's buffer moves with it, so the chunk's pointer stays valid.
  return converted.emplace(key, std::move(entry)).first->second.chunk;
}

// Collects the channels of finished one-shots from all voices, then reserves the lowest free one.
// When all are taken it doubles the pool: 16 becomes 32, and channel 16 is handed out. Returns -1
// when the mixer does not grow.
int SdlMixerBackend::Impl::TakeChannel() {
  for (auto& [id, v] : voices) ReapOneShots(v);
  auto free = std::find(channelTaken.begin(), channelTaken.end(), false);
  if (free == channelTaken.end()) {
    const int before = static_cast<int>(channelTaken.size());
    const int now = Mix_AllocateChannels(before * 2);
    channelTaken.resize(static_cast<std::size_t>(now), false);
    if (now <= before) return -1;
    free = channelTaken.begin() + before;
  }
  *free = true;
  return static_cast<int>(free - channelTaken.begin());
}

void SdlMixerBackend::Impl::FreeChannel(int channel) {
  // Release passes -1 here for a voice that never played a main sound.
  if (channel < 0) return;
  Mix_HaltChannel(channel);
  channelTaken[static_cast<std::size_t>(channel)] = false;
}

void SdlMixerBackend::Impl::ReapOneShots(VoiceChannels& v) {
  std::erase_if(v.oneShots, [&](const OneShot& s) {
    // SDL_mixer reports a paused channel as playing, so a paused one-shot keeps its channel and
    // clip until it is resumed and ends, or is stopped.
    if (Mix_Playing(s.channel)) return false;
    channelTaken[static_cast<std::size_t>(s.channel)] = false;
    return true;
  });
}

SdlMixerBackend::SdlMixerBackend() : SdlMixerBackend(Options{}) {}

SdlMixerBackend::SdlMixerBackend(Options options) : impl_(std::make_unique<Impl>()) { impl_->Open(options); }

SdlMixerBackend::~SdlMixerBackend() { impl_->Close(); }

bool SdlMixerBackend::IsOpen() const { return impl_->open; }
std::string_view SdlMixerBackend::Name() const { return impl_->open ? "sdl_mixer" : "silent"; }
const std::string& SdlMixerBackend::Driver() const { return impl_->driver; }

// Looks at the main sound only; SoundingChannels counts one-shots as well. Paused sounds count as
// sounding in both.
bool SdlMixerBackend::IsVoiceSounding(VoiceId voice) const {
  if (!impl_->open) return false;
  auto it = impl_->voices.find(voice);
  return it != impl_->voices.end() && it->second.main >= 0 && Mix_Playing(it->second.main) != 0;
}

int SdlMixerBackend::SoundingChannels(VoiceId voice) const {
  if (!impl_->open) return 0;
  auto it = impl_->voices.find(voice);
  if (it == impl_->voices.end()) return 0;
  int count = it->second.main >= 0 && Mix_Playing(it->second.main) ? 1 : 0;
  for (const auto& s : it->second.oneShots) count += Mix_Playing(s.channel) ? 1 : 0;
  return count;
}

void SdlMixerBackend::Play(VoiceId voice, const AudioClipPtr& clip, float volume, float pitch, bool loop) {
  if (!impl_->open || !clip) return;
  Mix_Chunk* chunk = impl_->ChunkFor(clip, pitch);
  // A failed conversion leaves whatever the voice was playing untouched.
  if (!chunk) return;
  Impl::VoiceChannels& v = impl_->voices[voice];
  v.volume = volume;
  if (v.main < 0) v.main = impl_->TakeChannel();
  if (v.main < 0) return;
  // Playing on the channel replaces what it played and clears a pause.
  v.mainClip = clip;
  // The level is set before the start, so the sound does not begin at the channel's previous
  // volume.
  Mix_Volume(v.main, MixVolume(volume));
  // A loop count of -1 repeats until halted; 0 plays once.
  Mix_PlayChannel(v.main, chunk, loop ? -1 : 0);
  // Starting the main sound lifts the pause on its own channel only, so one-shots held by an
  // earlier Pause are resumed here.
  for (const auto& s : v.oneShots) Mix_Resume(s.channel);
}

void SdlMixerBackend::Pause(VoiceId voice) {
  if (!impl_->open) return;
  auto it = impl_->voices.find(voice);
  if (it == impl_->voices.end()) return;
  if (it->second.main >= 0) Mix_Pause(it->second.main);
  for (const auto& s : it->second.oneShots) Mix_Pause(s.channel);
}

void SdlMixerBackend::Resume(VoiceId voice) {
  if (!impl_->open) return;
  auto it = impl_->voices.find(voice);
  if (it == impl_->voices.end()) return;
  if (it->second.main >= 0) Mix_Resume(it->second.main);
  for (const auto& s : it->second.oneShots) Mix_Resume(s.channel);
}

void SdlMixerBackend::Stop(VoiceId voice) {
  if (!impl_->open) return;
  auto it = impl_->voices.find(voice);
  if (it == impl_->voices.end()) return;
  Impl::VoiceChannels& v = it->second;
  if (v.main >= 0) Mix_HaltChannel(v.main);
  v.mainClip.reset();
  // One-shot channels go back to the pool, unlike the main channel, which the next Play uses
  // again.
  for (const auto& s : v.oneShots) impl_->FreeChannel(s.channel);
  v.oneShots.clear();
}

void SdlMixerBackend::Open(VoiceId voice) {
  if (!impl_->open) return;
  // Room for a few one-shots at once on top of the voice's own sound; more still play.
  constexpr std::size_t kOneShotRoom = 8;
  // Creates the voice's entry if it has none yet.
  impl_->voices[voice].oneShots.reserve(kOneShotRoom);
}

// Converts ahead of time at pitch 1, the rate PlayOneShot uses, so a later one-shot finds its
// chunk ready. Play at another pitch still converts on first use.
void SdlMixerBackend::Prepare(const AudioClipPtr& clip) {
  if (impl_->open && clip) impl_->ChunkFor(clip, 1.0f);
}

std::size_t SdlMixerBackend::ConvertedClips() const { return impl_->converted.size(); }

void SdlMixerBackend::PlayOneShot(VoiceId voice, const AudioClipPtr& clip, float volume, float volumeScale) {
  if (!impl_->open || !clip) return;
  Mix_Chunk* chunk = impl_->ChunkFor(clip, 1.0f);
  if (!chunk) return;
  const int channel = impl_->TakeChannel();
  if (channel < 0) return;
  Impl::VoiceChannels& v = impl_->voices[voice];
  v.volume = volume;
  // The two factors multiply before clamping: volume 0.5 with scale 0.5 gives 0.25, which is level
  // 32.
  Mix_Volume(channel, MixVolume(volume * volumeScale));
  if (Mix_PlayChannel(channel, chunk, 0) < 0) {
    // Nothing started, so clearing the reservation is enough; otherwise the channel would stay
    // taken with no one-shot entry to reap it.
    impl_->channelTaken[static_cast<std::size_t>(channel)] = false;
    return;
  }
  v.oneShots.push_back({channel, volumeScale, clip});
}

void SdlMixerBackend::SetVolume(VoiceId voice, float volume) {
  if (!impl_->open) return;
  auto it = impl_->voices.find(voice);
  if (it == impl_->voices.end()) return;
  Impl::VoiceChannels& v = it->second;
  v.volume = volume;
  if (v.main >= 0) Mix_Volume(v.main, MixVolume(volume));
  // Each one-shot keeps its own scale relative to the voice, so sounds already playing follow the
  // change in proportion.
  for (const auto& s : v.oneShots) Mix_Volume(s.channel, MixVolume(volume * s.scale));
}

// The mixer follows a master change with a SetVolume for every voice, so there is nothing
// left to do here.
void SdlMixerBackend::MasterChanged(float /*volume*/, bool /*muted*/) {}

void SdlMixerBackend::Release(VoiceId voice) {
  if (!impl_->open) return;
  auto it = impl_->voices.find(voice);
  if (it == impl_->voices.end()) return;
  // Channels are given back before the entry is erased, since the entry is the only record of
  // which ones the voice holds.
  impl_->FreeChannel(it->second.main);
  for (const auto& s : it->second.oneShots) impl_->FreeChannel(s.channel);
  impl_->voices.erase(it);
}

}  // namespace engine
