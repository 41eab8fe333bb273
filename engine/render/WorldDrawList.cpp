/*
 * Builds each frame's lists of boxes and shadows from the registered looks. Update drives it all:
 * when the registry's version changes it matches slots to looks, then it samples bodies and
 * camera, sorts boxes into static or moving, rebuilds the static list if marked dirty, culls it by
 * chunks, and appends models and particles. The order matters, since later steps read the
 * corrections, the view volume and the static boxes that earlier ones leave in members. Slots
 * refer to bodies by index into movers_, with -1 for none.
 */
#include "engine/render/WorldDrawList.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshMotion.h"
#include "engine/render/SceneLooks.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

const glm::mat4 kIdentity(1.0f);

// The world-axis box around the unit cube under model.
void BoundsOf(const glm::mat4& model, Vector3& min, Vector3& max) {
  const Vector3 center(model[3]);
  // Each axis adds its absolute reach, halved because the cube spans -0.5 to 0.5. A cube of side 2
  // turned 45 degrees about y reaches 0.71 + 0.71 = 1.41 along x.
  const Vector3 half =
      (glm::abs(Vector3(model[0])) + glm::abs(Vector3(model[1])) + glm::abs(Vector3(model[2]))) * 0.5f;
  min = center - half;
  max = center + half;
}

float LargestScale(const glm::mat4& m) {
  return std::max({glm::length(Vector3(m[0])), glm::length(Vector3(m[1])), glm::length(Vector3(m[2]))});
}

bool UnderCanvas(const Transform& transform) {
  for (const Transform* t = &transform; t; t = t->GetParent())
    if (t->GetGameObject().GetComponent<Canvas>()) return true;
  return false;
}

}  // namespace

ViewVolume ViewVolume::Of(const glm::mat4& m, const Vector3& eye, float reach) {
  ViewVolume v;
  // glm indexes by column first, so each row is gathered across the four columns. Clip space keeps
  // -w <= x <= w, which makes row3 + row0 and row3 - row0 the left and right planes, and likewise
  // for y and z.
  const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
  const glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
  const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
  v.planes = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
  v.eye = eye;
  v.reach = reach;
  return v;
}

// May say yes to a box that lies outside near an edge of the frustum, as each plane is tested
// alone; that costs a needless draw, not a missing box.
bool ViewVolume::SeesBox(const Vector3& min, const Vector3& max) const {
  for (const glm::vec4& p : planes) {
    // The corner furthest along the plane's normal.
    const Vector3 far(p.x >= 0 ? max.x : min.x, p.y >= 0 ? max.y : min.y, p.z >= 0 ? max.z : min.z);
    // Just the sign counts here, so the planes need not be normalised.
    if (p.x * far.x + p.y * far.y + p.z * far.z + p.w < 0.0f) return false;
  }
  // With the eye inside the box the clamp gives the eye itself, at distance 0.
  const Vector3 nearest = glm::clamp(eye, min, max);
  return glm::length(nearest - eye) <= reach;
}

bool ViewVolume::SeesBall(const Vector3& center, float radius) const {
  for (const glm::vec4& p : planes) {
    // The planes are not of unit length, so the radius is scaled to the plane's own units.
    const float length = glm::length(Vector3(p));
    if (p.x * center.x + p.y * center.y + p.z * center.z + p.w < -radius * length) return false;
  }
  return glm::length(center - eye) - radius <= reach;
}

WorldDrawList::WorldDrawList() {
  // A stage's worth, so that a race's first frames do not grow them.
  boxSlots_.reserve(4096);
  previousBoxSlots_.reserve(4096);
  order_.reserve(4096);
  static_.reserve(4096);
  staticBounds_.reserve(4096);
  staticInverse_.reserve(4096);
  // Each surface can end in a part-filled chunk, hence one more per surface.
  chunkBounds_.reserve(4096 / kChunk + kBoxSurfaceCount);
  for (auto& v : visible_) v.reserve(64);
  meshSlots_.reserve(64);
  particleSlots_.reserve(128);
  movers_.reserve(512);
  moving_.reserve(8192);
  shadows_.reserve(16);
}

