#include "GameScene.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "audio/MasterVolumeToggleEx.h"
#include "audio/SoundBank.h"
#include "audio/SoundManager.h"
#include "data/GameEnums.h"
#include "data/TableManager.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SilentBackend.h"
#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/fx/Animator.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/RuntimeAnimatorController.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Haptics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UIStateMachine.h"
#include "race/Artificial_Intelligence_Controller.h"
#include "engine/render/BoxLook.h"
#include "race/CameraManager.h"
#include "race/GameManager.h"
#include "race/MapManager.h"
#include "race/PlayerController.h"
#include "sdk/ads/AdNetworkHost.h"
#include "sdk/ads/AdSettings.h"
#include "sdk/ads/SimulatedAdNetwork.h"
#include "services/AdsManager.h"
#include "services/GameSettingLoader.h"
#include "ui/TransformButtonManager.h"
#include "ui/UIManager.h"

namespace Korvane {

void BuildGameScene(engine::Scene& scene, const TableAssets& tables) {
  scene.CreateGameObject("GameManager")->AddComponent<GameManager>();
  scene.CreateGameObject("UIManager")->AddComponent<UIManager>();
  auto* tableManager = scene.CreateGameObject("TableManager")->AddComponent<TableManager>();
  tables.AssignTo(*tableManager);
}

GameSceneAssets GameSceneAssets::Load(const std::filesystem::path& assetsDir) {
  GameSceneAssets assets;
  assets.tables = LoadTableAssets(assetsDir / "tables");
  assets.segments = SegmentLibrary::Load(assetsDir / "segments");
  assets.setting = NuvixLab::LoadGameSetting(assetsDir / NuvixLab::kGameSettingFile);
  return assets;
}

HeadlessPlatform InstallHeadlessPlatform(engine::Engine& engine, const std::filesystem::path& assetsDir,
                                         const std::uint32_t* adSeed) {
  HeadlessPlatform platform;
  engine.Get<engine::AudioMixer>().UseBackend(std::make_unique<engine::SilentBackend>());
  platform.haptics = &engine.Get<engine::Haptics>().UseBackend(std::make_unique<engine::RecordingHaptics>());
  sdk::ads::AdsSettings settings = sdk::ads::LoadAdsSettings(assetsDir / "settings" / "ads.json");
  if (adSeed) settings.randomSeed = *adSeed;
  engine.Get<sdk::ads::AdNetworkHost>().Install(std::make_unique<sdk::ads::SimulatedAdNetwork>(std::move(settings)));
  engine.Get<engine::UIInput>().SetWindowSize(engine::Canvas::kReferenceResolution);
  return platform;
}

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

constexpr std::array<const char*, kTransformerTypeCount> kFormNames = {
    "Human", "Car", "Bike", "Offroad", "Snow", "Boat", "Destroyer", "Helicopter", "Flying"};

GameObject* Child(engine::Scene& scene, const std::string& name, GameObject* parent, Vector3 localPosition = Vector3(0.0f)) {
  GameObject* object = scene.CreateGameObject(name);
  if (parent) object->GetTransform().SetParent(&parent->GetTransform(), false);
  object->GetTransform().SetLocalPosition(localPosition);
  return object;
}

// ---------------------------------------------------------------------------------------------
// Racers

// One coloured box of a form model.
void Box(engine::Scene& scene, GameObject* model, const std::string& name, Vector3 size, Vector3 center, Color color) {
  GameObject* part = Child(scene, name, model, center);
  auto* look = part->AddComponent<engine::BoxLook>();
  look->Size = size;
  look->Color = color;
}

// The nine form models, each a few primitive boxes standing on the ground under the pivot.
void BuildFormModels(engine::Scene& scene, GameObject* pivot, const std::string& racer, Color paint,
                     std::vector<engine::Handle<GameObject>>& models) {
  const Color dark{0.15f, 0.15f, 0.17f, 1.0f};
  const Color glass{0.55f, 0.75f, 0.9f, 1.0f};
  for (int form = 0; form < kTransformerTypeCount; ++form) {
    GameObject* model = Child(scene, racer + " " + kFormNames[form], pivot);
    const std::string n = model->Name();
    switch (static_cast<TransformerType>(form)) {
      case TransformerType::HUMAN:
        Box(scene, model, n + " Legs", {0.4f, 0.5f, 0.3f}, {0, -0.25f, 0}, dark);
        Box(scene, model, n + " Body", {0.5f, 0.5f, 0.3f}, {0, 0.25f, 0}, paint);
        Box(scene, model, n + " Head", {0.3f, 0.3f, 0.3f}, {0, 0.65f, 0}, {0.95f, 0.8f, 0.65f, 1});
        break;
      case TransformerType::CAR:
        Box(scene, model, n + " Body", {1.1f, 0.5f, 2.0f}, {0, -0.15f, 0}, paint);
        Box(scene, model, n + " Cabin", {0.9f, 0.35f, 1.0f}, {0, 0.28f, -0.1f}, glass);
        break;
      case TransformerType::BIKE:
        Box(scene, model, n + " Frame", {0.3f, 0.5f, 1.6f}, {0, -0.2f, 0}, paint);
        Box(scene, model, n + " Rider", {0.4f, 0.6f, 0.4f}, {0, 0.35f, -0.2f}, dark);
        break;
      case TransformerType::OFFROAD:
        Box(scene, model, n + " Body", {1.2f, 0.7f, 2.0f}, {0, -0.05f, 0}, paint);
        Box(scene, model, n + " Wheels", {1.4f, 0.4f, 1.6f}, {0, -0.3f, 0}, dark);
        break;
      case TransformerType::SNOW:
        Box(scene, model, n + " Body", {0.9f, 0.5f, 1.6f}, {0, -0.1f, 0}, paint);
        Box(scene, model, n + " Skis", {1.1f, 0.1f, 2.0f}, {0, -0.45f, 0}, {0.9f, 0.9f, 0.95f, 1});
        break;
      case TransformerType::WATER:
        Box(scene, model, n + " Hull", {1.0f, 0.5f, 2.0f}, {0, -0.2f, 0}, {0.95f, 0.95f, 0.95f, 1});
        Box(scene, model, n + " Deck", {0.7f, 0.3f, 0.8f}, {0, 0.2f, -0.3f}, paint);
        break;
      case TransformerType::DESTROYER:
        Box(scene, model, n + " Tracks", {1.3f, 0.4f, 2.0f}, {0, -0.3f, 0}, dark);
        Box(scene, model, n + " Hull", {1.1f, 0.5f, 1.6f}, {0, 0.15f, 0}, paint);
        Box(scene, model, n + " Ram", {1.3f, 0.6f, 0.2f}, {0, 0.0f, 1.1f}, {0.6f, 0.6f, 0.6f, 1});
        break;
      case TransformerType::HELICOPTER:
        Box(scene, model, n + " Cabin", {0.8f, 0.7f, 1.4f}, {0, 0.0f, 0}, paint);
        Box(scene, model, n + " Rotor", {2.6f, 0.05f, 0.2f}, {0, 0.45f, 0}, dark);
        Box(scene, model, n + " Tail", {0.15f, 0.15f, 1.2f}, {0, 0.1f, -1.2f}, paint);
        break;
      case TransformerType::FLYING:
        Box(scene, model, n + " Fuselage", {0.5f, 0.5f, 2.0f}, {0, 0.0f, 0}, paint);
        Box(scene, model, n + " Wings", {2.4f, 0.08f, 0.6f}, {0, 0.0f, 0.1f}, {0.9f, 0.9f, 0.9f, 1});
        break;
    }
    models.emplace_back(model);
  }
}

engine::AnimatorControllerPtr AnimatorController(const char* name, const char* parameter) {
  return std::make_shared<engine::RuntimeAnimatorController>(
      name, std::vector<engine::AnimatorBoolParameter>{{parameter, false}}, std::vector<engine::AnimatorState>{});
}

// How each effect looks: short-lived, so that even a looping one keeps a few dozen particles.
engine::ParticleSettings TrailLook(Color color, float rate) {
  engine::ParticleSettings look;
  look.duration = 1.0f;
  look.looping = true;
  look.startLifetime = 0.4f;
  look.startSpeed = 4.0f;
  look.startSize = 0.35f;
  look.startColor = color;
  look.emissionRate = rate;
  look.maxParticles = 64;
  return look;
}

engine::ParticleSettings BurstLook(Color color, int count, float lifetime, float speed, float size, float gravity) {
  engine::ParticleSettings look;
  look.duration = lifetime;
  look.looping = false;
  look.startLifetime = lifetime;
  look.startSpeed = speed;
  look.startSize = size;
  look.startColor = color;
  look.emissionRate = 0.0f;
  look.burstCount = count;
  look.gravityModifier = gravity;
  look.shape = engine::ParticleShape::Sphere;
  look.radius = 0.3f;
  look.maxParticles = count;
  return look;
}

engine::ParticleSystem* Effect(engine::Scene& scene, const std::string& name, GameObject* parent, Vector3 where,
                               const engine::ParticleSettings& look) {
  auto* effect = Child(scene, name, parent, where)->AddComponent<engine::ParticleSystem>();
  effect->settings = look;
  return effect;
}

struct RacerBody {
  GameObject* root = nullptr;
  engine::Rigidbody* body = nullptr;
  engine::Transform* center = nullptr;
  std::vector<engine::Handle<GameObject>> models;
  engine::ParticleSystem* booster = nullptr;
  engine::ParticleSystem* cloud = nullptr;
  engine::Animator* animator = nullptr;
  engine::Transform* start = nullptr;
};

// The starting grid: racers stand just past the start line (the track starts at z 0).
constexpr float kGridZ = 1.5f;
constexpr float kRacerY = 0.55f;

RacerBody BuildRacerBody(engine::Scene& scene, const std::string& name, float laneX, Color paint,
                         engine::AnimatorControllerPtr controller) {
  RacerBody r;
  r.root = scene.CreateGameObject(name);
  r.root->GetTransform().SetPosition({laneX, kRacerY, kGridZ});
  r.body = r.root->AddComponent<engine::Rigidbody>();
  auto* box = r.root->AddComponent<engine::BoxCollider>(Vector3(1.0f, 1.0f, 2.0f));
  box->SetLayer(kRacerLayer);
  GameObject* pivot = Child(scene, name + " Center", r.root);
  r.center = &pivot->GetTransform();
  BuildFormModels(scene, pivot, name, paint, r.models);
  r.animator = r.models.front()->AddComponent<engine::Animator>(std::move(controller));
  r.booster = Effect(scene, name + " BoosterEffect", r.root, {0, 0, -1.2f}, TrailLook(Color::FromBytes(255, 150, 40), 40.0f));
  r.booster->GetTransform().SetLocalEulerAngles({0, 180, 0});  // the trail streams backwards
  r.cloud = Effect(scene, name + " CloudEffect", r.root, {0, -0.4f, 0},
                   BurstLook(Color::FromBytes(235, 235, 240), 16, 0.6f, 3.0f, 0.8f, 0.0f));
  r.start = &Child(scene, name + " GameStartPoint", nullptr, {laneX, kRacerY, kGridZ})->GetTransform();
  return r;
}

// ---------------------------------------------------------------------------------------------
// UI

engine::RectTransform& Rect(GameObject* object, Vector2 anchor, Vector2 position, Vector2 size) {
  engine::RectTransform& rect = engine::RectTransform::Ensure(*object);
  rect.SetAnchors(anchor, anchor);
  rect.sizeDelta = size;
  rect.SetAnchoredPosition(position);
  return rect;
}

GameObject* Widget(engine::Scene& scene, const std::string& name, GameObject* parent, Vector2 anchor, Vector2 position,
                   Vector2 size) {
  GameObject* object = Child(scene, name, parent);
  Rect(object, anchor, position, size);
  return object;
}

engine::Image* AddImage(engine::Scene& scene, const std::string& name, GameObject* parent, Vector2 anchor,
                        Vector2 position, Vector2 size, std::string sprite = {}, bool raycastTarget = false) {
  GameObject* object = Widget(scene, name, parent, anchor, position, size);
  auto* image = object->AddComponent<engine::Image>();
  image->sprite = std::move(sprite);
  image->raycastTarget = raycastTarget;
  return image;
}

engine::Text* AddText(engine::Scene& scene, const std::string& name, GameObject* parent, Vector2 anchor,
                      Vector2 position, Vector2 size, std::string text, int fontSize = 28) {
  GameObject* object = Widget(scene, name, parent, anchor, position, size);
  auto* label = object->AddComponent<engine::Text>();
  label->text = std::move(text);
  label->fontSize = fontSize;
  label->alignment = engine::TextAnchor::MiddleCenter;
  label->raycastTarget = false;
  return label;
}

engine::Button* AddButton(engine::Scene& scene, const std::string& name, GameObject* parent, Vector2 anchor,
                          Vector2 position, Vector2 size, std::string sprite, std::string caption = {}) {
  GameObject* object = Widget(scene, name, parent, anchor, position, size);
  auto* image = object->AddComponent<engine::Image>();
  image->sprite = std::move(sprite);
  auto* button = object->AddComponent<engine::Button>();
  button->targetGraphic = image;
  if (!caption.empty()) AddText(scene, name + " Text", object, {0.5f, 0.5f}, {0, 0}, size, std::move(caption));
  return button;
}

// A display-only bar: the HUD writes it, a finger does not drag it.
engine::Slider* AddBar(engine::Scene& scene, const std::string& name, GameObject* parent, Vector2 anchor,
                       Vector2 position, Vector2 size) {
  GameObject* object = Widget(scene, name, parent, anchor, position, size);
  auto* background = object->AddComponent<engine::Image>();
  background->raycastTarget = false;
  auto* slider = object->AddComponent<engine::Slider>();
  slider->SetInteractable(false);
  GameObject* fill = Child(scene, name + " Fill", object);
  auto* fillImage = fill->AddComponent<engine::Image>();
  fillImage->raycastTarget = false;
  engine::RectTransform::Ensure(*fill).StretchToParent();
  slider->fillRect = &engine::RectTransform::Ensure(*fill);
  return slider;
}

GameObject* FullScreen(engine::Scene& scene, const std::string& name, GameObject* parent, Color color) {
  GameObject* object = Child(scene, name, parent);
  auto* image = object->AddComponent<engine::Image>();
  image->color = color;
  image->GetRectTransform().StretchToParent();
  return object;
}

constexpr Vector2 kTop{0.5f, 1.0f};
constexpr Vector2 kMiddle{0.5f, 0.5f};
constexpr Vector2 kBottom{0.5f, 0.0f};

}  // namespace

