/*
 * Feeds small hand-written model texts to BoxModel::Parse and compares the boxes, the colours
 * after painting, and the message of the BoxModelError thrown for bad input. The parameterised
 * cases share one body, which expects each message to open with the file name and line and to
 * contain the given complaint. The models under the assets directory are then loaded from disk and
 * held to a box count. The last test leaves parsing aside and moves single points through
 * MeshBoxMatrix to pin down where spinning and swinging boxes pivot.
 */
#include "engine/render/BoxModel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/render/MeshMotion.h"

namespace {

using engine::BoxModel;
using engine::BoxModelError;
using engine::Color;
using engine::MeshPaint;
using engine::Vector3;

std::string Model(const std::string& boxes) {
  return "{\n\"kind\": \"Model\",\n\"name\": \"Car\",\n\"boxes\": [\n" + boxes + "\n]\n}\n";
}

TEST(BoxModelTest, ReadsBoxesAndPutsInTheRacersColours) {
  const BoxModel model = BoxModel::Parse(
      Model(R"({"name": "Body", "size": [1, 0.5, 2], "position": [0, -0.1, 0], "color": "paint"},
{"name": "Stripe", "size": [0.3, 0.1, 1], "position": [0, 0.2, 0], "rotation": [0, 90, 0], "color": "trim"},
{"name": "Rotor", "size": [2, 0.1, 0.1], "position": [0, 1, 0], "color": "#2B2B2B", "spin": [0, 720, 0]},
{"name": "Arm", "size": [0.1, 0.4, 0.1], "position": [0.3, 0, 0], "color": "#FFFFFF", "swing": 30, "swingRate": 2, "swingPhase": 0.5})"),
      "Car.json");
  EXPECT_EQ(model.name, "Car");
  ASSERT_EQ(model.boxes.size(), 4u);
  // Parsing keeps the role, not a colour. The real colour is filled in by Painted further down, so
  // one parsed model can serve racers of different colours.
  EXPECT_EQ(model.boxes[0].paint, MeshPaint::Paint);
  EXPECT_EQ(model.boxes[1].rotation, Vector3(0, 90, 0));
  EXPECT_EQ(model.boxes[2].spin, Vector3(0, 720, 0));
  EXPECT_FLOAT_EQ(model.boxes[3].swingPhase, 0.5f);
  const Color orange = Color::FromBytes(0xFF, 0x8A, 0x00);
  // The first argument goes to boxes marked "paint" and the second to those marked "trim". A box
  // with its own hex colour, such as the rotor, keeps it.
  const auto painted = model.Painted(orange, Color::White());
  EXPECT_EQ(painted[0].color, orange);
  EXPECT_EQ(painted[1].color, Color::White());
  EXPECT_EQ(painted[2].color, Color::FromBytes(0x2B, 0x2B, 0x2B));
}

// One rejected text: line is the 1-based line the message must give, and says is a piece of the
// message, not the whole of it. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits or underscores.
struct BadModel {
  const char* name;
  std::string text;
  int line;
  const char* says;
};

class BoxModelBad : public ::testing::TestWithParam<BadModel> {};

TEST_P(BoxModelBad, NamesTheFileTheLineAndTheField) {
  const BadModel& c = GetParam();
  try {
    // The result is dropped because only the throw matters. If Parse returns, FAIL ends the test;
    // an exception of another type is not caught here and GoogleTest reports it as a failure.
    BoxModel::Parse(c.text, "Car.json");
    FAIL() << "accepted";
  } catch (const BoxModelError& e) {
    const std::string message = e.what();
    // rfind with a start of 0 can match only at position 0, so this is a "starts with" check. For
    // the flat box the message must open with "Car.json:6: ".
    EXPECT_EQ(message.rfind("Car.json:" + std::to_string(c.line) + ": ", 0), 0u) << message;
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
  }
}

// A valid box to put before a faulty one, which shows that the index and line in the message
// belong to the second box. Used twice, it makes the duplicate name.
constexpr const char* kGood = R"({"name": "Body", "size": [1, 1, 1], "position": [0, 0, 0], "color": "paint"})";

INSTANTIATE_TEST_SUITE_P(
    Cases, BoxModelBad,
    ::testing::Values(
        BadModel{"NotJson", "{\n\"kind\": \"Model\",\n\"boxes\": [}\n", 3, "parse error"},
        BadModel{"WrongKind", "{\n\"kind\": \"Segment\", \"name\": \"Car\", \"boxes\": []}", 2, "kind: must be \"Model\""},
        BadModel{"NoBoxes", "{\"kind\": \"Model\", \"name\": \"Car\",\n\"boxes\": []}", 2, "boxes: expected a list"},
        BadModel{"FlatBox", Model(std::string(kGood) + ",\n{\"name\": \"Flat\", \"size\": [1, 0, 1], \"position\": [0, 0, 0], \"color\": \"trim\"}"),
                 6, "boxes[1].size: every extent must be above 0"},
        BadModel{"ShortPosition", Model("{\"name\": \"A\", \"size\": [1, 1, 1], \"position\": [0, 0], \"color\": \"paint\"}"), 5,
                 "boxes[0].position: expected three numbers"},
        BadModel{"BadColour", Model("{\"name\": \"A\", \"size\": [1, 1, 1], \"position\": [0, 0, 0], \"color\": \"orange\"}"), 5,
                 "boxes[0].color: \"orange\" is not"},
        BadModel{"SameName", Model(std::string(kGood) + ",\n" + kGood), 6, "\"Body\" is used by another box"},
        BadModel{"UnknownField", Model("{\"name\": \"A\", \"size\": [1, 1, 1], \"position\": [0, 0, 0], \"color\": \"paint\", \"mass\": 1}"), 5,
                 "boxes[0].mass: not a field"},
        BadModel{"WildSwing", Model("{\"name\": \"A\", \"size\": [1, 1, 1], \"position\": [0, 0, 0], \"color\": \"paint\", \"swing\": 200}"), 5,
                 "boxes[0].swing: must be from 0 to 90"}),
    [](const auto& info) { return std::string(info.param.name); });

// The shipped forms: each a model of 6 to 20 boxes, read without a problem.
TEST(BoxModelTest, TheShippedFormsLoad) {
  // Each name is used as the file's stem and as the expected name inside the file, so the two must
  // be spelt alike, capitals included.
  for (const char* form : {"Human", "Car", "Bike", "Offroad", "Snow", "Boat", "Destroyer", "Helicopter", "Flying"}) {
    const BoxModel model = BoxModel::Load(std::filesystem::path(KORVANE_ASSETS_DIR) / "models" / (std::string(form) + ".json"));
    EXPECT_EQ(model.name, form);
    EXPECT_GE(model.boxes.size(), 6u) << form;
    EXPECT_LE(model.boxes.size(), 20u) << form;
  }
}

// The fourth component is 1 so that the matrix's translation applies to the point as well as its
// rotation and scale.
Vector3 Apply(const glm::mat4& m, Vector3 p) { return Vector3(m * glm::vec4(p, 1.0f)); }

TEST(MeshMotionTest, ASpinningBoxTurnsAboutItsCentreAndASwingingOneAboutItsTop) {
  // Spin is in degrees per second. The size of 2 scales the local 0.5 to a tip 1 unit from the
  // centre, which is why the checks below expect a distance of 1 at height 1.
  engine::MeshBox rotor{.size = Vector3(2, 0.1f, 0.1f), .center = Vector3(0, 1, 0), .spin = Vector3(0, 90, 0)};
  const glm::mat4 world(1.0f);
  // After one second a quarter turn: the blade's tip (local +x half way) points along z.
  const Vector3 tip = Apply(engine::MeshBoxMatrix(world, rotor, 1.0f), Vector3(0.5f, 0, 0));
  EXPECT_NEAR(tip.x, 0.0f, 1e-4f);
  // The absolute value leaves the direction of the turn open; only the quarter turn itself is
  // checked.
  EXPECT_NEAR(std::abs(tip.z), 1.0f, 1e-4f);
  EXPECT_NEAR(tip.y, 1.0f, 1e-4f);
  // Whole turns come back to the start, even after a long game.
  const Vector3 later = Apply(engine::MeshBoxMatrix(world, rotor, 40000.0f), Vector3(0.5f, 0, 0));
  // 40000 seconds at 90 degrees each are 3,600,000 degrees, exactly 10,000 turns, so the tip must
  // be back at x = 1. The tolerance is wider than for the short time above.
  EXPECT_NEAR(later.x, 1.0f, 1e-3f);

  // The centre is at -0.3 and the height is 0.5, so the top is at -0.3 + 0.25 = -0.05, the hip
  // height expected below. With a rate of one swing per second and no phase, the leg hangs
  // straight at 0 and reaches its full 30 degrees at 0.25 seconds.
  engine::MeshBox leg{.size = Vector3(0.2f, 0.5f, 0.2f), .center = Vector3(0, -0.3f, 0), .swing = 30, .swingRate = 1};
  for (float t : {0.0f, 0.25f, 0.6f}) {
    const glm::mat4 m = engine::MeshBoxMatrix(world, leg, t);
    // The hip (the top's middle) stays put; the foot moves.
    const Vector3 hip = Apply(m, Vector3(0, 0.5f, 0));
    EXPECT_NEAR(glm::length(hip - Vector3(0, -0.05f, 0)), 0.0f, 1e-4f) << t;
  }
  const Vector3 footAtRest = Apply(engine::MeshBoxMatrix(world, leg, 0.0f), Vector3(0, -0.5f, 0));
  const Vector3 footSwung = Apply(engine::MeshBoxMatrix(world, leg, 0.25f), Vector3(0, -0.5f, 0));
  EXPECT_NEAR(footAtRest.z, 0.0f, 1e-4f);
  // The foot is 0.5 below the hip, so at full swing it is 0.5 * sin(30°) = 0.25 away along z, to
  // either side.
  EXPECT_NEAR(std::abs(footSwung.z), 0.5f * std::sin(glm::radians(30.0f)), 1e-3f);
}

}  // namespace
