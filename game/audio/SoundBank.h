#pragma once

#include <vector>

#include "data/GameEnums.h"
#include "engine/audio/AudioClip.h"

namespace Korvane {

// The game's sound clips, synthesised at start-up: no sound file ships with the game.
// Clip i is the sound of SoundType i and is named after it ("HUMAN" ... "CROWD_FAIL"), mono at
// kSampleRate. The same samples come out on every run and device (the noise is the bank's own).
// See docs/sound.md for what each sound is.
class SoundBank {
 public:
  static constexpr int kSampleRate = 22050;

  // All kSoundTypeCount clips in SoundType order: the sound manager's ResourceSounds. The music
  // (BGM) and booster clips are also what the music and booster sources play.
  static std::vector<engine::AudioClipPtr> MakeAll();
  static engine::AudioClipPtr Make(SoundType type);
  // The SoundType's name, "HUMAN" ... "CROWD_FAIL".
  static const char* ClipName(SoundType type);
  // Made to be played looping, seamlessly: the nine form loops, the music and the booster.
  static bool IsLoop(SoundType type);
};

}  // namespace Korvane
