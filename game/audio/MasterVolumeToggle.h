#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Event.h"
#include "engine/ui/Toggle.h"

namespace Korvane {

// Mutes the mixer's master channel from a UI toggle on the same object: the toggle on means
// muted. Before the first frame the toggle is set from IsOn() (without notifying), and from then
// on every change of the toggle is written to SetIsOn(). The master channel keeps its own state
// in the preferences ("VolumeControl.MasterVolume").
class MasterVolumeToggle : public engine::Behaviour {
 public:
  MasterVolumeToggle() = default;
  // A copy gets its own toggle when it starts.
  MasterVolumeToggle(const MasterVolumeToggle& other) : engine::Behaviour(other) {}

  // The master channel is muted.
  virtual bool IsOn();
  virtual void SetIsOn(bool value);

 protected:
  void Start() override;
  void OnDestroy() override;
  // The UI toggle this component drives (null before the start or without one).
  engine::Toggle* UiToggle() const { return toggle_.Get(); }

 private:
  engine::Handle<engine::Toggle> toggle_;
  engine::Event<bool>::ListenerId listener_ = 0;
};

}  // namespace Korvane
