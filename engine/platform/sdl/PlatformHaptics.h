#pragma once

#include <memory>

#include "engine/platform/Haptics.h"

namespace engine {

// The rumble of a connected game controller at full strength for that long, or, with none, one
// information line per request ("Vibrate 15 ms (no vibration device)"). SDL's game controller
// subsystem starts at the first request; pads plugged in or out later are picked up.
std::unique_ptr<HapticsBackend> MakeGamepadHaptics();

#ifdef __ANDROID__
// The system vibrator service, through SDL's bridge to the Java activity.
std::unique_ptr<HapticsBackend> MakeAndroidHaptics();
#endif

// The phone's vibrator on Android, the game controller's rumble elsewhere.
std::unique_ptr<HapticsBackend> MakePlatformHaptics();

}  // namespace engine
