/*
 * Checks which game action a key or pad button stands for, then plays the game with no window to
 * see those actions take effect. The fixture builds a session, runs frames by hand and feeds it
 * the events a window would send. Start has to come first in a test, because the helpers use the
 * session it creates. State is read back through the screen name, the pause panel, the key hints
 * and the mixer.
 */
#include "Controls.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "GameSession.h"
#include "Replay.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SilentBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Haptics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/UIManager.h"

using namespace Korvane;

namespace {

using engine::Key;
using engine::PadButton;

// Up and Other are in the table to show that a key without an action gives nullopt instead of
// falling back to some default.
TEST(ControlsMapping, KeysAndPadButtonsStandForTheGamesActions) {
  struct KeyCase {
    Key key;
    std::optional<GameAction> action;
  };
  const KeyCase keys[] = {
      {Key::Digit1, GameAction::TransformLeft},
      {Key::Left, GameAction::TransformLeft},
      {Key::Digit2, GameAction::TransformCenter},
      {Key::Down, GameAction::TransformCenter},
      {Key::Digit3, GameAction::TransformRight},
      {Key::Right, GameAction::TransformRight},
      {Key::Space, GameAction::Booster},
      {Key::Escape, GameAction::Pause},
      {Key::P, GameAction::Pause},
      {Key::Back, GameAction::Pause},
      {Key::Enter, GameAction::Confirm},
      {Key::M, GameAction::Mute},
      {Key::Up, std::nullopt},
      {Key::Other, std::nullopt},
  };
  // The key's name is streamed so that a failing row of the table identifies itself.
  for (const KeyCase& c : keys) EXPECT_EQ(ActionOfKey(c.key), c.action) << engine::KeyName(c.key);
  // A is the centre form in a race and the main button elsewhere.
  EXPECT_EQ(ActionOfPadButton(PadButton::A, true), GameAction::TransformCenter);
  EXPECT_EQ(ActionOfPadButton(PadButton::A, false), GameAction::Confirm);
  // Apart from A, each button is asked with only one value of the race flag, so these lines do not
  // pin its meaning for the other value.
  EXPECT_EQ(ActionOfPadButton(PadButton::X, true), GameAction::TransformLeft);
  EXPECT_EQ(ActionOfPadButton(PadButton::B, true), GameAction::TransformRight);
  EXPECT_EQ(ActionOfPadButton(PadButton::Y, true), GameAction::Booster);
  EXPECT_EQ(ActionOfPadButton(PadButton::Start, false), GameAction::Pause);
  EXPECT_EQ(ActionOfPadButton(PadButton::DpadUp, true), std::nullopt);
}

// The whole game without a window, driven through the session as a window drives it.
struct SessionTest : ::testing::Test {
  // The process id in the name keeps test programs running side by side from sharing one
  // preferences file.
  std::filesystem::path prefs =
      std::filesystem::temp_directory_path() / ("korvane-controls-test-" + std::to_string(::getpid()) + ".json");
  // Optional, so that Start can replace the session within one test and the destructor can end it
  // early.
  std::optional<GameSession> session;

  // May be called again in the same test: emplace destroys the old session before it constructs
  // the new one.
  void Start(bool pauseOnFocusLoss = true) {
    std::filesystem::remove(prefs);
    session.emplace(SessionOptions{
        .assetsDir = KORVANE_ASSETS_DIR, .prefsPath = prefs, .seed = 1, .pauseOnFocusLoss = pauseOnFocusLoss});
    // The silent and recording backends go in before Build, so the game is already on them when
    // its scene is made and the frames run.
    session->Engine().Get<engine::AudioMixer>().UseBackend(std::make_unique<engine::SilentBackend>());
    session->Engine().Get<engine::Haptics>().UseBackend(std::make_unique<engine::RecordingHaptics>());
    session->Build({540.0f, 960.0f});
    Frames(30);
  }
  ~SessionTest() override {
    // Members live on until the destructor body has finished. Without this reset the session would
    // still be open while its preferences file is deleted.
    session.reset();
    std::filesystem::remove(prefs);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) session->Step();
  }
  // Sends a key-down and no release. The tests press Escape twice in a row this way and expect the
  // second press to act as well.
  void Press(Key key) {
    engine::InputEvent e;
    e.type = engine::InputEvent::Type::KeyDown;
    e.key = key;
    session->Apply(e);
  }
  void Life(engine::InputEvent::Type type) {
    engine::InputEvent e;
    e.type = type;
    session->Apply(e);
  }
  // Asks ActiveInHierarchy, so a resume button that is itself active under a hidden parent counts
  // as not shown. A missing button also counts as not shown.
  bool PausePanelShown() const {
    const engine::Button* resume = UIManager::Instance()->Pause_ContinueBtn.Get();
    return resume && resume->GetGameObject().ActiveInHierarchy();
  }
  // The start button's key hint.
  engine::GameObject* StartHint() {
    // The hint is found by its position in the list, so a hint added ahead of index 5 shifts it.
    // The test that uses it checks the object's name to catch that.
    const std::vector<engine::Text*> hints = session->GetControls().KeyHints();
    return hints.size() > 5 && hints[5] ? &hints[5]->GetGameObject() : nullptr;
  }
};