bool WorldDrawList::Update(Engine& engine, float aspect) {
  SceneLooks& looks = engine.Get<SceneLooks>();
  if (&engine != engine_ || looks.Version() != looksVersion_) {
    if (&engine != engine_) {
      // Another engine: nothing known of the last one holds.
      boxSlots_.clear();
      movers_.clear();
      camera_ = nullptr;
    }
    engine_ = &engine;
    looksVersion_ = looks.Version();
    RebuildSlots(engine);
  }
  moving_.clear();
  shadows_.clear();
  for (auto& v : visible_) v.clear();
  stats_.staticDrawn = 0;

  const Camera* camera = nullptr;
  for (const Camera* c : looks.Cameras())
    if (c->GetGameObject().ActiveInHierarchy()) {
      camera = c;
      break;
    }
  // Without this the view would be blended from the old camera's pose to the new one's.
  if (camera != camera_) cameraTrack_.Reset();
  camera_ = camera;
  if (!camera) return false;

  const Clock& clock = engine.GetClock();
  const float alpha = clock.FixedStepAlpha();
  // Must come before the lists are filled: they read the corrections worked out here.
  SampleMovers(clock.fixedStepCount, alpha);
  const Transform& eye = camera->GetTransform();
  cameraTrack_.Sample({eye.Position(), eye.Rotation()}, clock.fixedStepCount);
  const Pose view = cameraTrack_.At(alpha);
  eye_ = view.position;
  viewProjection_ = camera->ProjectionMatrix(aspect) * Camera::ViewMatrix(view.position, view.rotation);
  // Keeps the end of the fog past its start: a far plane at 50 gives 61, not 50.
  fogEnd_ = std::max(kFogStart + 1.0f, std::min(camera->FarClipPlane(), kFogEnd));
  const ViewVolume volume = ViewVolume::Of(viewProjection_, eye_, fogEnd_);

  UpdateBoxes(volume);
  // After UpdateBoxes, which marks the list dirty and stores the matrices, and before AddMeshes,
  // whose shadows look for ground among the static boxes.
  if (staticDirty_) RebuildStatic();
  CullStatic(volume);
  AddMeshes(volume, static_cast<float>(clock.now));
  AddParticles(volume);
  return true;
}

// Finds the nearest Rigidbody on the transform or above it and returns its index in movers_,
// adding an entry if it is new, or -1 without one. Marking it used keeps RebuildSlots from
// dropping it.
int WorldDrawList::MoverOf(Transform& transform) {
  Transform* body = nullptr;
  for (Transform* t = &transform; t && !body; t = t->GetParent())
    if (t->GetGameObject().GetComponent<Rigidbody>()) body = t;
  if (!body) return -1;
  for (std::size_t i = 0; i < movers_.size(); ++i)
    if (movers_[i].transform == body) {
      movers_[i].used = true;
      return static_cast<int>(i);
    }
  Mover& m = movers_.emplace_back();
  m.transform = body;
  m.used = true;
  return static_cast<int>(movers_.size() - 1);
}

void WorldDrawList::RebuildSlots(Engine& engine) {
  ++stats_.slotRebuilds;
  SceneLooks& looks = engine.Get<SceneLooks>();
  // Bodies still in use keep what their track knows; those gone are dropped after.
  for (Mover& m : movers_) m.used = false;

  // The lists keep their order (removals close up, additions go at the end), so the slots of
  // looks seen before are found by walking both lists together, and keep what was learnt.
  std::swap(boxSlots_, previousBoxSlots_);
  boxSlots_.clear();
  std::size_t before = 0;
  for (BoxLook* look : looks.Boxes()) {
    while (before < previousBoxSlots_.size() && previousBoxSlots_[before].look != look) ++before;
    BoxSlot slot;
    // Old slots a, b, c against looks a, c, d: b is passed over, c keeps its slot, and d finds the
    // old list at its end and starts fresh.
    if (before < previousBoxSlots_.size()) slot = previousBoxSlots_[before++];
    slot.look = look;
    slot.object = &look->GetGameObject();
    slot.mover = MoverOf(look->GetTransform());
    // Under a body a box counts as moving from the start, so it never causes a static rebuild by
    // its motion.
    if (slot.mover >= 0) slot.moving = true;
    boxSlots_.push_back(slot);
  }
  previousBoxSlots_.clear();

  meshSlots_.clear();
  for (BoxMesh* mesh : looks.Meshes())
    meshSlots_.push_back({mesh, &mesh->GetGameObject(), MoverOf(mesh->GetTransform())});
  particleSlots_.clear();
  for (ParticleSystem* system : looks.Particles())
    // Effects of the UI are the UI's to draw.
    if (!UnderCanvas(system->GetTransform())) particleSlots_.push_back({system, MoverOf(system->GetTransform())});

  // Drop the bodies no look hangs under any more, renumbering the slots that point past them.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < movers_.size(); ++i) {
    if (!movers_[i].used) continue;
    // If body 1 of 0, 1, 2 is unused, body 2 becomes 1. Going upwards, the index written to is one
    // that no slot points to any more.
    if (kept != i) {
      const int from = static_cast<int>(i), to = static_cast<int>(kept);
      for (BoxSlot& s : boxSlots_)
        if (s.mover == from) s.mover = to;
      for (MeshSlot& s : meshSlots_)
        if (s.mover == from) s.mover = to;
      for (ParticleSlot& s : particleSlots_)
        if (s.mover == from) s.mover = to;
      movers_[kept] = movers_[i];
    }
    ++kept;
  }
  movers_.resize(kept);
  staticDirty_ = true;
}

