/*
 * Shows the ad the network reports as running and passes the player's taps back to it.
 * BuildAdOverlay makes the canvas and fills the overlay's handles, Start hooks up the two buttons,
 * and Update polls the network and copies its state into the panel, texts and close button. The
 * tap listeners change nothing on screen themselves: the effect of a tap shows when Update next
 * reads ShowingAd.
 */
#include "scene/AdOverlay.h"

#include <cmath>
#include <fmt/format.h>

#include "SceneWidgets.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sdk/ads/AdNetworkHost.h"

namespace Korvane {

namespace {

// Null when the engine has no ad host or the host has no network. Looked up afresh for each use,
// so no pointer to the network is kept between frames or inside the listeners.
sdk::ads::IAdNetwork* Network() {
  auto* host = engine::Engine::Current().Find<sdk::ads::AdNetworkHost>();
  return host && host->HasNetwork() ? &host->Network() : nullptr;
}

}  // namespace

void AdOverlay::Start() {
  if (engine::Button* close = CloseButton.Get())
    close->onClick.AddListener([] {
      if (sdk::ads::IAdNetwork* network = Network()) network->CloseShowingAd();
    });
  if (engine::Button* ad = AdButton.Get())
    ad->onClick.AddListener([] {
      if (sdk::ads::IAdNetwork* network = Network()) network->ClickShowingAd();
    });
}

void AdOverlay::Update() {
  engine::GameObject* panel = Panel.Get();
  if (!panel) return;
  const sdk::ads::IAdNetwork* network = Network();
  const std::optional<sdk::ads::ShowingAdState> ad = network ? network->ShowingAd() : std::nullopt;
  if (!ad) {
    if (panel->ActiveSelf()) panel->SetActive(false);
    // -1 matches no real second (0 or more) and no real state (0 to 7), so the next ad is drawn in
    // full even if it opens with the values the last one ended on.
    shownSecond_ = shownState_ = -1;
    return;
  }
  if (!panel->ActiveSelf()) panel->SetActive(true);
  const bool rewarded = ad->format == sdk::ads::AdFormat::Rewarded;
  // Rounded up, so 4.2 s left reads 5 and 0 appears only once the time has run out; an ad past its
  // length is held at 0.
  const int left = static_cast<int>(std::ceil(std::max(0.0f, ad->lengthSeconds - ad->elapsedSeconds)));
  // One bit per flag, to compare all three at once: a rewarded ad with its reward earned but not
  // yet closable is 1 + 2 = 3, and becomes 7 when it may close.
  const int state = (rewarded ? 1 : 0) | (ad->rewardGranted ? 2 : 0) | (ad->canCloseNow ? 4 : 0);
  if (left == shownSecond_ && state == shownState_) return;
  shownSecond_ = left;
  shownState_ = state;
  if (engine::Text* title = Title.Get()) title->text = rewarded ? "REWARDED AD" : "AD";
  if (engine::Text* countdown = Countdown.Get()) {
    if (rewarded)
      countdown->text = ad->rewardGranted ? std::string("Reward earned!") : fmt::format("Reward in {} s", left);
    else
      countdown->text = left > 0 ? fmt::format("Ad ends in {} s", left) : std::string("Ad over");
  }
  if (engine::Button* close = CloseButton.Get()) close->GetGameObject().SetActive(ad->canCloseNow);
}

namespace parts {

AdOverlay* BuildAdOverlay(engine::Scene& scene) {
  engine::GameObject* canvasObject = scene.CreateGameObject("AdCanvas");
  auto* canvas = canvasObject->AddComponent<engine::Canvas>();
  canvas->sortOrder = 1000;
  canvas->scaleMode = engine::CanvasScaleMode::Fit;
  engine::GameObject* panel = FullScreen(scene, "Ad_Panel", canvasObject, engine::Color::FromBytes(20, 24, 40));
  // On the canvas object rather than the panel, so that Update, which hides the panel, does not
  // switch off its own object.
  auto* overlay = canvasObject->AddComponent<AdOverlay>();
  overlay->Panel = panel;
  // The whole ad is its click target; the close button lies over it.
  auto* adButton = panel->AddComponent<engine::Button>();
  adButton->targetGraphic = panel->GetComponent<engine::Image>();
  overlay->AdButton = adButton;
  engine::Text* title = AddText(scene, "Ad_Title", panel, kMiddle, {0, 120}, {480, 90}, "AD", 64);
  title->color = engine::Color::White();
  overlay->Title = title;
  AddText(scene, "Ad_Placeholder", panel, kMiddle, {0, 30}, {480, 60}, "Your ad here", 32)->color =
      engine::Color::FromBytes(180, 190, 220);
  engine::Text* countdown = AddText(scene, "Ad_Countdown", panel, kMiddle, {0, -60}, {480, 60}, "", 36);
  countdown->color = engine::Color::FromBytes(255, 220, 90);
  overlay->Countdown = countdown;
  engine::Button* close = AddButton(scene, "Ad_CloseBtn", panel, kTop, {210, -60}, {96, 96}, "Icon_Close");
  overlay->CloseButton = close;
  close->GetGameObject().SetActive(false);
  panel->SetActive(false);
  return overlay;
}

}  // namespace parts

}  // namespace Korvane
