/*
 * Turns requests for effects, loops and music into calls on four audio sources. Start loads the
 * saved switch first, because the play and ramp calls return early while it is off. Effects and
 * form loops fetch their clip through ClipOf, so a bad type ends in silence. For the music,
 * OnBGMSoundControl records the two end volumes and BGMControl builds the tween between them. The
 * pause pair shares two flags, written by OnPauseStopAudio and read by OnPausePlayAudio.
 */
#include "audio/SoundManager.h"

#include <string>

#include "data/GameEnums.h"
#include "engine/core/CloneMap.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/tween/TweenRunner.h"
#include "race/GameManager.h"
#include "ui/UIManager.h"

namespace Korvane {

namespace {

// Form loop volumes by TransformerType: the car and the ground vehicles carry the race, the
// footsteps and the flying craft sit under the music.
constexpr float kTransformVolumes[kTransformerTypeCount] = {0.3f, 0.8f, 0.7f, 0.7f, 0.7f, 0.7f, 0.55f, 0.4f, 0.25f};

// No game manager counts as not racing.
bool IsRacing() {
  const GameManager* game = GameManager::Instance();
  return game && game->GamePlayingState;
}

}  // namespace

void SoundManager::Start() {
  const auto reportMissing = [this](const engine::Handle<engine::AudioSource>& source, const char* field) {
    if (!source) engine::Log::Error("SoundManager on \"" + GetGameObject().Name() + "\": " + field + " is not set");
  };
  // A missing source is only logged. The other methods test each handle before use, so just that
  // source's sounds are lost.
  reportMissing(Audio_BGM, "Audio_BGM");
  reportMissing(Audio_SFX, "Audio_SFX");
  reportMissing(Looping_Audio, "Looping_Audio");
  reportMissing(Booster_Audio, "Booster_Audio");

  // With nothing stored the default of 1 switches sound on. This has to precede the two music
  // calls below, which do nothing while SoundState is false.
  SoundState = GetScene().GetEngine().GetPrefs().GetInt(kSoundStateKey, 1) == 1;
  OnPlayBGM();
  RedrawSoundIcons();
  OnBGMSoundControl(true);
  TransformVolumeList.assign(kTransformerTypeCount, 0.5f);
  for (int form = 0; form < kTransformerTypeCount; ++form) TransformVolumeList[form] = kTransformVolumes[form];
}

void SoundManager::OnDestroy() {
  // The tween's callbacks hold `this`, and the music source it is tied to may outlive this
  // manager.
  bgmRamp_.tween.Kill();
  MonoSingleton::OnDestroy();
}

void SoundManager::RemapReferences(const engine::CloneMap& map) {
  MonoSingleton::RemapReferences(map);
  map.Remap(Audio_BGM);
  map.Remap(Audio_SFX);
  map.Remap(Looping_Audio);
  map.Remap(Booster_Audio);
}

engine::AudioClipPtr SoundManager::ClipOf(int type) const {
  if (type < 0 || type >= static_cast<int>(ResourceSounds.size())) return nullptr;
  const engine::AudioClipPtr& clip = ResourceSounds[static_cast<std::size_t>(type)];
  // An empty slot is logged but still returned as null, so callers must test the result.
  if (!clip) engine::Log::Error("SoundManager: ResourceSounds has no clip for sound " + std::to_string(type));
  return clip;
}

void SoundManager::RedrawSoundIcons() {
  if (UIManager* ui = UIManager::Instance()) ui->Setting_Sound_UI();
}

void SoundManager::OnSFXPlaySound(int type) { OnSFXPlaySound(type, 1.0f); }

void SoundManager::OnSFXPlaySound(int type, float volume) {
  if (!SoundState || !Audio_SFX) return;
  if (engine::AudioClipPtr clip = ClipOf(type)) Audio_SFX->PlayOneShot(std::move(clip), volume);
}

void SoundManager::OnPlayLoopingSound(int type, float volume) {
  // Tested before the type and the switch, so outside a race even an invalid type stops both
  // loops.
  if (!IsRacing()) {
    OnStopLoopingAudio();
    return;
  }
  if (type < 0 || !SoundState || type >= static_cast<int>(ResourceSounds.size()) || !Looping_Audio) return;
  engine::AudioClipPtr clip = ClipOf(type);
  if (!clip) return;
  const auto index = static_cast<std::size_t>(type);
  Looping_Audio->SetClip(std::move(clip));
  // The list wins over the argument: type 0 plays at 0.3 even if the caller passes 1.0.
  Looping_Audio->SetVolume(index < TransformVolumeList.size() ? TransformVolumeList[index] : volume);
  Looping_Audio->Play();
}

void SoundManager::OnStopLoopingAudio() {
  if (Booster_Audio) Booster_Audio->Stop();
  if (Looping_Audio) Looping_Audio->Stop();
}

void SoundManager::OnBoosterSound_Control(bool isOn) {
  if (!SoundState || !Booster_Audio) return;
  if (isOn)
    Booster_Audio->Play();
  else
    Booster_Audio->Stop();
}

void SoundManager::OnPauseStopAudio() {
  // Clearing the flags keeps an earlier pause's loops from starting if sound is switched on before
  // the resume.
  if (!SoundState) {
    BoosterAudioState = false;
    LoopingAudioState = false;
    return;
  }
  // Taken before the sources are paused, while they still show what was playing.
  BoosterAudioState = Booster_Audio && Booster_Audio->IsPlaying();
  LoopingAudioState = Looping_Audio && Looping_Audio->IsPlaying();
  if (Booster_Audio) Booster_Audio->Pause();
  if (Looping_Audio) Looping_Audio->Pause();
}

void SoundManager::OnPausePlayAudio() {
  if (!SoundState) return;
  if (BoosterAudioState && Booster_Audio) Booster_Audio->Play();
  if (LoopingAudioState && Looping_Audio) Looping_Audio->Play();
}

void SoundManager::OnPlayBGM() {
  if (SoundState && Audio_BGM && !Audio_BGM->IsPlaying()) Audio_BGM->Play();
}

void SoundManager::OnBGMSoundControl(bool isPlayMax) {
  if (!SoundState || !Audio_BGM) return;
  // Otherwise the old ramp would go on setting the volume alongside the new one.
  bgmRamp_.tween.Kill();
  BGM_AccumTime = 0.0f;
  BGM_ControlEndValue = isPlayMax ? kBGMMaxVolume : kBGMMinVolume;
  // Starting from the current volume avoids a jump. Reversed one second into 0.7 to 0.3, the new
  // ramp runs from 0.5 to 0.7, again over the full BGM_ControlTime.
  BGM_ControlStartValue = Audio_BGM->Volume();
  BGMControl();
}

void SoundManager::BGMControl() {
  engine::AudioSource* music = Audio_BGM.Get();
  if (!music) return;
  // The tween dies with the music source; this manager kills it when it goes first.
  bgmRamp_.tween = engine::To([this] { return BGM_ControlStartValue; },
                              [music](float volume) { music->SetVolume(volume); }, BGM_ControlEndValue, BGM_ControlTime)
                       .SetEase(engine::Ease::Linear)
                       .SetTarget(music)
                       .OnUpdate([this] {
                         BGM_AccumTime = bgmRamp_.tween.Elapsed();
                         // Switched off midway: the music rests at the ramp's target.
                         if (!SoundState) bgmRamp_.tween.Complete();
                       });
}

void SoundManager::OnSoundControl() {
  SoundState = !SoundState;
  GetScene().GetEngine().GetPrefs().SetInt(kSoundStateKey, SoundState ? 1 : 0);
  if (SoundState) {
    // Only the music returns here; the form and booster loops stay silent until something plays
    // them again.
    OnPlayBGM();
  } else {
    // Even while the game is paused (when the ramp stands still) the music rests at its target.
    bgmRamp_.tween.Complete();
    // Paused rather than stopped, so OnPlayBGM can carry on from the same place.
    if (Audio_BGM) Audio_BGM->Pause();
    if (Looping_Audio) Looping_Audio->Stop();
    if (Booster_Audio) Booster_Audio->Stop();
  }
  RedrawSoundIcons();
}

}  // namespace Korvane
