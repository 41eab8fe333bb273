#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "framework/MonoSingleton.h"

namespace Korvane {

// The game's one audio component: music, one-shot effects, the loop of the player's current form
// and the booster loop, all behind the player's sound switch (persisted as "SoundState").
// The music sits at 0.7 on the title and result screens and at 0.3 during a race, moved between
// the two by a two-second linear ramp that runs on game time (so it waits while paused).
class SoundManager : public MonoSingleton<SoundManager> {
 public:
  static constexpr const char* kSoundStateKey = "SoundState";
  static constexpr float kBGMMaxVolume = 0.7f;
  static constexpr float kBGMMinVolume = 0.3f;

  // Music; its clip and looping come from the scene.
  engine::Handle<engine::AudioSource> Audio_BGM;
  // Every effect is a one-shot on this source, so effects overlap freely.
  engine::Handle<engine::AudioSource> Audio_SFX;
  // Loop of the player's current form; its clip is replaced at every form change.
  engine::Handle<engine::AudioSource> Looping_Audio;
  // Booster loop; holds its own clip.
  engine::Handle<engine::AudioSource> Booster_Audio;
  // Element i is the clip of SoundType i.
  std::vector<engine::AudioClipPtr> ResourceSounds;

  // The player's sound switch. Writing it alone neither persists it nor touches a source; it
  // reads off until the set-up has run, so earlier requests are ignored.
  bool SoundState = false;

  float BGM_AccumTime = 0.0f;
  float BGM_ControlTime = 2.0f;
  float BGM_ControlEndValue = 0.5f;
  float BGM_ControlStartValue = 0.5f;
  // Volume of the form loop, indexed by TransformerType; built before the first frame.
  std::vector<float> TransformVolumeList;
  // What was playing when the pause began.
  bool BoosterAudioState = false;
  bool LoopingAudioState = false;

  // Plays clip `type` once on Audio_SFX (at the source's volume, or scaled by `volume`) when
  // sound is on and the type has a clip; anything else plays nothing.
  void OnSFXPlaySound(int type);
  void OnSFXPlaySound(int type, float volume);
  // Starts the loop of form `type` at that form's volume. Outside a race it stops both loops.
  // `volume` is only used by a type the form volume list has no entry for.
  void OnPlayLoopingSound(int type, float volume = 0.5f);
  // Stops the booster and form loops, whatever the switch.
  void OnStopLoopingAudio();
  void OnBoosterSound_Control(bool isOn);
  // Pauses the two loops, remembering which were playing; OnPausePlayAudio resumes those.
  // The music plays on through the pause.
  void OnPauseStopAudio();
  void OnPausePlayAudio();
  void OnPlayBGM();
  // Ramps the music to 0.7 (true) or 0.3 (false) over BGM_ControlTime, replacing a running ramp.
  void OnBGMSoundControl(bool isPlayMax);
  // The sound button: flips the switch, stores it and applies it.
  void OnSoundControl();
  // The ramp itself, from BGM_ControlStartValue to BGM_ControlEndValue; started by OnBGMSoundControl.
  void BGMControl();

  // The running ramp (inert when none runs).
  const engine::Tween& BGMRamp() const { return bgmRamp_.tween; }

 protected:
  void Start() override;
  void OnDestroy() override;
  void RemapReferences(const engine::CloneMap& map) override;
  void WipeMembers(MemberWiper& wipe) override {
    MonoSingleton::WipeMembers(wipe);
    wipe(Audio_BGM, Audio_SFX, Looping_Audio, Booster_Audio, ResourceSounds, SoundState, BGM_AccumTime, BGM_ControlTime,
         BGM_ControlEndValue, BGM_ControlStartValue, TransformVolumeList, BoosterAudioState, LoopingAudioState);
  }

 private:
  // The clip of `type`, or null when the type is out of range or has no clip.
  engine::AudioClipPtr ClipOf(int type) const;
  void RedrawSoundIcons();

  // A copy (Instantiate) takes the scene's settings, never the original's running ramp.
  struct RampSlot {
    engine::Tween tween;
    RampSlot() = default;
    RampSlot(const RampSlot& /*other*/) {}
    RampSlot& operator=(const RampSlot& /*other*/) { return *this; }
  };
  RampSlot bgmRamp_;
};

}  // namespace Korvane
