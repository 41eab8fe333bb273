/*
 * Ties a UI toggle to the mixer's master mute: Start copies the mute state into the toggle, then
 * listens for changes until OnDestroy.
 */
#include "audio/MasterVolumeToggle.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace Korvane {

bool MasterVolumeToggle::IsOn() { return engine::AudioMixer::Master().IsMuted(); }

void MasterVolumeToggle::SetIsOn(bool value) { engine::AudioMixer::Master().SetMuted(value); }

void MasterVolumeToggle::Start() {
  engine::Toggle* toggle = GetComponent<engine::Toggle>();
  if (!toggle) {
    engine::Log::Error("MasterVolumeToggle on \"" + GetGameObject().Name() + "\" has no Toggle beside it");
    return;
  }
  toggle_ = engine::Handle<engine::Toggle>(toggle);
  toggle->SetIsOnWithoutNotify(IsOn());
  // Calls the virtual SetIsOn, so a subclass's override handles toggle changes too; the captured
  // this is why OnDestroy must unsubscribe.
  listener_ = toggle->onValueChanged.AddListener([this](bool on) { SetIsOn(on); });
}

void MasterVolumeToggle::OnDestroy() {
  if (engine::Toggle* toggle = toggle_.Get()) toggle->onValueChanged.RemoveListener(listener_);
  toggle_.Reset();
}

}  // namespace Korvane
