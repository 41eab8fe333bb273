#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/DataObject.h"

namespace engine {

// A sound held in memory: interleaved PCM frames (mono or stereo) at a sample rate.
// The game makes its clips in code at start-up, so a clip is built from samples, never loaded.
// Clips are shared (std::shared_ptr) between the sources that play them and never change.
class AudioClip final : public DataObject {
 public:
  // samples are interleaved, channels is 1 or 2, rate in Hz; float samples are -1..1 (clamped
  // when played). Throws std::invalid_argument for other channel counts, a rate out of
  // 1000..384000 Hz, or a sample count that is not a whole number of frames.
  static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> samples, int channels, int rate);
  static std::shared_ptr<AudioClip> FromSamples(std::string name, std::span<const std::int16_t> samples, int channels,
                                                int rate);

  const std::string& Name() const { return name; }
  int Channels() const { return channels_; }
  int Frequency() const { return rate_; }
  // Frames (samples per channel).
  std::size_t FrameCount() const { return channels_ == 0 ? 0 : samples_.size() / static_cast<std::size_t>(channels_); }
  double Length() const { return static_cast<double>(FrameCount()) / rate_; }
  const std::vector<float>& Samples() const { return samples_; }
  // Unique per clip made in this process; lets a backend cache what it derives from the samples.
  std::uint64_t Id() const { return id_; }

 private:
  AudioClip() = default;

  std::vector<float> samples_;
  int channels_ = 1;
  int rate_ = 44100;
  std::uint64_t id_ = 0;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
