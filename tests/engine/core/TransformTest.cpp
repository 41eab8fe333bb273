/*
 * Checks the transform hierarchy: how local poses combine into world poses, how reparenting treats
 * them, and how Euler angles and look-at map to directions. Each test builds its objects through
 * the fixture's engine, changes local or world values, and compares the results with hand-worked
 * vectors, component by component within 1e-4.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"

using namespace engine;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

struct TransformTest : ::testing::Test {
  Engine engine;
  Transform& Make(const char* name) { return engine.GetScene().CreateGameObject(name)->GetTransform(); }
};

TEST_F(TransformTest, ChildFollowsParentPoseAndScale) {
  Transform& parent = Make("parent");
  Transform& child = Make("child");
  child.SetParent(&parent);
  child.SetLocalPosition({0, 0, 1});
  parent.SetPosition({10, 0, 0});
  parent.SetEulerAngles({0, 90, 0});
  parent.SetLocalScale(Vector3(2.0f));
  // Scale, then rotation, then translation: (0, 0, 1) doubles to (0, 0, 2), yaw 90 turns it to (2,
  // 0, 0), and the parent's position makes it (12, 0, 0).
  ExpectNear(child.Position(), {12, 0, 0});
  ExpectNear(child.Forward(), {1, 0, 0});
  ExpectNear(child.LossyScale(), {2, 2, 2});
}

// World poses are kept between reads; every change above a transform must still reach it,
// however often it and the transforms between were read in between.
TEST_F(TransformTest, WorldPosesFollowEveryChangeAboveBetweenReads) {
  Transform& grand = Make("grand");
  Transform& parent = Make("parent");
  Transform& child = Make("child");
  parent.SetParent(&grand, false);
  child.SetParent(&parent, false);
  child.SetLocalPosition({0, 0, 1});
  ExpectNear(child.Position(), {0, 0, 1});
  grand.SetLocalPosition({5, 0, 0});
  ExpectNear(child.Position(), {5, 0, 1});
  ExpectNear(parent.Position(), {5, 0, 0});
  parent.SetLocalPosition({0, 2, 0});  // grand is known, parent and child forgotten again
  ExpectNear(child.TransformPoint({0, 0, 1}), {5, 2, 2});
  grand.SetLocalEulerAngles({0, 90, 0});
  ExpectNear(child.Forward(), {1, 0, 0});
  // Relative to grand the child sits at (0, 2, 1); yaw 90 turns that to (1, 2, 0), and adding (5,
  // 0, 0) gives (6, 2, 0). With scale 3 the offset becomes (3, 6, 0), hence (8, 6, 0) further
  // down.
  ExpectNear(child.Position(), {6, 2, 0});
  grand.SetLocalScale(Vector3(3.0f));
  ExpectNear(child.LossyScale(), {3, 3, 3});
  ExpectNear(child.InverseTransformPoint(child.Position()), {0, 0, 0});
  ExpectNear(child.Position(), {8, 6, 0});
  Transform& other = Make("other");
  other.SetPosition({0, 10, 0});
  // With false the local pose stays, so parent keeps (0, 2, 0) and lands at (0, 12, 0). The child
  // loses grand's rotation and scale as well as its position.
  parent.SetParent(&other, false);
  ExpectNear(child.Position(), {0, 12, 1});
  ExpectNear(child.InverseTransformPoint({0, 12, 2}), {0, 0, 1});
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseUnlessAskedNotTo) {
  Transform& parent = Make("parent");
  parent.SetPosition({5, 5, 5});
  Transform& a = Make("a");
  a.SetPosition({1, 2, 3});
  a.SetParent(&parent);
  ExpectNear(a.Position(), {1, 2, 3});
  // The world position is kept by rewriting the local one: (1, 2, 3) - (5, 5, 5) = (-4, -3, -2).
  ExpectNear(a.LocalPosition(), {-4, -3, -2});
  Transform& b = Make("b");
  b.SetLocalPosition({1, 0, 0});
  b.SetParent(&parent, false);
  ExpectNear(b.Position(), {6, 5, 5});
  // a is already a child of parent, so this would close a loop in the hierarchy.
  EXPECT_THROW(parent.SetParent(&a), std::invalid_argument);
}

TEST_F(TransformTest, EulerAnglesRoundTripInTheEngineOrder) {
  // Angles read back in the 0 to 360 range, so 350 must not return as -10.
  const Vector3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 45, 0}, {0, 0, 60}, {10, 20, 30}, {350, 270, 5}};
  for (const Vector3& e : cases) {
    Transform& t = Make("t");
    t.SetLocalEulerAngles(e);
    ExpectNear(t.LocalEulerAngles(), e);
  }
  // Yaw 90 turns forward (+z) into +x.
  Transform& t = Make("yaw");
  t.SetEulerAngles({0, 90, 0});
  ExpectNear(t.Forward(), {1, 0, 0});
}

TEST_F(TransformTest, LookAtPointsForwardAtTheTarget) {
  Transform& t = Make("cam");
  t.SetPosition({0, 10, -10});
  t.LookAt({0, 0, 0});
  const Vector3 f = t.Forward();
  ExpectNear(f, glm::normalize(Vector3(0, -10, 10)));
}

}  // namespace
