#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SilentBackend.h"
#include "engine/core/Engine.h"
#include "support/ScopedEnv.h"

namespace engine::audio_test {

// A folder of its own for one test's preferences file, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvane-audio-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};


// Silence of the given length at 8 kHz, so lengths like 0.5 s are exact.
inline AudioClipPtr SilentClip(const std::string& name, double seconds, int channels = 1) {
  const auto frames = static_cast<std::size_t>(seconds * 8000.0);
  return AudioClip::FromSamples(name, std::vector<float>(frames * static_cast<std::size_t>(channels), 0.0f), channels,
                                8000);
}

// A fresh engine whose preferences live in a folder of the test's own and whose mixer records.
struct AudioFixture : ::testing::Test {
  TempFolder folder;
  std::filesystem::path prefsFile = folder.Path() / "prefs.json";
  std::optional<Engine> engine{std::in_place, EngineOptions{.prefsPath = prefsFile, .seed = 1}};
  SilentBackend* recorder = &engine->Get<AudioMixer>().UseBackend(std::make_unique<SilentBackend>());

  AudioSource* MakeSource(const std::string& name, AudioClipPtr clip = nullptr, float volume = 1.0f) {
    auto* source = engine->GetScene().CreateGameObject(name)->AddComponent<AudioSource>();
    source->SetClip(std::move(clip));
    source->SetVolume(volume);
    return source;
  }
  void Steps(int count, float dt = 0.125f) {
    for (int i = 0; i < count; ++i) engine->Step(dt);
  }
  const std::vector<AudioEvent>& Events() const { return recorder->Events(); }
};

}  // namespace engine::audio_test
