// The phone's vibrator, reached from C++ through SDL's Java bridge. Android only; the app's
// manifest must ask for android.permission.VIBRATE.
#ifdef __ANDROID__

#include <SDL.h>
#include <SDL_system.h>
#include <jni.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/platform/sdl/PlatformHaptics.h"

namespace engine {

namespace {

// Logs and clears a pending Java exception; true if there was one.
bool JavaFailed(JNIEnv* env, const char* what) {
  if (!env->ExceptionCheck()) return false;
  env->ExceptionClear();
  Log::Error(std::string("Vibration: ") + what + " threw a Java exception");
  return true;
}

class AndroidHaptics final : public HapticsBackend {
 public:
  // Looks the vibrator service up once: activity.getSystemService("vibrator").
  AndroidHaptics() {
    auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    if (!env) {
      Log::Error("Vibration: no Java environment on this thread");
      return;
    }
    // The running activity (a local reference SDL hands over to us).
    auto activity = static_cast<jobject>(SDL_AndroidGetActivity());
    if (!activity) {
      Log::Error("Vibration: no current activity");
      return;
    }
    jclass activityClass = env->GetObjectClass(activity);
    jmethodID getSystemService =
        env->GetMethodID(activityClass, "getSystemService", "(Ljava/lang/String;)Ljava/lang/Object;");
    jobject service = nullptr;
    if (!JavaFailed(env, "finding getSystemService") && getSystemService) {
      jstring serviceName = env->NewStringUTF("vibrator");
      if (serviceName) {
        service = env->CallObjectMethod(activity, getSystemService, serviceName);
        if (JavaFailed(env, "getSystemService(\"vibrator\")")) service = nullptr;
        env->DeleteLocalRef(serviceName);
      }
    }
    if (service) {
      jclass vibratorClass = env->GetObjectClass(service);
      vibrate_ = env->GetMethodID(vibratorClass, "vibrate", "(J)V");
      if (JavaFailed(env, "finding Vibrator.vibrate(long)")) vibrate_ = nullptr;
      if (vibrate_) vibrator_ = env->NewGlobalRef(service);
      env->DeleteLocalRef(vibratorClass);
      env->DeleteLocalRef(service);
    } else {
      Log::Error("Vibration: the activity has no vibrator service");
    }
    env->DeleteLocalRef(activityClass);
    env->DeleteLocalRef(activity);
  }

  ~AndroidHaptics() override {
    if (!vibrator_) return;
    if (auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv())) env->DeleteGlobalRef(vibrator_);
  }

  std::string_view Name() const override { return "android vibrator"; }

  void Vibrate(long long milliseconds) override {
    if (!vibrator_) return;
    auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    if (!env) return;
    env->CallVoidMethod(vibrator_, vibrate_, static_cast<jlong>(milliseconds));
    JavaFailed(env, "Vibrator.vibrate");
  }

 private:
  // A global reference: the service outlives the JNI call that found it.
  jobject vibrator_ = nullptr;
  jmethodID vibrate_ = nullptr;
};

}  // namespace

std::unique_ptr<HapticsBackend> MakeAndroidHaptics() { return std::make_unique<AndroidHaptics>(); }

}  // namespace engine

#endif  // __ANDROID__