TEST_F(SessionTest, EnterTakesThePlayerFromTheAppStartScreenIntoARaceAndEscPausesIt) {
  Start();
  EXPECT_EQ(session->Screen(), "AppStart");
  Press(Key::Enter);
  Frames(90);
  EXPECT_EQ(session->Screen(), "Title");
  Press(Key::Enter);
  Frames(180);
  // An assert, because the pause checks below mean nothing unless the race was reached.
  ASSERT_EQ(session->Screen(), "InGame");
  EXPECT_FALSE(PausePanelShown());
  Press(Key::Escape);
  Frames(2);
  EXPECT_TRUE(PausePanelShown());
  Press(Key::Escape);
  Frames(2);
  EXPECT_FALSE(PausePanelShown());
  Press(Key::P);
  Frames(2);
  EXPECT_TRUE(PausePanelShown());
  // Confirm closes the pause panel as well, so the panel can be left by Enter and not just by the
  // key that opened it.
  Press(Key::Enter);
  Frames(2);
  EXPECT_FALSE(PausePanelShown());
}

TEST_F(SessionTest, KeyHintsShowWhileTheKeyboardWasLastUsedAndMuteTogglesTheMasterChannel) {
  Start();
  engine::GameObject* hint = StartHint();
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->Name(), "GameStartButton KeyHint");
  // No key has been pressed yet, so the hints start out hidden.
  EXPECT_FALSE(hint->ActiveSelf());
  // One press does two things here: it mutes the master channel, and as the first use of the
  // keyboard it brings the hints up.
  Press(Key::M);
  EXPECT_TRUE(session->Engine().Get<engine::AudioMixer>().GetMaster().IsMuted());
  EXPECT_TRUE(hint->ActiveSelf());
  EXPECT_EQ(hint->GetComponent<engine::Text>()->text, "Enter");
  engine::InputEvent touch;
  touch.type = engine::InputEvent::Type::PointerDown;
  touch.pixel = {10.0f, 10.0f};
  session->Apply(touch);
  // The release follows the press so that no pointer is left held down for the rest of the test.
  touch.type = engine::InputEvent::Type::PointerUp;
  session->Apply(touch);
  EXPECT_FALSE(hint->ActiveSelf());
  Press(Key::M);
  EXPECT_FALSE(session->Engine().Get<engine::AudioMixer>().GetMaster().IsMuted());
}

TEST_F(SessionTest, GoingToTheBackgroundOrLosingTheFocusPausesTheGameOnce) {
  using T = engine::InputEvent::Type;
  struct Case {
    bool pauseOnFocusLoss;
    std::vector<T> events;
    bool paused;
  };
  // Each row gives the events in order and the pause state expected after the last one. The final
  // row shows that gaining the focus does not lift a pause that came from going to the background;
  // that takes Foreground.
  const Case cases[] = {
      {true, {T::Background}, true},
      {true, {T::Background, T::Foreground}, false},
      {true, {T::FocusLost}, true},
      {true, {T::FocusLost, T::FocusGained}, false},
      {false, {T::FocusLost}, false},
      // A minimised window loses the focus too; coming back resumes once.
      {true, {T::FocusLost, T::Background, T::Foreground, T::FocusGained}, false},
      {true, {T::Background, T::FocusGained}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.events.size()) + " events, pause on focus loss " +
                 (c.pauseOnFocusLoss ? "on" : "off"));
    Start(c.pauseOnFocusLoss);
    // No frame runs between the events or before the check, so Paused has to be right as soon as
    // Apply returns.
    for (T type : c.events) Life(type);
    EXPECT_EQ(session->Paused(), c.paused);
  }
}

}  // namespace
