#pragma once

#include <string>

#include "audio/MasterVolumeToggle.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"

namespace Korvane {

// The settings screen's master mute: a speaker or a muted-speaker sprite instead of the
// toggle's check mark. Independent of the sound manager's switch: muting silences everything at
// the mixer and leaves "SoundState" as it is.
class MasterVolumeToggleEx : public MasterVolumeToggle {
 public:
  // Shown while the master channel is not muted.
  std::string VolumeIamge;
  // Shown while the master channel is muted.
  std::string MuteIamge;
  // The image that shows one of the two.
  engine::Handle<engine::Image> toggleImage;

  // Reading also refreshes the sprite, so the icon is right as soon as the toggle is set up.
  bool IsOn() override;
  void SetIsOn(bool value) override;

 protected:
  // After the toggle is set up its check mark is detached: the sprite alone shows the state.
  void Start() override;
  void RemapReferences(const engine::CloneMap& map) override;

 private:
  void ShowSprite(bool muted);
};

}  // namespace Korvane