void WorldDrawList::SampleMovers(long long fixedSteps, float alpha) {
  for (Mover& m : movers_) {
    const Transform& t = *m.transform;
    const Pose now{t.Position(), t.Rotation()};
    m.track.Sample(now, fixedSteps);
    const Pose drawn = m.track.At(alpha);
    // Undoes the body's present pose and applies the drawn one. Put before the world matrix of
    // anything under the body, it carries that along: a body at x = 10 drawn at 9.5 shifts a child
    // from 12 to 11.5 when neither pose is rotated.
    m.correction = drawn == now ? kIdentity : PoseMatrix(drawn) * glm::inverse(PoseMatrix(now));
  }
}

const glm::mat4& WorldDrawList::CorrectionOf(int mover) const {
  return mover < 0 ? kIdentity : movers_[static_cast<std::size_t>(mover)].correction;
}

void WorldDrawList::UpdateBoxes(const ViewVolume& view) {
  for (BoxSlot& slot : boxSlots_) {
    const bool shown = slot.object->ActiveInHierarchy();
    if (!shown) {
      // The rebuild clears inStatic, so a box that stays hidden asks for one rebuild, not one a
      // frame.
      if (slot.inStatic) staticDirty_ = true;
      continue;
    }
    const BoxLook& look = *slot.look;
    const glm::mat4 model =
        glm::scale(glm::translate(slot.object->GetTransform().LocalToWorldMatrix(), look.Center), look.Size);
    if (!slot.moving) {
      if (slot.inStatic && model == slot.model) continue;
      // Newly shown, or moved: a look that moves is drawn from the moving list from now on.
      staticDirty_ = true;
      // A box not yet in the static list becomes a candidate for it; one already there that
      // changed its matrix turns to moving and keeps that flag. A box moved while hidden, after a
      // rebuild took it out, can thus return as static.
      slot.moving = slot.inStatic;
      slot.model = model;
      if (!slot.moving) continue;
    }
    const glm::mat4 drawn = slot.mover < 0 ? model : CorrectionOf(slot.mover) * model;
    Vector3 min, max;
    BoundsOf(drawn, min, max);
    if (view.SeesBox(min, max)) moving_.push_back({drawn, look.Color});
  }
}

void WorldDrawList::RebuildStatic() {
  staticDirty_ = false;
  ++stats_.staticRebuilds;
  ++staticVersion_;
  order_.clear();
  for (std::uint32_t i = 0; i < boxSlots_.size(); ++i) {
    BoxSlot& slot = boxSlots_[i];
    // UpdateBoxes has stored the current matrix of every slot accepted here.
    slot.inStatic = !slot.moving && slot.object->ActiveInHierarchy();
    if (slot.inStatic) order_.push_back(i);
  }
  // By surface, then nearest the start first: a chase camera looking along +z draws front to back.
  const auto key = [this](std::uint32_t i) {
    const BoxSlot& s = boxSlots_[i];
    Vector3 min, max;
    BoundsOf(s.model, min, max);
    return std::pair(static_cast<int>(s.look->Surface), min.z);
  };
  // Surface comes first in the key, so each surface fills one unbroken run that a single first and
  // count can describe.
  std::sort(order_.begin(), order_.end(), [&](std::uint32_t a, std::uint32_t b) { return key(a) < key(b); });

  static_.clear();
  staticBounds_.clear();
  staticInverse_.clear();
  chunkBounds_.clear();
  surfaceBoxes_ = {};
  surfaceChunks_ = {};
  for (std::uint32_t i : order_) {
    const BoxSlot& s = boxSlots_[i];
    const auto surface = static_cast<std::size_t>(s.look->Surface);
    // The first box of a surface: its run begins where the lists end now.
    if (surfaceBoxes_[surface].count == 0) {
      surfaceBoxes_[surface].first = static_cast<std::uint32_t>(static_.size());
      surfaceChunks_[surface].first = static_cast<std::uint32_t>(chunkBounds_.size());
    }
    Bounds b;
    BoundsOf(s.model, b.min, b.max);
    // Counted per surface, so a chunk never mixes two: 35 boxes make chunks of 16, 16 and 3.
    if (surfaceBoxes_[surface].count % kChunk == 0) {
      chunkBounds_.push_back(b);
      ++surfaceChunks_[surface].count;
    } else {
      chunkBounds_.back().min = glm::min(chunkBounds_.back().min, b.min);
      chunkBounds_.back().max = glm::max(chunkBounds_.back().max, b.max);
    }
    ++surfaceBoxes_[surface].count;
    static_.push_back({s.model, s.look->Color});
    staticBounds_.push_back(b);
    staticInverse_.push_back(glm::inverse(s.model));
  }
}

