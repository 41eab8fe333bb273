#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/render/BoxLook.h"
#include "engine/render/PoseTrack.h"

namespace engine {

class Camera;
class Engine;
class GameObject;
class ParticleSystem;
class Transform;

// One box to draw: the unit cube under model, in color (what the GPU gets per instance).
struct BoxInstance {
  glm::mat4 model{1.0f};
  Color color;
};

// A soft dark ellipse on the ground: centre, and its two half axes along the ground.
struct ShadowInstance {
  glm::vec3 center{0.0f};
  float opacity = 0.0f;
  glm::vec3 halfWidth{0.0f};
  float unused0 = 0.0f;
  glm::vec3 halfLength{0.0f};
  float unused1 = 0.0f;
};

struct InstanceRange {
  std::uint32_t first = 0;
  std::uint32_t count = 0;
};

// What a perspective or orthographic view can see, for leaving out what it cannot: the six
// planes of its frustum (pointing in), and a ball round the eye beyond which fog hides all.
struct ViewVolume {
  std::array<glm::vec4, 6> planes{};
  Vector3 eye{0.0f};
  float reach = 0.0f;

  static ViewVolume Of(const glm::mat4& viewProjection, const Vector3& eye, float reach);
  bool SeesBox(const Vector3& min, const Vector3& max) const;
  bool SeesBall(const Vector3& center, float radius) const;
};

// The 3D part of a frame, worked out from the scene without a GPU, so that it can be tested
// headless; the GL renderer only uploads and draws it.
//
// Looks that do not move (the laid track) are kept in one list, sorted by surface and along z
// and cut into chunks with bounds: it is rebuilt only when a look appears, disappears, is
// switched on or off or moves, and StaticVersion() then changes, so the renderer uploads it
// once per stage. A look that moves, or hangs under a body, is drawn from the moving list,
// made again every frame, with the models, the particles and the shadows. Bodies and the camera
// are drawn between their fixed-step poses (PoseTrack). Once the lists have grown to a race's
// size, a frame allocates nothing.
class WorldDrawList {
 public:
  static constexpr std::uint32_t kChunk = 16;
  // Fog from kFogStart to at most kFogEnd in front of the eye (the camera's far plane if nearer).
  static constexpr float kFogStart = 60.0f;
  static constexpr float kFogEnd = 260.0f;

  WorldDrawList();

  // Brings the lists up to the scene and its first active camera, seen at width over height
  // aspect. False, with the lists emptied, when there is no camera.
  bool Update(Engine& engine, float aspect);

  // The view to draw from (the camera between its fixed-step poses).
  const glm::mat4& ViewProjection() const { return viewProjection_; }
  const Vector3& Eye() const { return eye_; }
  float FogEnd() const { return fogEnd_; }
  const Camera* ViewCamera() const { return camera_; }

  const std::vector<BoxInstance>& StaticBoxes() const { return static_; }
  std::uint64_t StaticVersion() const { return staticVersion_; }
  // The ranges of StaticBoxes() in view, of one surface, nearest first along z.
  const std::vector<InstanceRange>& VisibleStatic(BoxSurface surface) const {
    return visible_[static_cast<std::size_t>(surface)];
  }
  const std::vector<BoxInstance>& MovingBoxes() const { return moving_; }
  const std::vector<ShadowInstance>& Shadows() const { return shadows_; }

  struct Stats {
    std::size_t staticDrawn = 0;
    std::size_t staticRebuilds = 0;
    std::size_t slotRebuilds = 0;
  };
  const Stats& GetStats() const { return stats_; }

  // Where a ray straight down from `from` meets the top of a static box within `reach`:
  // the point and the surface's normal. False when it meets none.
  bool GroundBelow(const Vector3& from, float reach, Vector3& point, Vector3& normal) const;

 private:
  struct Mover {
    Transform* transform = nullptr;
    PoseTrack track;
    glm::mat4 correction{1.0f};
    bool used = false;
  };
  struct BoxSlot {
    BoxLook* look = nullptr;
    GameObject* object = nullptr;
    int mover = -1;
    glm::mat4 model{1.0f};
    bool inStatic = false;
    bool moving = false;
  };
  struct MeshSlot {
    BoxMesh* mesh = nullptr;
    GameObject* object = nullptr;
    int mover = -1;
  };
  struct ParticleSlot {
    ParticleSystem* system = nullptr;
    int mover = -1;
  };
  struct Bounds {
    Vector3 min{0.0f};
    Vector3 max{0.0f};
  };

  void RebuildSlots(Engine& engine);
  int MoverOf(Transform& transform);
  void SampleMovers(long long fixedSteps, float alpha);
  void UpdateBoxes(const ViewVolume& view);
  void RebuildStatic();
  void CullStatic(const ViewVolume& view);
  void AddMeshes(const ViewVolume& view, float seconds);
  void AddParticles(const ViewVolume& view);
  void AddShadow(const glm::mat4& world, const BoxMesh& mesh);
  const glm::mat4& CorrectionOf(int mover) const;

  std::uint64_t looksVersion_ = ~std::uint64_t{0};
  const Engine* engine_ = nullptr;
  std::vector<BoxSlot> boxSlots_;
  std::vector<BoxSlot> previousBoxSlots_;
  std::vector<MeshSlot> meshSlots_;
  std::vector<ParticleSlot> particleSlots_;
  std::vector<Mover> movers_;
  bool staticDirty_ = true;

  std::vector<std::uint32_t> order_;
  std::vector<BoxInstance> static_;
  std::vector<Bounds> staticBounds_;
  std::vector<glm::mat4> staticInverse_;
  std::vector<Bounds> chunkBounds_;
  // Per surface: the first static index and chunk of that surface, and how many.
  std::array<InstanceRange, kBoxSurfaceCount> surfaceBoxes_{};
  std::array<InstanceRange, kBoxSurfaceCount> surfaceChunks_{};
  std::array<std::vector<InstanceRange>, kBoxSurfaceCount> visible_;
  std::uint64_t staticVersion_ = 0;

  std::vector<BoxInstance> moving_;
  std::vector<ShadowInstance> shadows_;

  const Camera* camera_ = nullptr;
  PoseTrack cameraTrack_;
  glm::mat4 viewProjection_{1.0f};
  Vector3 eye_{0.0f};
  float fogEnd_ = kFogEnd;
  Stats stats_;
};

}  // namespace engine
