/*
 * Checks the camera's lens settings, its view and projection matrices, and the conversions between
 * world and viewport points. Some tests compare with positions worked out by hand; others compare
 * one route with another, such as WorldToViewport against the matrices or against its own inverse,
 * over a shared list of poses. The fixture makes a new engine, camera object and component for
 * each test, so lens changes do not carry over between tests. Within a test they do, and loops
 * that reuse the camera set again what they depend on.
 */
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

using namespace engine;

namespace {

// Compares each component by itself, so a failure shows which axis is off. The tolerance is
// absolute, not relative to the size of the values.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Clip space to normalised device coordinates.
Vector3 Ndc(const glm::mat4& m, const Vector3& p) {
  // The division by w gives perspective its foreshortening. For an orthographic matrix w is 1 and
  // the division changes nothing.
  const glm::vec4 clip = m * glm::vec4(p, 1.0f);
  return Vector3(clip) / clip.w;
}

// The angles are in degrees. The name is only for the trace printed when a check inside a loop
// fails.
struct CameraPose {
  const char* name;
  Vector3 position;
  Vector3 euler;
};

// A camera straight on, one turned about each axis, and one turned about all three.
const std::vector<CameraPose> kPoses = {
    {"at the origin", {0, 0, 0}, {0, 0, 0}},
    {"moved", {3, -2, 7}, {0, 0, 0}},
    {"looking down", {0, 10, -5}, {30, 0, 0}},
    {"turned", {-4, 1, 2}, {0, 120, 0}},
    {"rolled", {1, 1, 1}, {0, 0, 45}},
    {"behind a racer", {7.75f, 2.16f, -7.5f}, {-1.8f, -13.412f, 0}},
};

// The members are initialised in the order they are declared, and each one uses those before it:
// the object needs the engine's scene, and the camera and transform need the object. Reordering
// them would read members that are not set yet.
struct CameraTest : ::testing::Test {
  Engine engine{{.seed = 1}};
  GameObject* object = engine.GetScene().CreateGameObject("camera");
  Camera& camera = *object->AddComponent<Camera>();
  Transform& transform = object->GetTransform();