GameSceneRefs BuildFullGameScene(engine::Scene& scene, const GameSceneAssets& assets) {
  GameSceneRefs refs;

  // ---- data and services ----
  auto* tableManager = scene.CreateGameObject("TableManager")->AddComponent<TableManager>();
  assets.tables.AssignTo(*tableManager);
  auto* ads = scene.CreateGameObject("AdsManager")->AddComponent<NuvixLab::AdsManager>();
  ads->kGameSetting = assets.setting;

  // ---- audio ----
  GameObject* soundObject = scene.CreateGameObject("SoundManager");
  auto* sound = soundObject->AddComponent<SoundManager>();
  sound->Audio_BGM = Child(scene, "Audio_BGM", soundObject)->AddComponent<engine::AudioSource>();
  sound->Audio_SFX = Child(scene, "Audio_SFX", soundObject)->AddComponent<engine::AudioSource>();
  sound->Looping_Audio = Child(scene, "Looping_Audio", soundObject)->AddComponent<engine::AudioSource>();
  sound->Booster_Audio = Child(scene, "Booster_Audio", soundObject)->AddComponent<engine::AudioSource>();
  sound->ResourceSounds = SoundBank::MakeAll();

  // ---- track ----
  const SegmentTemplates templates = assets.segments.BuildTemplates(scene);
  auto* map = scene.CreateGameObject("MapManager")->AddComponent<MapManager>();
  templates.AssignTo(*map, scene);
  GameObject* endPoint = map->Map_EndPoint.Get();

  // ---- racers ----
  auto& physics = scene.GetEngine().Get<engine::PhysicsWorld>();
  physics.IgnoreLayerCollision(kRacerLayer, kRacerLayer, true);
  for (int layer : {kRacerLayer, kDebrisLayer, kZoneLayer}) physics.IgnoreLayerCollision(kDebrisLayer, layer, true);
  // Nothing in a race is stacked: racers and debris only rest on the track, which a few solver
  // rounds hold as well as many.
  physics.SetSolverIterations(kSolverIterations);
  RacerBody human = BuildRacerBody(scene, "Player", kPlayerLaneX, Color::FromBytes(230, 60, 50),
                                   AnimatorController("Player Title", PlayerController::kDanceParameter));
  auto* player = human.root->AddComponent<PlayerController>();
  player->PlayerRigid = human.body;
  player->CenterTrf = human.center;
  player->GameStartPoint = human.start;
  // Where the player is put when the computer racers end the race: just past the finish.
  player->PlayerResultPoint = &Child(scene, "PlayerResultPoint", endPoint, {kPlayerLaneX, kRacerY, 6.0f})->GetTransform();
  player->BoosterEffect = human.booster;
  player->CloudEffect = human.cloud;
  player->HumanAnimator = human.animator;
  player->TitleAnimator = AnimatorController("Player Title", PlayerController::kDanceParameter);
  player->InGameAnimator = AnimatorController("Player InGame", PlayerController::kDanceParameter);
  player->Objects = human.models;

  const auto makeAI = [&](const char* name, AI_Type id, float laneX, Color paint) {
    RacerBody r = BuildRacerBody(scene, name, laneX, paint,
                                 AnimatorController(name, Artificial_Intelligence_Controller::kMoveParameter));
    auto* ai = r.root->AddComponent<Artificial_Intelligence_Controller>();
    ai->AI_Name = id;
    ai->PlayerRigid = r.body;
    ai->CenterTrf = r.center;
    ai->GameStartPoint = r.start;
    ai->BoosterEffect = r.booster;
    ai->CloudEffect = r.cloud;
    ai->HumanAnimator = r.animator;
    ai->Objects = r.models;
    return ai;
  };
  auto* ai1 = makeAI("AI_1", AI_Type::AI_1, kAI1LaneX, Color::FromBytes(60, 120, 230));
  auto* ai2 = makeAI("AI_2", AI_Type::AI_2, kAI2LaneX, Color::FromBytes(60, 190, 90));

  // ---- camera rig ----
  GameObject* cameraObject = scene.CreateGameObject("Main Camera");
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  auto* cameraRig = scene.CreateGameObject("CameraManager")->AddComponent<CameraManager>();
  cameraRig->MainCamera = camera;
  cameraRig->Target = &human.root->GetTransform();
  cameraRig->TempTransform = &scene.CreateGameObject("CameraTemp")->GetTransform();
  // Ahead of the finish, looking back at the racers coming in.
  GameObject* resultPoint = Child(scene, "Result_Point", endPoint, {3.0f, 4.0f, 14.0f});
  resultPoint->GetTransform().SetLocalEulerAngles({15.0f, 200.0f, 0.0f});
  cameraRig->Result_Point = &resultPoint->GetTransform();
  auto* fireworks = Effect(scene, "EndingFireWork", endPoint, {0, 6.0f, 4.0f},
                           BurstLook(Color::FromBytes(255, 210, 60), 60, 1.6f, 9.0f, 0.4f, 0.6f));

  // ---- UI ----
  GameObject* canvasObject = scene.CreateGameObject("Canvas");
  canvasObject->AddComponent<engine::Canvas>();
  auto* uiObject = scene.CreateGameObject("UIManager");
  auto* ui = uiObject->AddComponent<UIManager>();
  ui->Sprite_SoundOn = "Icon_SoundOn";
  ui->Sprite_SoundOff = "Icon_SoundOff";
  ui->Sprite_VibrateOn = "Icon_VibrateOn";
  ui->Sprite_VibrateOff = "Icon_VibrateOff";
  ui->Sprite_BoosterBG = "Ability_BoosterBG";
  ui->Sprite_TransformBG = "Ability_TransformBG";
  const engine::Handle<UIManager> uiHandle(ui);
  const auto onUI = [uiHandle](void (UIManager::*handler)()) {
    return [uiHandle, handler] {
      if (UIManager* manager = uiHandle.Get()) (manager->*handler)();
    };
  };

  // Screens, in draw order: the later ones lie over the earlier ones.
  GameObject* appStart = Child(scene, "Screen_AppStart", canvasObject);
  GameObject* title = Child(scene, "Screen_Title", canvasObject);
  GameObject* inGame = Child(scene, "Screen_InGame", canvasObject);
  GameObject* result = Child(scene, "Screen_Result", canvasObject);

  // App start: one tap anywhere opens the title.
  engine::Button* startButton = AddButton(scene, "StartButton", appStart, kMiddle, {0, 0}, {540, 960}, "AppStart_BG");
  startButton->GetGameObject().GetComponent<engine::Image>()->GetRectTransform().StretchToParent();
  AddText(scene, "StartButton Caption", appStart, kBottom, {0, 200}, {400, 60}, "TAP TO START", 32);

  // Title: ability panel and the game start button.
  GameObject* ability = Widget(scene, "AbilityPanel", title, kMiddle, {0, -120}, {480, 320});
  ui->Image_AbilityBG = AddImage(scene, "Image_AbilityBG", ability, kMiddle, {0, 0}, {480, 320}, ui->Sprite_BoosterBG);
  auto* boosterTab = AddButton(scene, "BoosterBtnObj", ability, kTop, {-120, -30}, {200, 60}, "Tab_Booster", "BOOSTER");
  auto* transformTab =
      AddButton(scene, "TransformBtnObj", ability, kTop, {120, -30}, {200, 60}, "Tab_Transform", "TRANSFORM");
  ui->BoosterBtnObj = &boosterTab->GetGameObject();
  ui->TransformBtnObj = &transformTab->GetGameObject();
  ui->Slider_Booster = AddBar(scene, "Slider_Booster", ability, kMiddle, {0, 40}, {400, 24});
  ui->Slider_Transform = AddBar(scene, "Slider_Transform", ability, kMiddle, {0, 40}, {400, 24});
  const engine::ParticleSettings sparkle = BurstLook(Color::FromBytes(255, 240, 150), 12, 0.5f, 120.0f, 10.0f, 0.0f);
  ui->Effect_BoosterSlider = Effect(scene, "Effect_BoosterSlider", &ui->Slider_Booster->GetGameObject(), {0, 0, 0}, sparkle);
  ui->Effect_TransformSlider =
      Effect(scene, "Effect_TransformSlider", &ui->Slider_Transform->GetGameObject(), {0, 0, 0}, sparkle);
  ui->Text_AbilityLevel = AddText(scene, "Text_AbilityLevel", ability, kMiddle, {0, 90}, {400, 40}, "LV 1");
  ui->Text_AbilityContent = AddText(scene, "Text_AbilityContent", ability, kMiddle, {0, -10}, {400, 40}, "", 22);
  auto* upgrade = AddButton(scene, "Button_Normal_Upgrade", ability, kBottom, {-110, 50}, {200, 70}, "Button_Gold");
  auto* adUpgrade = AddButton(scene, "Button_AD_Upgrade", ability, kBottom, {110, 50}, {200, 70}, "Button_AD");
  ui->Button_Normal_Upgrade = upgrade;
  ui->Button_AD_Upgrade = adUpgrade;
  ui->ButtonText_UpgradeGold = AddText(scene, "ButtonText_UpgradeGold", &upgrade->GetGameObject(), kMiddle, {0, 0},
                                       {200, 70}, "0");
  ui->ButtonText_AD_UpgradeGold =
      AddText(scene, "ButtonText_AD_UpgradeGold", &adUpgrade->GetGameObject(), kMiddle, {0, 0}, {200, 70}, "FREE");
  auto* gameStart = AddButton(scene, "GameStartButton", title, kBottom, {0, 150}, {320, 110}, "Button_GameStart", "START");
  gameStart->onClick.AddListener(onUI(&UIManager::OnClickGameStartBtn));
  auto* settingOpen = AddButton(scene, "SettingOpenButton", title, kTop, {220, -140}, {70, 70}, "Icon_Setting");
  settingOpen->onClick.AddListener(onUI(&UIManager::OnClickSettingOpen));

  // In game: progress bars, place, booster, the three transform buttons, pause.
  ui->PlayerRankSlider = AddBar(scene, "PlayerRankSlider", inGame, kTop, {0, -150}, {440, 16});
  ui->AI1_RankSlider = AddBar(scene, "AI1_RankSlider", inGame, kTop, {0, -175}, {440, 16});
  ui->AI2_RankSlider = AddBar(scene, "AI2_RankSlider", inGame, kTop, {0, -200}, {440, 16});
  ui->PlayerRankText = AddText(scene, "PlayerRankText", inGame, kTop, {-220, -250}, {80, 80}, "1", 56);
  auto* booster = AddButton(scene, "BoosterBtn", inGame, kBottom, {200, 330}, {120, 120}, "Button_Booster");
  booster->onClick.AddListener(onUI(&UIManager::OnBoosterStart));
  ui->BoosterBtn = booster;
  engine::ParticleSettings glow = TrailLook(Color::FromBytes(255, 220, 90), 10.0f);
  glow.startLifetime = 0.8f;
  glow.startSpeed = 60.0f;  // canvas units
  glow.startSize = 8.0f;
  glow.shape = engine::ParticleShape::Sphere;
  glow.radius = 50.0f;
  ui->BoosterEffect = Effect(scene, "BoosterReadyEffect", &booster->GetGameObject(), {0, 0, 0}, glow);
  ui->Booster_Slider = AddBar(scene, "Booster_Slider", inGame, kBottom, {200, 250}, {120, 16});

  GameObject* buttonsObject = Widget(scene, "TransformButtons", inGame, kBottom, {0, 130}, {540, 200});
  auto* buttons = buttonsObject->AddComponent<TransformButtonManager>();
  ui->InGameBtnManager = buttons;
  const engine::Handle<TransformButtonManager> buttonsHandle(buttons);
  const auto onButtons = [buttonsHandle](void (TransformButtonManager::*handler)()) {
    return [buttonsHandle, handler] {
      if (TransformButtonManager* manager = buttonsHandle.Get()) (manager->*handler)();
    };
  };
  struct Slot {
    const char* name;
    float x;
    engine::Handle<engine::Button>* button;
    engine::Handle<engine::Image>* face;
    engine::Handle<engine::Image>* gauge;
    engine::Handle<engine::Text>* number;
    engine::Handle<GameObject>* overlay;
    void (TransformButtonManager::*click)();
  };
  // The right button's x is where the layout starts from (the side buttons rest 130 inside it).
  const Slot slots[] = {
      {"Left", -300.0f, &buttons->Btn_Left, &buttons->Image_LeftBtn, &buttons->Image_CoolTime_Left,
       &buttons->Text_CoolTime_Left, &buttons->GO_CoolTimeLeft, &TransformButtonManager::ChangeTrf_FromLeftBtn},
      {"Center", 0.0f, &buttons->Btn_Center, &buttons->Image_CenterBtn, &buttons->Image_CoolTime_Center,
       &buttons->Text_CoolTime_Center, &buttons->GO_CoolTimeCenter, &TransformButtonManager::ChangeTrf_FromCenterBtn},
      {"Right", 300.0f, &buttons->Btn_Right, &buttons->Image_RightBtn, &buttons->Image_CoolTime_Right,
       &buttons->Text_CoolTime_Right, &buttons->GO_CoolTimeRight, &TransformButtonManager::ChangeTrf_FromRightBtn},
  };
  for (const Slot& slot : slots) {
    const std::string name = std::string("Btn_") + slot.name;
    engine::Button* button = AddButton(scene, name, buttonsObject, kMiddle, {slot.x, 0}, {140, 140}, "");
    button->onClick.AddListener(onButtons(slot.click));
    *slot.button = button;
    *slot.face = button->GetGameObject().GetComponent<engine::Image>();
    GameObject* overlay = Widget(scene, std::string("GO_CoolTime") + slot.name, &button->GetGameObject(), kMiddle,
                                 {0, 0}, {140, 140});
    engine::Image* gauge = AddImage(scene, std::string("Image_CoolTime_") + slot.name, overlay, kMiddle, {0, 0},
                                    {140, 140}, "CoolTime_Gauge");
    gauge->type = engine::ImageType::Filled;
    *slot.gauge = gauge;
    *slot.number = AddText(scene, std::string("Text_CoolTime_") + slot.name, overlay, kMiddle, {0, 0}, {140, 140}, "", 48);
    *slot.overlay = overlay;
    overlay->SetActive(false);
  }
  buttons->GageColorDepth = {Color::FromBytes(90, 200, 90, 160), Color::FromBytes(240, 200, 60, 160),
                             Color::FromBytes(230, 70, 60, 160)};
  buttons->TextColorDepth = {Color::FromBytes(90, 200, 90), Color::FromBytes(240, 200, 60), Color::FromBytes(230, 70, 60)};
  for (const char* form : kFormNames) {
    buttons->Transform_Disable.push_back(std::string("Form_") + form + "_Off");
    buttons->Transform_Enable.push_back(std::string("Form_") + form + "_On");
  }

  // Pause panel over the race HUD, shown by the pause button.
  auto* pauseOpen = AddButton(scene, "PauseButton", inGame, kTop, {-220, -80}, {70, 70}, "Icon_Pause");
  GameObject* pausePanel = FullScreen(scene, "PausePanel", inGame, Color{0, 0, 0, 0.6f});
  const engine::Handle<GameObject> pauseHandle(pausePanel);
  const auto showPause = [pauseHandle](bool shown) {
    if (GameObject* panel = pauseHandle.Get()) panel->SetActive(shown);
  };
  pauseOpen->onClick.AddListener([showPause, onOpen = onUI(&UIManager::OnClickPauseOpen)] {
    showPause(true);
    onOpen();
  });
  const auto resume = [showPause, onContinue = onUI(&UIManager::OnClickPause_Continue)] {
    onContinue();
    showPause(false);
  };
  auto* pauseClosePanel = pausePanel->AddComponent<engine::Button>();
  pauseClosePanel->onClick.AddListener(resume);
  ui->Pause_ClosePanelBtn = pauseClosePanel;
  GameObject* pauseFrame = Widget(scene, "Pause_Frame", pausePanel, kMiddle, {0, 0}, {420, 520});
  pauseFrame->AddComponent<engine::Image>()->sprite = "Popup_Frame";
  auto* pauseClose = AddButton(scene, "Pause_CloseBtn", pauseFrame, kTop, {180, -30}, {60, 60}, "Icon_Close");
  pauseClose->onClick.AddListener(resume);
  ui->Pause_CloseBtn = pauseClose;
  auto* pauseContinue = AddButton(scene, "Pause_ContinueBtn", pauseFrame, kMiddle, {0, 60}, {300, 90}, "Button_Green",
                                  "CONTINUE");
  pauseContinue->onClick.AddListener(resume);
  ui->Pause_ContinueBtn = pauseContinue;
  auto* pauseHome = AddButton(scene, "Pause_HomeBtn", pauseFrame, kMiddle, {0, -50}, {300, 90}, "Button_Blue", "HOME");
  pauseHome->onClick.AddListener([showPause, onHome = onUI(&UIManager::OnClickPause_Home)] {
    onHome();
    showPause(false);
  });
  ui->Pause_HomeBtn = pauseHome;
  auto* pauseVibrate = AddButton(scene, "Pause_VibrateBtn", pauseFrame, kBottom, {-80, 70}, {80, 80}, "");
  auto* pauseSound = AddButton(scene, "Pause_SoundBtn", pauseFrame, kBottom, {80, 70}, {80, 80}, "");
  ui->Pause_VibrateImage = pauseVibrate->GetGameObject().GetComponent<engine::Image>();
  ui->Pause_SoundIcon = pauseSound->GetGameObject().GetComponent<engine::Image>();
  pausePanel->SetActive(false);

  // Result: title, reward, claim, and the roulette offer with its way out.
  ui->Result_TitleText = AddText(scene, "Result_TitleText", result, kTop, {0, -260}, {480, 100}, "VICTORY", 64);
  ui->Result_TitleTextShadow = ui->Result_TitleText->GetGameObject().AddComponent<engine::Shadow>();
  ui->ClearGiftBox = &AddImage(scene, "ClearGiftBox", result, kMiddle, {0, 80}, {220, 220}, "GiftBox")->GetGameObject();
  ui->Result_GoldText = AddText(scene, "Result_GoldText", result, kMiddle, {0, -70}, {400, 60}, "0 GOLD", 40);
  ui->AnimationText = AddText(scene, "AnimationText", result, kMiddle, {0, -130}, {400, 50}, "", 32);
  auto* claim = AddButton(scene, "Result_ClaimButton", result, kBottom, {0, 260}, {320, 100}, "Button_Green", "CLAIM");
  ui->Result_ClaimButton = claim;
  GameObject* rewardPanel = Widget(scene, "Result_RewardPanel", result, kBottom, {0, 130}, {540, 220});
  ui->Result_RewardPanel = rewardPanel;
  auto* roulette = AddButton(scene, "Roulette_RewardBtn", rewardPanel, kMiddle, {0, 40}, {320, 90}, "Button_AD");
  ui->Roulette_RewardBtn = roulette;
  ui->Roulette_RewardImage = roulette->GetGameObject().GetComponent<engine::Image>();
  ui->Roulette_Btn_Text = AddText(scene, "Roulette_Btn_Text", &roulette->GetGameObject(), kMiddle, {0, 0}, {320, 90},
                                  "REWARD x1");
  auto* noThanks = AddButton(scene, "Result_NoThaksBtn", rewardPanel, kMiddle, {0, -60}, {240, 60}, "", "NO THANKS");
  // Leaving the result screen: save, rebuild the stage now current and go back to the title.
  noThanks->onClick.AddListener(onUI(&UIManager::OnGoTitleFromResult));
  ui->Result_NoThaksBtn = noThanks;

  // Top bar, over every screen.
  GameObject* topBar = Widget(scene, "TopBar", canvasObject, kTop, {0, -40}, {540, 80});
  ui->TopGoldIcon = &AddImage(scene, "TopGoldIcon", topBar, kMiddle, {120, 0}, {50, 50}, "Icon_Gold")->GetTransform();
  ui->TopGoldText = AddText(scene, "TopGoldText", topBar, kMiddle, {200, 0}, {120, 50}, "0");
  ui->Top_StageText = AddText(scene, "Top_StageText", topBar, kMiddle, {-150, 0}, {200, 50}, "STAGE 1");
  ui->PlayerCanvasPos = &Widget(scene, "PlayerCanvasPos", canvasObject, kMiddle, {0, -60}, {10, 10})->GetTransform();

  // Settings popup, over the title.
  GameObject* settingPanel = FullScreen(scene, "SettingPanel", canvasObject, Color{0, 0, 0, 0.6f});
  ui->SettingPanel = settingPanel;
  GameObject* settingFrame = Widget(scene, "Setting_PopupFrame", settingPanel, kMiddle, {0, 0}, {420, 460});
  settingFrame->AddComponent<engine::Image>()->sprite = "Popup_Frame";
  ui->Setting_PopupFrame = &settingFrame->GetTransform();
  auto* settingClose = AddButton(scene, "Setting_CloseBtn", settingFrame, kTop, {180, -30}, {60, 60}, "Icon_Close");
  settingClose->onClick.AddListener(onUI(&UIManager::OnClikcSettingClose));
  auto* settingVibrate = AddButton(scene, "Setting_VibrateBtn", settingFrame, kMiddle, {-100, 40}, {90, 90}, "");
  auto* settingSound = AddButton(scene, "Setting_SoundBtn", settingFrame, kMiddle, {0, 40}, {90, 90}, "");
  ui->Setting_VibrateImage = settingVibrate->GetGameObject().GetComponent<engine::Image>();
  ui->Setting_SoundIcon = settingSound->GetGameObject().GetComponent<engine::Image>();
  GameObject* masterObject = Widget(scene, "MasterVolumeToggle", settingFrame, kMiddle, {100, 40}, {90, 90});
  auto* masterImage = masterObject->AddComponent<engine::Image>();
  auto* masterToggle = masterObject->AddComponent<engine::Toggle>();
  masterToggle->targetGraphic = masterImage;
  auto* master = masterObject->AddComponent<MasterVolumeToggleEx>();
  master->VolumeIamge = "Icon_Volume";
  master->MuteIamge = "Icon_Mute";
  master->toggleImage = masterImage;
  settingPanel->SetActive(false);

  // Overlays on top of everything: the busy indicator and the input blocker.
  GameObject* indicator = FullScreen(scene, "IndicatorPanel", canvasObject, Color{0, 0, 0, 0.4f});
  ui->IndicatorPanel = indicator;
  indicator->SetActive(false);
  GameObject* blocker = FullScreen(scene, "BlockPanel", canvasObject, Color{0, 0, 0, 0});
  ui->BlockPanel = blocker;
  blocker->SetActive(false);

  // ---- game flow ----
  auto* game = scene.CreateGameObject("GameManager")->AddComponent<GameManager>();
  game->PlayerScript = player;
  game->AI1_Script = ai1;
  game->AI2_Script = ai2;
  game->EndingFireWorkEffect = fireworks;
  const engine::Handle<GameManager> flow(game);
  const auto vibrateToggle = [flow] {
    if (GameManager* g = flow.Get()) g->VibrateChange();
  };
  pauseVibrate->onClick.AddListener(vibrateToggle);
  settingVibrate->onClick.AddListener(vibrateToggle);
  const engine::Handle<SoundManager> soundHandle(sound);
  const auto soundToggle = [soundHandle] {
    if (SoundManager* s = soundHandle.Get()) s->OnSoundControl();
  };
  pauseSound->onClick.AddListener(soundToggle);
  settingSound->onClick.AddListener(soundToggle);

  // The app-start screen's tap: open the title, move the camera there, click.
  const engine::Handle<CameraManager> cameraHandle(cameraRig);
  engine::Handle<engine::UIStateMachine> screensHandle;
  auto* screens = canvasObject->AddComponent<engine::UIStateMachine>();
  screensHandle = screens;
  startButton->onClick.AddListener([screensHandle, cameraHandle, soundHandle, flow] {
    if (engine::UIStateMachine* s = screensHandle.Get()) s->SetTrigger(UIManager::kTriggerTitleFromAppStart);
    if (CameraManager* c = cameraHandle.Get()) c->TitleCameraSetting(true);
    if (SoundManager* s = soundHandle.Get()) s->OnSFXPlaySound(static_cast<int>(SoundType::UI_CLICK));
    if (GameManager* g = flow.Get()) g->OnCharacterStateChange(false);
  });
  screens->AddState("AppStart", appStart);
  screens->AddState("Title", title, onUI(&UIManager::OnTitleUISetting));
  screens->AddState("InGame", inGame);
  screens->AddState("Result", result);
  screens->AddTransition(UIManager::kTriggerTitleFromAppStart, "AppStart", "Title");
  screens->AddTransition(UIManager::kTriggerInGameFromTitle, "Title", "InGame");
  screens->AddTransition(UIManager::kTriggerResultFromInGame, "InGame", "Result");
  screens->AddTransition(UIManager::kTriggerTitleFromResult, "Result", "Title");
  screens->AddTransition(UIManager::kTriggerTitleFromInGame, "InGame", "Title");
  screens->SetInitialState("AppStart");
  ui->UIStateMachine = screens;

  refs.screens = screens;
  refs.appStartButton = startButton;
  refs.gameStartButton = gameStart;
  refs.boosterButton = booster;
  refs.leftButton = buttons->Btn_Left;
  refs.centerButton = buttons->Btn_Center;
  refs.rightButton = buttons->Btn_Right;
  refs.claimButton = claim;
  refs.continueButton = noThanks;
  refs.pauseButton = pauseOpen;
  refs.pauseHomeButton = pauseHome;
  refs.transformButtons = buttons;
  refs.player = player;
  refs.ai1 = ai1;
  refs.ai2 = ai2;
  return refs;
}

}  // namespace Korvane
