/*
 * Keeps an icon in step with the master mute: the base class's Start and listener call these
 * overrides, which also choose the sprite.
 */
#include "audio/MasterVolumeToggleEx.h"

#include "engine/core/CloneMap.h"

namespace Korvane {

bool MasterVolumeToggleEx::IsOn() {
  const bool muted = MasterVolumeToggle::IsOn();
  ShowSprite(muted);
  return muted;
}

void MasterVolumeToggleEx::SetIsOn(bool value) {
  ShowSprite(value);
  MasterVolumeToggle::SetIsOn(value);
}

void MasterVolumeToggleEx::Start() {
  MasterVolumeToggle::Start();
  // Needs the base Start first: UiToggle() is null until that has found the toggle.
  if (engine::Toggle* toggle = UiToggle()) toggle->graphic.Reset();
}

void MasterVolumeToggleEx::RemapReferences(const engine::CloneMap& map) {
  MasterVolumeToggle::RemapReferences(map);
  map.Remap(toggleImage);
}

void MasterVolumeToggleEx::ShowSprite(bool muted) {
  if (engine::Image* image = toggleImage.Get()) image->sprite = muted ? MuteIamge : VolumeIamge;
}

}  // namespace Korvane