  void Place(const CameraPose& pose) {
    transform.SetPosition(pose.position);
    transform.SetEulerAngles(pose.euler);
  }
};

TEST_F(CameraTest, StartsWithACommonLens) {
  EXPECT_FLOAT_EQ(camera.FieldOfView(), 60.0f);
  EXPECT_FLOAT_EQ(camera.NearClipPlane(), 0.3f);
  EXPECT_FLOAT_EQ(camera.FarClipPlane(), 1000.0f);
  EXPECT_FALSE(camera.Orthographic());
  EXPECT_FLOAT_EQ(camera.OrthographicSize(), 5.0f);
  // 540 / 960 = 0.5625, a view taller than it is wide.
  EXPECT_FLOAT_EQ(camera.Aspect(), 540.0f / 960.0f);
  EXPECT_EQ(camera.ClearColor(), Color::FromBytes(49, 77, 121));
}

TEST_F(CameraTest, LensSettingsAreKeptInTheirUsableRange) {
  // Pairs of a value set and the value expected back. The field of view is held between 0.01 and
  // 179 degrees and the near plane at 0.01 or more; values inside the range, such as 45 and 50,
  // come back unchanged.
  struct Case {
    float fieldOfView, expectedFieldOfView, nearClip, expectedNearClip;
  };
  const std::vector<Case> cases = {
      {45.0f, 45.0f, 1.0f, 1.0f},
      {0.0f, 0.01f, 0.0f, 0.01f},
      {-30.0f, 0.01f, -2.0f, 0.01f},
      {180.0f, 179.0f, 0.005f, 0.01f},
      {500.0f, 179.0f, 50.0f, 50.0f},
  };
  for (const Case& c : cases) {
    camera.SetFieldOfView(c.fieldOfView);
    camera.SetNearClipPlane(c.nearClip);
    EXPECT_FLOAT_EQ(camera.FieldOfView(), c.expectedFieldOfView) << "field of view " << c.fieldOfView;
    EXPECT_FLOAT_EQ(camera.NearClipPlane(), c.expectedNearClip) << "near clip " << c.nearClip;
  }
}

TEST_F(CameraTest, ViewMatrixPutsTheEyeAtTheOriginLookingDownMinusZ) {
  for (const CameraPose& pose : kPoses) {
    SCOPED_TRACE(pose.name);
    Place(pose);
    const glm::mat4 view = camera.ViewMatrix();
    const Vector3 eye = transform.Position();
    ExpectNear(Vector3(view * glm::vec4(eye, 1)), {0, 0, 0});
    // The world's forward is +z for an unturned camera, while eye space looks down -z, so the view
    // matrix flips the depth axis. Right and up keep their signs, as the next two checks show.
    ExpectNear(Vector3(view * glm::vec4(eye + transform.Forward() * 4.0f, 1)), {0, 0, -4});
    ExpectNear(Vector3(view * glm::vec4(eye + transform.Right() * 2.0f, 1)), {2, 0, 0});
    ExpectNear(Vector3(view * glm::vec4(eye + transform.Up() * 3.0f, 1)), {0, 3, 0});
  }
}

TEST_F(CameraTest, ViewMatrixIgnoresTheObjectsScale) {
  transform.SetPosition({1, 2, 3});
  // The point checked next is 2 units ahead of the camera. If the scale of 4 got into the view
  // matrix, its depth would come out as 0.5 instead of 2.
  transform.SetLocalScale({4, 4, 4});
  ExpectNear(Vector3(camera.ViewMatrix() * glm::vec4(1, 2, 5, 1)), {0, 0, -2});
}

TEST_F(CameraTest, PerspectiveProjectionMapsTheFrustumOntoTheClipCube) {
  // The angle is the vertical one: at 90 degrees the half height equals the depth, and the aspect
  // of 2 makes the half width twice that.
  camera.SetFieldOfView(90.0f);
  camera.SetNearClipPlane(1.0f);
  camera.SetFarClipPlane(100.0f);
  const float aspect = 2.0f;
  const glm::mat4 projection = camera.ProjectionMatrix(aspect);
  // Eye space looks down -z; at 90 degrees the frustum is as high as it is deep.
  ExpectNear(Ndc(projection, {0, 0, -1}), {0, 0, -1});
  // The near plane maps to -1 and the far plane to +1, OpenGL's depth range.
  ExpectNear(Ndc(projection, {0, 0, -100}), {0, 0, 1});
  // At depth 10 the half height is 10 and the half width 20, so this point and the next lie on the
  // edge of the view. Perspective depth is not linear, so the expected z is taken from the same
  // matrix at the same depth.
  ExpectNear(Ndc(projection, {0, 10, -10}), {0, 1, Ndc(projection, {0, 0, -10}).z});
  ExpectNear(Ndc(projection, {-20, -10, -10}), {-1, -1, Ndc(projection, {0, 0, -10}).z});
}

TEST_F(CameraTest, OrthographicProjectionIsTheSameSizeAtEveryDepth) {
  camera.SetOrthographic(true);
  camera.SetOrthographicSize(3.0f);
  camera.SetNearClipPlane(1.0f);
  camera.SetFarClipPlane(11.0f);
  // The orthographic size is half the view's height: 3 up and down, and 3 * 0.5 = 1.5 to each
  // side.
  const glm::mat4 projection = camera.ProjectionMatrix(0.5f);
  ExpectNear(Ndc(projection, {1.5f, 3, -1}), {1, 1, -1});
  ExpectNear(Ndc(projection, {-1.5f, -3, -11}), {-1, -1, 1});
  // Depth 6 is half way between the planes at 1 and 11 and maps to 0, because orthographic depth
  // is linear.
  ExpectNear(Ndc(projection, {0.75f, 1.5f, -6}), {0.5f, 0.5f, 0});
}

TEST_F(CameraTest, DegenerateLensesStillGiveFiniteMatrices) {
  // Lenses that would break the usual projection formulas, which divide by far minus near and by
  // the aspect. The second case makes the first of these zero, the third the other.
  struct Case {
    const char* name;
    bool orthographic;
    float nearClip, farClip, aspect;
  };
  const std::vector<Case> cases = {
      {"far before near", false, 10.0f, 5.0f, 1.0f},
      {"far on near", true, 2.0f, 2.0f, 1.0f},
      {"zero aspect", false, 0.3f, 100.0f, 0.0f},
      {"negative aspect", true, 0.3f, 100.0f, -1.0f},
      {"aspect not a number", false, 0.3f, 100.0f, std::nanf("")},
  };
  for (const Case& c : cases) {
    camera.SetOrthographic(c.orthographic);
    camera.SetNearClipPlane(c.nearClip);
    camera.SetFarClipPlane(c.farClip);
    const glm::mat4 m = camera.ProjectionMatrix(c.aspect);
    // glm stores matrices by column, so the first index is the column. All sixteen entries are
    // checked, since one infinity or NaN would spoil the points multiplied by the matrix.
    for (int col = 0; col < 4; ++col)
      for (int row = 0; row < 4; ++row) EXPECT_TRUE(std::isfinite(m[col][row])) << c.name;
  }
  // A bad aspect counts as square.
  camera.SetOrthographic(false);
  camera.SetNearClipPlane(0.3f);
  camera.SetFarClipPlane(100.0f);
  // The comparison is exact: a bad aspect must give the very matrix that an aspect of 1 gives, not
  // one close to it.
  EXPECT_EQ(camera.ProjectionMatrix(-3.0f), camera.ProjectionMatrix(1.0f));
}

TEST_F(CameraTest, WorldToViewportReadsTheViewFromTheBottomLeft) {
  camera.SetFieldOfView(90.0f);
  camera.SetAspect(2.0f);
  transform.SetPosition({0, 1, 0});
  // At 5 units the 90-degree view is 10 high and 20 wide.
  ExpectNear(camera.WorldToViewport({0, 1, 5}), {0.5f, 0.5f, 5});
  // The eye is at height 1 and the half height at depth 5 is 5, so y = 6 is the top edge; x = 10
  // is the right edge. The third result is the distance ahead in world units.
  ExpectNear(camera.WorldToViewport({10, 6, 5}), {1, 1, 5});
  ExpectNear(camera.WorldToViewport({-10, -4, 5}), {0, 0, 5});
  ExpectNear(camera.WorldToViewport({5, 1, 5}), {0.75f, 0.5f, 5});
  // Behind the camera: negative depth, mirrored across the centre.
  ExpectNear(camera.WorldToViewport({5, 1, -5}), {0.25f, 0.5f, -5});
  // In the eye's plane: far off the view, but no infinity or NaN.
  const Vector3 side = camera.WorldToViewport({1, 1, 0});
  // A point in the eye's plane has depth 0, so a plain perspective division would divide by zero.
  // The point lies to the right, and the result must still fall off the right side.
  EXPECT_TRUE(std::isfinite(side.x));
  EXPECT_GT(side.x, 1.0f);
  EXPECT_FLOAT_EQ(side.z, 0.0f);
}

TEST_F(CameraTest, WorldToViewportAgreesWithTheMatrices) {
  // The smallest depth is 3, well beyond the default near plane of 0.3.
  const std::vector<Vector3> points = {{0, 0, 10}, {2, -1, 6}, {-3, 4, 20}, {8, 3, 40}, {1, 1, 3}};
  for (bool orthographic : {false, true}) {
    camera.SetOrthographic(orthographic);
    for (const CameraPose& pose : kPoses) {
      SCOPED_TRACE(pose.name);
      Place(pose);
      // The view is applied first and the projection second, so the projection stands on the left.
      const glm::mat4 viewProjection = camera.ProjectionMatrix(camera.Aspect()) * camera.ViewMatrix();
      for (const Vector3& offset : points) {
        // The offset is given in the camera's frame, so every point is in front of it.
        const Vector3 world = transform.TransformPoint(offset);
        const Vector3 ndc = Ndc(viewProjection, world);
        const Vector3 viewport = camera.WorldToViewport(world);
        // Normalised coordinates run from -1 to 1 and the viewport from 0 to 1, hence the half and
        // the offset.
        EXPECT_NEAR(viewport.x, ndc.x * 0.5f + 0.5f, 1e-4f) << "orthographic " << orthographic;
        EXPECT_NEAR(viewport.y, ndc.y * 0.5f + 0.5f, 1e-4f) << "orthographic " << orthographic;
        // Depth is compared with the offset's own z, not with the normalised depth: the viewport's
        // third value is a distance along the camera's forward axis.
        EXPECT_NEAR(viewport.z, offset.z, 1e-4f) << "orthographic " << orthographic;
      }
    }
  }
}

TEST_F(CameraTest, ViewportToWorldIsTheInverseOfWorldToViewport) {
  // The last point lies outside the view, so the conversions must not clamp to the 0 to 1 range.
  const std::vector<Vector3> viewports = {{0.5f, 0.5f, 1}, {0, 0, 10}, {1, 1, 10}, {0.2f, 0.9f, 35}, {1.5f, -0.5f, 4}};
  for (bool orthographic : {false, true}) {
    camera.SetOrthographic(orthographic);
    for (const CameraPose& pose : kPoses) {
      SCOPED_TRACE(pose.name);
      Place(pose);
      for (const Vector3& v : viewports) {
        const Vector3 world = camera.ViewportToWorld(v);
        // The tolerance is wider here because the rounding of both conversions adds up.
        ExpectNear(camera.WorldToViewport(world), v, 1e-3f);
      }
    }
  }
}

TEST_F(CameraTest, ViewportToWorldFindsTheCornersOfTheView) {
  camera.SetFieldOfView(90.0f);
  camera.SetAspect(0.5f);
  transform.SetPosition({0, 0, -2});
  transform.SetEulerAngles({0, 90, 0});  // looking along +x, with -z on the right
  ExpectNear(camera.ViewportToWorld({0.5f, 0.5f, 4}), {4, 0, -2});
  // At depth 4 the half height is 4 and the half width 4 * 0.5 = 2. Right is -z, so the top right
  // corner is at y = 4 and z = -2 - 2 = -4.
  ExpectNear(camera.ViewportToWorld({1, 1, 4}), {4, 4, -4});
  camera.SetOrthographic(true);
  camera.SetOrthographicSize(2.0f);
  // The half height is now 2 at any depth and the half width 1. The left side is +z, so the bottom
  // left corner is at y = -2 and z = -2 + 1 = -1.
  ExpectNear(camera.ViewportToWorld({0, 0, 4}), {4, -2, -1});
}

TEST_F(CameraTest, CopiesKeepTheLens) {
  // The values set here all differ from the defaults, so a copy that merely started with a new
  // lens would fail the checks.
  camera.SetFieldOfView(35.0f);
  camera.SetOrthographic(true);
  camera.SetClearColor(Color::Red());
  GameObject* copy = engine.GetScene().Instantiate(*object);
  Camera* copied = copy->GetComponent<Camera>();
  ASSERT_NE(copied, nullptr);
  // The copy must have a camera of its own; a shared component would pass the lens checks too.
  EXPECT_NE(copied, &camera);
  EXPECT_FLOAT_EQ(copied->FieldOfView(), 35.0f);
  EXPECT_TRUE(copied->Orthographic());
  EXPECT_EQ(copied->ClearColor(), Color::Red());
}

}  // namespace
