/*
 * Builds audio clips from samples already in memory. The 16-bit overload converts to float and
 * hands over to the float one, which checks the layout before it creates anything, so bad input
 * throws std::invalid_argument and yields no clip. Each clip built takes its id from one counter
 * shared by the whole process.
 */
#include "engine/audio/AudioClip.h"

#include <atomic>
#include <stdexcept>

namespace engine {

namespace {

// Starts at 1, so no clip built here gets 0 unless the counter wraps.
std::atomic<std::uint64_t> gNextClipId{1};

void CheckLayout(const std::string& name, std::size_t sampleCount, int channels, int rate) {
  if (channels != 1 && channels != 2)
    throw std::invalid_argument("Audio clip \"" + name + "\": " + std::to_string(channels) +
                                " channels; a clip is mono (1) or stereo (2)");
  if (rate < 1000 || rate > 384000)
    throw std::invalid_argument("Audio clip \"" + name + "\": sample rate " + std::to_string(rate) +
                                " Hz is outside 1000..384000");
  // The channel check above must come first: it leaves a divisor of 1 or 2. Five stereo samples
  // are refused, while an empty clip passes.
  if (sampleCount % static_cast<std::size_t>(channels) != 0)
    throw std::invalid_argument("Audio clip \"" + name + "\": " + std::to_string(sampleCount) +
                                " samples is not a whole number of stereo frames");
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples, int channels,
                                                  int rate) {
  CheckLayout(name, samples.size(), channels, rate);
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name = std::move(name);
  clip->samples_ = std::move(samples);
  clip->channels_ = channels;
  clip->rate_ = rate;
  clip->id_ = gNextClipId.fetch_add(1, std::memory_order_relaxed);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::span<const std::int16_t> samples,
                                                  int channels, int rate) {
  std::vector<float> converted;
  converted.reserve(samples.size());
  // Dividing by 32768 maps -32768 to exactly -1.0 and 32767 to just under 1.0.
  for (std::int16_t s : samples) converted.push_back(static_cast<float>(s) / 32768.0f);
  return FromSamples(std::move(name), std::move(converted), channels, rate);
}

}  // namespace engine
