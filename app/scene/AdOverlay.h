#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Scene;
class Text;
}  // namespace engine

namespace Korvane {

// The simulated ad network's fullscreen ad, drawn as a placeholder over every screen: what it
// is, a countdown, whether a rewarded one has earned its reward, and a close button that works
// once the network lets the ad close. A tap on the ad itself is the ad's click.
class AdOverlay : public engine::Behaviour {
 public:
  engine::Handle<engine::GameObject> Panel;
  engine::Handle<engine::Text> Title;
  engine::Handle<engine::Text> Countdown;
  engine::Handle<engine::Button> CloseButton;
  engine::Handle<engine::Button> AdButton;

 protected:
  void Start() override;
  void Update() override;

 private:
  int shownSecond_ = -1;
  int shownState_ = -1;
};

namespace parts {
// A canvas of its own over all the others, holding the ad overlay.
AdOverlay* BuildAdOverlay(engine::Scene& scene);
}  // namespace parts

}  // namespace Korvane