void WorldDrawList::CullStatic(const ViewVolume& view) {
  for (std::size_t surface = 0; surface < kBoxSurfaceCount; ++surface) {
    const InstanceRange boxes = surfaceBoxes_[surface];
    const InstanceRange chunks = surfaceChunks_[surface];
    std::vector<InstanceRange>& ranges = visible_[surface];
    for (std::uint32_t c = 0; c < chunks.count; ++c) {
      const Bounds& b = chunkBounds_[chunks.first + c];
      if (!view.SeesBox(b.min, b.max)) continue;
      const std::uint32_t first = boxes.first + c * kChunk;
      // The last chunk may be short: with 35 boxes from index 100, chunk 2 starts at 132 and holds
      // min(16, 135 - 132) = 3.
      const std::uint32_t count = std::min(kChunk, boxes.first + boxes.count - first);
      // Neighbouring visible chunks join into one range: chunks 0, 1 and 3 in view give two
      // ranges.
      if (!ranges.empty() && ranges.back().first + ranges.back().count == first) ranges.back().count += count;
      else ranges.push_back({first, count});
      stats_.staticDrawn += count;
    }
  }
}

void WorldDrawList::AddMeshes(const ViewVolume& view, float seconds) {
  for (const MeshSlot& slot : meshSlots_) {
    if (!slot.object->ActiveInHierarchy() || slot.mesh->Boxes.empty()) continue;
    const glm::mat4 world = CorrectionOf(slot.mover) * slot.object->GetTransform().LocalToWorldMatrix();
    // A ball round the model's origin: the furthest box centre plus half that box's diagonal,
    // which holds the box however it is turned about its centre.
    float radius = 0.0f;
    for (const MeshBox& box : slot.mesh->Boxes)
      radius = std::max(radius, glm::length(box.center) + glm::length(box.size) * 0.5f);
    // Before the view test, since a model out of view can still have its shadow in view.
    if (slot.mesh->CastsShadow) AddShadow(world, *slot.mesh);
    if (!view.SeesBall(Vector3(world[3]), radius * LargestScale(world))) continue;
    for (const MeshBox& box : slot.mesh->Boxes) moving_.push_back({MeshBoxMatrix(world, box, seconds), box.color});
  }
}

void WorldDrawList::AddParticles(const ViewVolume& view) {
  for (const ParticleSlot& slot : particleSlots_) {
    const ParticleSystem& system = *slot.system;
    if (system.ParticleCount() == 0 || !system.GetGameObject().ActiveInHierarchy()) continue;
    // Local particles follow their transform and its body's correction; the others already hold
    // world positions and are left as they are.
    const bool local = system.settings.simulationSpace == SimulationSpace::Local;
    const glm::mat4 world =
        local ? CorrectionOf(slot.mover) * system.GetTransform().LocalToWorldMatrix() : kIdentity;
    const float scale = local ? LargestScale(world) : 1.0f;
    for (const Particle& p : system.Particles()) {
      // A particle shrinks away over the last half of its life.
      const float left = p.lifetime > 0.0f ? 1.0f - p.age / p.lifetime : 0.0f;
      // Full size until half its life: at age 3 of 4, left is 0.25 and the size is halved. A
      // lifetime of 0 gives 0 and is skipped.
      const float size = p.size * scale * std::clamp(left * 2.0f, 0.0f, 1.0f);
      if (size <= 0.001f) continue;
      const Vector3 at = local ? Vector3(world * glm::vec4(p.position, 1.0f)) : p.position;
      // The size serves as radius, enough for a cube whose half diagonal is 0.87 of its side.
      if (!view.SeesBall(at, size)) continue;
      // Turned a little by its age, so that a cloud of them does not look like a grid.
      const glm::mat4 model = glm::scale(glm::rotate(glm::translate(kIdentity, at), p.age * 2.5f + p.lifetime * 7.0f,
                                                     Vector3(0.45f, 0.8f, 0.4f)),
                                         Vector3(size));
      moving_.push_back({model, p.color});
    }
  }
}

void WorldDrawList::AddShadow(const glm::mat4& world, const BoxMesh& mesh) {
  const Vector3 origin(world[3]);
  Vector3 ground, normal;
  // From a little above the model's centre, so that a model sunk into the ground still finds it.
  if (!GroundBelow(origin + Vector3(0.0f, 0.6f, 0.0f), 40.0f, ground, normal)) return;
  // Half extents measured from the origin to both sides: a box centred at x = 1 and 2 wide gives
  // 2.
  float halfX = 0.0f, halfZ = 0.0f;
  for (const MeshBox& box : mesh.Boxes) {
    halfX = std::max(halfX, std::abs(box.center.x) + box.size.x * 0.5f);
    halfZ = std::max(halfZ, std::abs(box.center.z) + box.size.z * 0.5f);
  }
  const float height = std::max(0.0f, origin.y - ground.y);
  // The shadow widens and fades with height: at 5 up it is 1.2 times as large, at 8 up its opacity
  // is 0.25, and from 13.6 up it stays at 0.075.
  const float grow = 1.0f + 0.04f * height;
  Vector3 forward = Vector3(world[2]);
  // Takes out the part along the normal, so the ellipse lies flat on a slope.
  forward -= normal * glm::dot(forward, normal);
  // A model pointing straight along the normal leaves no direction to normalise, so the world's z,
  // laid on the ground, stands in.
  if (glm::length(forward) < 1e-4f) forward = Vector3(0, 0, 1) - normal * normal.z;
  forward = glm::normalize(forward);
  const Vector3 side = glm::normalize(glm::cross(normal, forward));
  ShadowInstance s;
  // Lifted a little off the face, so the two do not fight for the same depth.
  s.center = ground + normal * 0.03f;
  s.opacity = 0.5f * std::clamp(1.0f - height / 16.0f, 0.15f, 1.0f);
  s.halfWidth = side * (glm::length(Vector3(world[0])) * halfX * 1.1f * grow);
  s.halfLength = forward * (glm::length(Vector3(world[2])) * halfZ * 1.05f * grow);
  shadows_.push_back(s);
}

bool WorldDrawList::GroundBelow(const Vector3& from, float reach, Vector3& point, Vector3& normal) const {
  // Starting from reach makes the nearest-hit test also the range test; a hit at exactly reach
  // does not count.
  float best = reach;
  bool found = false;
  for (std::size_t i = 0; i < static_.size(); ++i) {
    const Bounds& b = staticBounds_[i];
    // A cheap test first: the start must be over the box's bounds and not below their underside.
    if (from.x < b.min.x || from.x > b.max.x || from.z < b.min.z || from.z > b.max.z || b.min.y > from.y) continue;
    // The ray in the box's own space, where the box is the unit cube.
    const glm::mat4& inverse = staticInverse_[i];
    const Vector3 o(inverse * glm::vec4(from, 1.0f));
    // Left unnormalised on purpose: distances along it then stay in world units and compare
    // between boxes.
    const Vector3 d(inverse * glm::vec4(0.0f, -1.0f, 0.0f, 0.0f));
    float enter = -std::numeric_limits<float>::infinity(), leave = std::numeric_limits<float>::infinity();
    int axis = -1;
    bool miss = false;
    for (int a = 0; a < 3 && !miss; ++a) {
      // Parallel to this pair of faces: the ray is between them all the way or misses the box.
      if (std::abs(d[a]) < 1e-9f) {
        miss = o[a] < -0.5f || o[a] > 0.5f;
        continue;
      }
      // For a box 2 tall with the start 6 above its centre, o is 3 and d is -0.5, giving 7 and 5;
      // swapped, the ray enters at 5 and leaves at 7.
      float t0 = (-0.5f - o[a]) / d[a], t1 = (0.5f - o[a]) / d[a];
      if (t0 > t1) std::swap(t0, t1);
      if (t0 > enter) {
        enter = t0;
        axis = a;
      }
      leave = std::min(leave, t1);
    }
    // A negative enter means the start is inside the box or past it, so that box is passed over.
    if (miss || axis < 0 || enter > leave || enter < 0.0f || enter >= best) continue;
    best = enter;
    found = true;
    Vector3 local(0.0f);
    // The face entered looks against the ray along the axis entered last.
    local[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
    // The transposed inverse keeps the normal square to its face when the box is scaled unevenly.
    normal = glm::normalize(glm::transpose(glm::mat3(inverse)) * local);
  }
  // With no hit, point and normal keep what the caller put in them.
  if (found) point = from + Vector3(0.0f, -best, 0.0f);
  return found;
}

}  // namespace engine
