#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace detail {

namespace {

// The sweep-and-prune broadphase keeps its pairs in an order that depends only on the
// coordinates and the order objects were added (a tree broadphase also depends on where its
// nodes landed in memory), which is what makes two runs of one scene agree bit for bit.
constexpr float kWorldHalfExtent = 100000.0f;
constexpr unsigned kMaxCollisionObjects = 8192;
// Bullet multiplies the frictions of the two surfaces; two default surfaces meet at 0.6.
constexpr float kSurfaceFriction = 0.7745967f;
constexpr float kMinimumHalfExtent = 0.0005f;
constexpr float kMaximumMargin = 0.04f;

btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Quaternion FromBt(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

bool Frozen(RigidbodyConstraints value, RigidbodyConstraints flag) { return (value & flag) == flag; }

std::array<bool, 3> FrozenPosition(RigidbodyConstraints c) {
  return {Frozen(c, RigidbodyConstraints::FreezePositionX), Frozen(c, RigidbodyConstraints::FreezePositionY),
          Frozen(c, RigidbodyConstraints::FreezePositionZ)};
}

std::array<bool, 3> FrozenRotation(RigidbodyConstraints c) {
  return {Frozen(c, RigidbodyConstraints::FreezeRotationX), Frozen(c, RigidbodyConstraints::FreezeRotationY),
          Frozen(c, RigidbodyConstraints::FreezeRotationZ)};
}

// Sets a box's outer half extents, with a margin (Bullet's rounding of edges, taken from
// inside the box) small enough for small boxes. Resizing in place keeps a body's child
// indices, so the contacts it already has are kept too.
void ResizeBox(btBoxShape& box, const btVector3& halfExtents) {
  const btScalar margin = std::min(kMaximumMargin, 0.2f * halfExtents[halfExtents.minAxis()]);
  box.setLocalScaling(btVector3(1, 1, 1));
  box.setImplicitShapeDimensions(halfExtents - btVector3(margin, margin, margin));
  box.btConvexInternalShape::setMargin(margin);
}

glm::mat4 LocalMatrix(const Transform& t) {
  return glm::translate(glm::mat4(1.0f), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation()) *
         glm::scale(glm::mat4(1.0f), t.LocalScale());
}

}  // namespace

struct BodySlot;
struct ColliderSlot;

// What a Bullet collision object stands for (its user pointer): a body's compound of solid
// colliders (body set, single null) or one collider of its own (single set; body set when
// the collider is a trigger riding on a body).
struct ObjectTag {
  BodySlot* body = nullptr;
  ColliderSlot* single = nullptr;
};

struct ColliderSlot {
  enum class Place { Out, Alone, InBody };

  Collider* collider = nullptr;
  std::uint64_t id = 0;
  Place place = Place::Out;
  BodySlot* body = nullptr;
  bool trigger = false;
  int childIndex = -1;
  btVector3 halfExtents{0, 0, 0};
  // As placed in Bullet: world pose when alone; pose relative to the body when in one.
  btTransform pose = btTransform::getIdentity();
  // Made with the slot and kept while the collider is out of the world, so that switching an
  // object on and off allocates nothing. The object is used only when placed alone.
  std::unique_ptr<btBoxShape> shape;
  std::unique_ptr<btCollisionObject> object;
  ObjectTag tag;

  // The geometry the scene asks for (world pose if static, relative to the body otherwise),
  // and what it was worked out from: the transforms up to the root, the collider's centre and
  // size, and the bodies there were. Most colliders never move, and comparing these is much
  // cheaper than finding the body and multiplying the matrices again every step. Links below
  // the body are compared by their change counts; the body's own transform and those above it
  // only matter through their scale (the body moves every step without moving its colliders
  // relative to it).
  struct Link {
    Transform* transform;
    std::uint32_t version;
    Vector3 scale;
  };
  std::vector<Link> chain;
  std::size_t ownerDepth = 0;
  Vector3 seenCentre{0.0f};
  Vector3 seenSize{-1.0f};
  BodySlot* seenOwner = nullptr;
  std::uint64_t seenBodyEpoch = 0;
  btVector3 wantedHalfExtents{0, 0, 0};
  btTransform wantedPose = btTransform::getIdentity();
  // Static (or out of the world) and up to date: looked at again only when the scene reports
  // a change that may concern it.
  bool settled = false;
};

struct BodySlot {
  Rigidbody* rigidbody = nullptr;
  std::uint64_t id = 0;
  bool inWorld = false;
  // Given a force while out of the world: it is dropped at the next step, as for one in it.
  bool forcedOutside = false;
  bool kinematicApplied = false;
  bool massDirty = true;
  float massApplied = 0.0f;
  std::unique_ptr<btCompoundShape> compound;
  // The body is a single box centred on it and collides as that box itself: a compound adds a
  // layer of work to every pair it is in, and most bodies are one box.
  bool direct = false;
  std::unique_ptr<btRigidBody> body;
  // Solid colliders in compound order, and triggers that ride on the body.
  std::vector<ColliderSlot*> solids;
  std::vector<ColliderSlot*> riders;
  ObjectTag tag;
  // Velocity going into the current step, before contacts were resolved.
  Vector3 impactVelocity{0.0f};
  btVector3 preStepOrigin{0, 0, 0};
  btMatrix3x3 preStepBasis = btMatrix3x3::getIdentity();
};

class PhysicsWorldImpl;

// Room in Bullet's working lists for a busy scene from the start (they only ever grow, and keep
// what they grew to): a running world allocates nothing when a burst of debris brings more bodies
// and contacts than the scene had so far.
constexpr int kRoomForBodies = 256;
constexpr int kRoomForContacts = 1024;
constexpr std::size_t kRoomForPairs = 1024;

class Solver : public btSequentialImpulseConstraintSolver {
 public:
  Solver() {
    m_tmpSolverBodyPool.reserve(kRoomForBodies);
    m_tmpSolverContactConstraintPool.reserve(kRoomForContacts);
    m_tmpSolverContactFrictionConstraintPool.reserve(kRoomForContacts);
    m_orderTmpConstraintPool.reserve(kRoomForContacts);
    m_orderFrictionConstraintPool.reserve(kRoomForContacts);
  }
};

class Dispatcher : public btCollisionDispatcher {
 public:
  Dispatcher(btCollisionConfiguration* configuration, PhysicsWorldImpl* world)
      : btCollisionDispatcher(configuration), world_(world) {
    m_manifoldsPtr.reserve(kRoomForContacts);
  }
  PhysicsWorldImpl& World() const { return *world_; }

 private:
  PhysicsWorldImpl* world_;
};

const ObjectTag* TagOf(const btCollisionObject* object) {
  return object ? static_cast<const ObjectTag*>(object->getUserPointer()) : nullptr;
}

// Pairs that can never meet are not even tracked: two static colliders, and two parts of one body.
class PairFilter : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
    const ObjectTag* a = TagOf(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
    const ObjectTag* b = TagOf(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
    if (!a || !b) return false;
    if (!a->body && !b->body) return false;
    return a->body != b->body;
  }
};

struct PendingContact {
  Vector3 point;
  Vector3 normal;  // toward the lower-id collider
  float separation;
};

struct PendingEvent {
  Handle<Collider> lower;
  Handle<Collider> higher;
  bool trigger = false;
  // The higher side's velocity minus the lower side's.
  Vector3 relativeVelocity{0.0f};
  // Its contact points: a range of the step's contact list.
  std::size_t firstContact = 0;
  std::size_t contactCount = 0;
};

// Two colliders that touch (or overlap, for a trigger) in this step.
struct Touch {
  std::uint64_t lowerId;
  std::uint64_t higherId;
  ColliderSlot* lower;
  ColliderSlot* higher;
  bool trigger;
};

class PhysicsWorldImpl {
 public:
  explicit PhysicsWorldImpl(Engine& engine);
  ~PhysicsWorldImpl();

  void Register(Rigidbody& rigidbody);
  void Unregister(Rigidbody& rigidbody);
  void Register(Collider& collider);
  void Unregister(Collider& collider);

  void Step(float dt);
  void Sync();
  void ColliderChanged() { ++colliderChanges_; }
  void ForceAdded(Rigidbody& rigidbody);
  int SolverIterations() const { return world_->getSolverInfo().m_numIterations; }
  void SetSolverIterations(int iterations) { world_->getSolverInfo().m_numIterations = std::max(1, iterations); }
  float StepOverHeight() const { return stepOverHeight_; }
  void SetStepOverHeight(float metres) { stepOverHeight_ = std::max(0.0f, metres); }
  bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit* hit,
               std::uint32_t layerMask, bool hitTriggers);

  void SetIgnored(Collider& a, Collider& b, bool ignore);
  bool IsIgnored(const Collider& a, const Collider& b) const;
  void SetLayersIgnored(int a, int b, bool ignore);
  bool LayersIgnored(int a, int b) const { return (layerIgnore_[a] >> b) & 1u; }

  // Called by Bullet for every tracked pair, before its narrow phase.
  void NearPair(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
  // Files the trigger overlaps between the colliders of two Bullet objects.
  void TouchTriggers(const btCollisionObject& a, const btCollisionObject& b);
  // Turns the side contacts of a moving body with a low-lying level static box into contacts
  // with its top (StepOverHeight).
  void StepOver(btPersistentManifold& manifold) const;
  // Called by Bullet between the narrow phase and the solver.
  void FilterContacts();

  Vector3 gravity{0.0f, -9.81f, 0.0f};
  long long stepCount = 0;

 private:
  // Returns whether the body's object is alive and active.
  bool SyncBody(BodySlot& slot);
  void SyncCollider(ColliderSlot& slot);
  BodySlot* OwnerOf(const Transform& transform);
  bool GeometryUnchanged(const ColliderSlot& slot) const;
  bool RefreshGeometry(ColliderSlot& slot);
  void CreateBody(BodySlot& slot);
  void AddBody(BodySlot& slot);
  void RemoveBody(BodySlot& slot);
  void Teleport(BodySlot& slot);
  void ApplyMass(BodySlot& slot);
  void RebuildCompound(BodySlot& slot);
  void PlaceCollider(ColliderSlot& slot, ColliderSlot::Place place, BodySlot* owner, bool trigger,
                     const btVector3& halfExtents, const btTransform& pose);
  void Unplace(ColliderSlot& slot);
  void MoveCollider(ColliderSlot& slot, const btTransform& pose);
  bool HasRoom();

  void ApplyForces(float dt);
  void WriteBack();
  void CollectEvents();
  void Deliver();
  void DeliverSide(const PendingEvent& event, bool lowerSide);

  ColliderSlot* Resolve(const btCollisionObject* object, int childIndex) const;
  // The one collider a Bullet object stands for, or nullptr when it stands for several.
  static const ColliderSlot* SoleCollider(const btCollisionObject* object);
  // Calls f(collider, world pose) for each collider a Bullet object stands for.
  template <class F>
  static void ForEachPart(const btCollisionObject& object, F&& f);
  bool Ignored(const ColliderSlot& a, const ColliderSlot& b) const;
  bool MayMeet(const btCollisionObject* a, const btCollisionObject* b) const;
  bool HasIgnoreRules() const { return ignoreRuleCount_ > 0 || !ignoredPairs_.empty(); }
  std::uint64_t IdOf(Collider& collider);

  Engine& engine_;
  std::uint64_t nextId_ = 1;
  std::array<std::uint32_t, PhysicsWorld::kLayerCount> layerIgnore_{};
  int ignoreRuleCount_ = 0;
  float stepOverHeight_ = 0.0f;
  std::set<std::pair<std::uint64_t, std::uint64_t>> ignoredPairs_;
  std::vector<std::unique_ptr<BodySlot>> bodies_;
  // The bodies in the world or wanted there (object alive and active), in registration order;
  // worked out again when the scene reports a change or a body comes or goes (the same check as
  // for settled colliders). Bodies switched off, such as debris made ahead, cost the step nothing.
  std::vector<BodySlot*> liveBodies_;
  std::vector<BodySlot*> forcedOutside_;
  std::vector<std::unique_ptr<ColliderSlot>> colliders_;
  // The colliders that are not settled, in registration order.
  std::vector<ColliderSlot*> unsettled_;
  // What the settled colliders were last checked against.
  std::uint64_t colliderChanges_ = 0;
  std::uint64_t checkedColliderChanges_ = static_cast<std::uint64_t>(-1);
  std::uint64_t checkedSceneChanges_ = 0;
  std::uint64_t checkedBodyEpoch_ = 0;
  // The body on each object that has one (the first registered, as GetComponent would find),
  // sorted by object.
  std::vector<std::pair<const GameObject*, BodySlot*>> bodyByObject_;
  bool bodyIndexDirty_ = true;
  // Counts changes of the set of bodies, which may give a collider another owner.
  std::uint64_t bodyEpoch_ = 1;
  // Collider pairs (lower id first, sorted) that touched at the end of the last step.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> touching_;
  // The step's working lists, kept between steps so that a running world allocates nothing.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> touchingNow_;
  std::vector<Touch> touches_;
  std::vector<PendingContact> eventContacts_;
  std::vector<PendingEvent> events_;
  std::vector<ContactPoint> contactScratch_;
  unsigned objectCount_ = 0;
  bool limitReported_ = false;

  PairFilter filter_;
  std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
  std::unique_ptr<Dispatcher> dispatcher_;
  std::unique_ptr<bt32BitAxisSweep3> broadphase_;
  std::unique_ptr<Solver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
};

class DynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                btCollisionConfiguration* configuration, PhysicsWorldImpl* owner)
      : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration), owner_(owner) {
    m_collisionObjects.reserve(kRoomForBodies * 4);
    m_nonStaticRigidBodies.reserve(kRoomForBodies);
    solverBodies_.reserve(kRoomForBodies);
    solverManifolds_.reserve(kRoomForContacts);
  }

 protected:
  // Nothing here sleeps (every body is kept awake, the static colliders never wake) and there
  // are no joints, so islands would only split the solver's work into batches: the bodies and
  // the contacts that want a response are solved in one go, without working islands out.
  void calculateSimulationIslands() override {}
  void solveConstraints(btContactSolverInfo& solverInfo) override {
    owner_->FilterContacts();
    solverBodies_.resize(m_nonStaticRigidBodies.size());
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) solverBodies_[i] = m_nonStaticRigidBodies[i];
    solverManifolds_.resizeNoInitialize(0);  // clear() would give its room back
    for (int i = 0; i < m_dispatcher1->getNumManifolds(); ++i) {
      btPersistentManifold* manifold = m_dispatcher1->getManifoldByIndexInternal(i);
      if (manifold->getNumContacts() > 0 && m_dispatcher1->needsResponse(manifold->getBody0(), manifold->getBody1()))
        solverManifolds_.push_back(manifold);
    }
    m_constraintSolver->prepareSolve(solverBodies_.size(), solverManifolds_.size());
    if (solverBodies_.size() > 0)
      m_constraintSolver->solveGroup(&solverBodies_[0], solverBodies_.size(),
                                     solverManifolds_.size() > 0 ? &solverManifolds_[0] : nullptr,
                                     solverManifolds_.size(), nullptr, 0, solverInfo, m_debugDrawer, m_dispatcher1);
    m_constraintSolver->allSolved(solverInfo, m_debugDrawer);
  }
  // Bullet refreshes the bounds of every object that is awake, riders included; static colliders
  // and riders have theirs refreshed when they are placed or moved, so only the bodies, which
  // the solver moved, are left.
  void updateAabbs() override {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) updateSingleAabb(m_nonStaticRigidBodies[i]);
  }
  // No body uses continuous collision, whose contacts this would make: skip the pass over them.
  void createPredictiveContacts(btScalar) override {}
  // Bullet looks through every object for kinematic bodies; they are all among the bodies.
  void saveKinematicState(btScalar timeStep) override {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      btRigidBody* body = m_nonStaticRigidBodies[i];
      if (body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject()) body->saveKinematicState(timeStep);
    }
  }
  // Bullet predicts where each body will be for continuous collision and to widen its bounds
  // over the step, and damps velocities; contacts are found at the present pose either way, and
  // Bullet's damping is zero (drag is applied before the step), so only the pose is kept.
  void predictUnconstraintMotion(btScalar) override {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      btRigidBody* body = m_nonStaticRigidBodies[i];
      if (!body->isStaticOrKinematicObject()) body->setInterpolationWorldTransform(body->getWorldTransform());
    }
  }

 private:
  PhysicsWorldImpl* owner_;
  // The solver's lists, kept between steps.
  btAlignedObjectArray<btCollisionObject*> solverBodies_;
  btAlignedObjectArray<btPersistentManifold*> solverManifolds_;
};

namespace {
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  static_cast<Dispatcher&>(dispatcher).World().NearPair(pair, dispatcher, info);
}

// The pair cache's tables only grow as pairs are added: adds and removes as many stand-in pairs as
// a busy scene has (before any filter is set), so that they are grown once and for all.
void GrowPairCache(btOverlappingPairCache& pairs, btDispatcher& dispatcher) {
  std::vector<btBroadphaseProxy> standIns(64);
  for (std::size_t i = 0; i < standIns.size(); ++i) {
    standIns[i].m_uniqueId = static_cast<int>(i) + 1;
    standIns[i].m_collisionFilterGroup = btBroadphaseProxy::AllFilter;
    standIns[i].m_collisionFilterMask = btBroadphaseProxy::AllFilter;
  }
  std::vector<std::pair<btBroadphaseProxy*, btBroadphaseProxy*>> added;
  for (std::size_t i = 0; i < standIns.size() && added.size() < kRoomForPairs; ++i)
    for (std::size_t j = i + 1; j < standIns.size() && added.size() < kRoomForPairs; ++j)
      if (pairs.addOverlappingPair(&standIns[i], &standIns[j])) added.emplace_back(&standIns[i], &standIns[j]);
  for (auto [a, b] : added) pairs.removeOverlappingPair(a, b, &dispatcher);
}
}  // namespace

PhysicsWorldImpl::PhysicsWorldImpl(Engine& engine) : engine_(engine) {
  configuration_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<Dispatcher>(configuration_.get(), this);
  dispatcher_->setNearCallback(&NearCallback);
  const btVector3 extent(kWorldHalfExtent, kWorldHalfExtent, kWorldHalfExtent);
  broadphase_ = std::make_unique<bt32BitAxisSweep3>(-extent, extent, kMaxCollisionObjects, nullptr, true);
  GrowPairCache(*broadphase_->getOverlappingPairCache(), *dispatcher_);
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(&filter_);
  solver_ = std::make_unique<Solver>();
  world_ = std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                           configuration_.get(), this);
  // Gravity, drag and forces are applied by this world before each step, so Bullet adds none.
  world_->setGravity(btVector3(0, 0, 0));
  // Static colliders only move when their transform does; their bounds are refreshed then.
  world_->setForceUpdateAllAabbs(false);
  // The pair cache's order already follows only the order of adds and removes, and events are
  // sorted by collider: Bullet's sorted copy of the pairs (made, and allocated, every step) would
  // add nothing.
  world_->getDispatchInfo().m_deterministicOverlappingPairs = false;
  // No continuous collision: a body's bounds need not also cover where it is headed.
  world_->getDispatchInfo().m_useContinuous = false;
  world_->getSolverInfo().m_numIterations = 10;
  // Room for the touches and events of a busy step from the start: a running world allocates nothing.
  for (auto* list : {&touching_, &touchingNow_}) list->reserve(256);
  touches_.reserve(256);
  liveBodies_.reserve(kRoomForBodies);
  forcedOutside_.reserve(kRoomForBodies);
  eventContacts_.reserve(256);
  events_.reserve(64);
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
  for (auto& c : colliders_) {
    if (c->place != ColliderSlot::Place::Out) Unplace(*c);
    c->collider->world_ = nullptr;
    c->collider->slot_ = nullptr;
  }
  for (auto& b : bodies_) {
    if (b->inWorld) RemoveBody(*b);
    b->rigidbody->world_ = nullptr;
    b->rigidbody->slot_ = nullptr;
  }
  colliders_.clear();
  bodies_.clear();
}

// ---- registration ----

void PhysicsWorldImpl::Register(Rigidbody& rigidbody) {
  if (rigidbody.slot_) return;
  auto slot = std::make_unique<BodySlot>();
  slot->rigidbody = &rigidbody;
  slot->id = nextId_++;
  slot->tag.body = slot.get();
  rigidbody.slot_ = slot.get();
  CreateBody(*slot);
  bodies_.push_back(std::move(slot));
  bodyIndexDirty_ = true;
  ++bodyEpoch_;
}

void PhysicsWorldImpl::Unregister(Rigidbody& rigidbody) {
  BodySlot* slot = rigidbody.slot_;
  rigidbody.slot_ = nullptr;
  rigidbody.world_ = nullptr;
  if (!slot) return;
  if (slot->inWorld) RemoveBody(*slot);
  std::erase(liveBodies_, slot);
  std::erase(forcedOutside_, slot);
  std::erase_if(bodies_, [&](const auto& b) { return b.get() == slot; });
  bodyIndexDirty_ = true;
  ++bodyEpoch_;
}

void PhysicsWorldImpl::Register(Collider& collider) {
  if (collider.slot_) return;
  auto slot = std::make_unique<ColliderSlot>();
  slot->collider = &collider;
  slot->id = nextId_++;
  slot->shape = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
  slot->object = std::make_unique<btCollisionObject>();
  // Room for the transforms up to the root of most scenes.
  slot->chain.reserve(8);
  collider.slot_ = slot.get();
  unsettled_.push_back(slot.get());
  colliders_.push_back(std::move(slot));
}

void PhysicsWorldImpl::Unregister(Collider& collider) {
  ColliderSlot* slot = collider.slot_;
  collider.slot_ = nullptr;
  collider.world_ = nullptr;
  if (!slot) return;
  if (slot->place != ColliderSlot::Place::Out) Unplace(*slot);
  const std::uint64_t id = slot->id;
  std::erase_if(ignoredPairs_, [id](const auto& p) { return p.first == id || p.second == id; });
  std::erase(unsettled_, slot);
  std::erase_if(colliders_, [&](const auto& c) { return c.get() == slot; });
}

std::uint64_t PhysicsWorldImpl::IdOf(Collider& collider) {
  if (&collider.GetScene().GetEngine() != &engine_)
    throw std::logic_error("The collider belongs to another engine's physics world.");
  if (!collider.slot_) {
    // Ignore rules may be set up before the collider's object is first activated.
    Register(collider);
    collider.world_ = &engine_.Get<PhysicsWorld>();
  }
  return collider.slot_->id;
}

// ---- scene to Bullet ----

void PhysicsWorldImpl::ForceAdded(Rigidbody& rigidbody) {
  BodySlot* slot = rigidbody.slot_;
  if (!slot || slot->inWorld || slot->forcedOutside) return;
  slot->forcedOutside = true;
  forcedOutside_.push_back(slot);
}

void PhysicsWorldImpl::Sync() {
  const std::uint64_t sceneChanges = engine_.GetScene().WatchedChanges();
  const bool sceneOrBodiesChanged = sceneChanges != checkedSceneChanges_ || bodyEpoch_ != checkedBodyEpoch_;
  if (sceneOrBodiesChanged) {
    // A body may have been switched on or off: look at all.
    liveBodies_.clear();
    for (auto& b : bodies_)
      if (SyncBody(*b) || b->inWorld) liveBodies_.push_back(b.get());
  } else {
    for (BodySlot* b : liveBodies_) SyncBody(*b);
  }
  if (sceneOrBodiesChanged || colliderChanges_ != checkedColliderChanges_) {
    // Something may have moved, (de)activated or reshaped a settled collider: look at all.
    checkedSceneChanges_ = sceneChanges;
    checkedBodyEpoch_ = bodyEpoch_;
    checkedColliderChanges_ = colliderChanges_;
    unsettled_.clear();
    for (auto& c : colliders_) {
      SyncCollider(*c);
      if (!c->settled) unsettled_.push_back(c.get());
    }
  } else {
    // Index loop: the list is only pruned afterwards.
    for (std::size_t i = 0; i < unsettled_.size(); ++i) SyncCollider(*unsettled_[i]);
    std::erase_if(unsettled_, [](const ColliderSlot* c) { return c->settled; });
  }
  for (BodySlot* b : liveBodies_)
    if (b->inWorld && b->massDirty) ApplyMass(*b);
}

bool PhysicsWorldImpl::SyncBody(BodySlot& slot) {
  Rigidbody& rb = *slot.rigidbody;
  if (!rb.IsAlive() || !rb.GetGameObject().ActiveInHierarchy()) {
    if (slot.inWorld) RemoveBody(slot);
    return false;
  }
  const Transform& t = rb.GetTransform();
  const Vector3 position = t.Position();
  const Quaternion rotation = t.Rotation();
  bool teleport = !slot.inWorld || rb.poseRequested_;
  if (position != rb.writtenPosition_ || rotation != rb.writtenRotation_) {
    // Game code moved the transform (or a parent of it): the body follows.
    rb.position_ = position;
    rb.rotation_ = rotation;
    teleport = true;
  }
  rb.writtenPosition_ = position;
  rb.writtenRotation_ = rotation;
  rb.poseRequested_ = false;
  if (!slot.inWorld) {
    if (!HasRoom()) return true;
    AddBody(slot);
  }
  if (teleport) Teleport(slot);
  if (rb.isKinematic_ != slot.kinematicApplied || rb.mass_ != slot.massApplied) slot.massDirty = true;
  const auto position3 = FrozenPosition(rb.constraints_);
  const auto rotation3 = FrozenRotation(rb.constraints_);
  slot.body->setLinearFactor(
      btVector3(position3[0] ? 0.0f : 1.0f, position3[1] ? 0.0f : 1.0f, position3[2] ? 0.0f : 1.0f));
  slot.body->setAngularFactor(
      btVector3(rotation3[0] ? 0.0f : 1.0f, rotation3[1] ? 0.0f : 1.0f, rotation3[2] ? 0.0f : 1.0f));
  return true;
}

BodySlot* PhysicsWorldImpl::OwnerOf(const Transform& transform) {
  const auto byObject = [](const auto& a, const auto& b) { return std::less<>()(a.first, b.first); };
  if (bodyIndexDirty_) {
    bodyByObject_.clear();
    for (auto& b : bodies_) bodyByObject_.emplace_back(&b->rigidbody->GetGameObject(), b.get());
    // Of two bodies on one object, the first registered (the lower id) comes first.
    std::sort(bodyByObject_.begin(), bodyByObject_.end(), [&](const auto& a, const auto& b) {
      return byObject(a, b) || (a.first == b.first && a.second->id < b.second->id);
    });
    bodyIndexDirty_ = false;
  }
  if (bodyByObject_.empty()) return nullptr;
  for (const Transform* t = &transform; t; t = t->GetParent()) {
    const std::pair<const GameObject*, BodySlot*> key(&t->GetGameObject(), nullptr);
    auto it = std::lower_bound(bodyByObject_.begin(), bodyByObject_.end(), key, byObject);
    if (it != bodyByObject_.end() && it->first == key.first) return it->second;
  }
  return nullptr;
}

bool PhysicsWorldImpl::GeometryUnchanged(const ColliderSlot& slot) const {
  const Collider& col = *slot.collider;
  if (slot.seenBodyEpoch != bodyEpoch_ || col.center_ != slot.seenCentre || col.LocalBoxSize() != slot.seenSize)
    return false;
  std::size_t depth = 0;
  for (const Transform* p = &col.GetTransform(); p; p = p->GetParent(), ++depth) {
    if (depth >= slot.chain.size()) return false;
    const ColliderSlot::Link& link = slot.chain[depth];
    if (link.transform != p) return false;
    if (depth < slot.ownerDepth ? link.version != p->Version() : link.scale != p->LocalScale()) return false;
  }
  return depth == slot.chain.size();
}

bool PhysicsWorldImpl::RefreshGeometry(ColliderSlot& slot) {
  if (GeometryUnchanged(slot)) return false;
  const Collider& col = *slot.collider;
  Transform& t = col.GetTransform();
  BodySlot* owner = OwnerOf(t);
  const Transform* bodyTransform = owner ? &owner->rigidbody->GetTransform() : nullptr;
  slot.chain.clear();
  slot.ownerDepth = static_cast<std::size_t>(-1);
  for (Transform* p = &t; p; p = p->GetParent()) {
    if (p == bodyTransform) slot.ownerDepth = slot.chain.size();
    slot.chain.push_back({p, p->Version(), p->LocalScale()});
  }
  slot.seenOwner = owner;
  slot.seenBodyEpoch = bodyEpoch_;
  slot.seenCentre = col.center_;
  slot.seenSize = col.LocalBoxSize();

  const Vector3 scale = t.LossyScale();
  const Vector3 half = glm::max(glm::abs(slot.seenSize * scale) * 0.5f, Vector3(kMinimumHalfExtent));
  slot.wantedHalfExtents = ToBt(half);
  if (owner) {
    // Relative to the body, from the local transforms between the two, so it does not pick
    // up rounding from the body's world pose as the body moves.
    glm::mat4 chain(1.0f);
    Quaternion rotation(1.0f, 0.0f, 0.0f, 0.0f);
    for (const Transform* p = &t; p && p != bodyTransform; p = p->GetParent()) {
      chain = LocalMatrix(*p) * chain;
      rotation = p->LocalRotation() * rotation;
    }
    const Vector3 centre = Vector3(chain * glm::vec4(col.center_, 1.0f)) * bodyTransform->LossyScale();
    slot.wantedPose = btTransform(ToBt(glm::normalize(rotation)), ToBt(centre));
  } else {
    slot.wantedPose = btTransform(ToBt(glm::normalize(t.Rotation())), ToBt(t.TransformPoint(col.center_)));
  }
  return true;
}

void PhysicsWorldImpl::SyncCollider(ColliderSlot& slot) {
  using Place = ColliderSlot::Place;
  const Collider& col = *slot.collider;
  bool wanted = col.IsAlive() && col.enabled_ && col.GetGameObject().ActiveInHierarchy();
  if (wanted) RefreshGeometry(slot);
  BodySlot* owner = wanted ? slot.seenOwner : nullptr;
  // A collider out of the world waits for a change of the scene, unless its body is what
  // keeps it out; one on a body follows the body every step.
  slot.settled = !wanted;
  if (owner && !owner->inWorld) wanted = false;
  if (!wanted) {
    if (slot.place != Place::Out) Unplace(slot);
    return;
  }
  const btVector3& halfExtents = slot.wantedHalfExtents;
  const bool trigger = col.isTrigger_;
  const Place place = (owner && !trigger) ? Place::InBody : Place::Alone;
  // A trigger riding on a body is its own Bullet object, placed at the body's pose.
  const btTransform pose =
      (owner && place == Place::Alone) ? owner->body->getWorldTransform() * slot.wantedPose : slot.wantedPose;

  if (slot.place != place || slot.body != owner || slot.trigger != trigger) {
    if (slot.place != Place::Out) Unplace(slot);
    PlaceCollider(slot, place, owner, trigger, halfExtents, pose);
  } else {
    const bool resized = slot.halfExtents != halfExtents;
    if (resized) {
      slot.halfExtents = halfExtents;
      ResizeBox(*slot.shape, halfExtents);
    }
    if (resized || !(slot.pose == pose)) MoveCollider(slot, pose);
  }
  if (!owner && slot.place != Place::Out) {
    // A static collider in place: from now on, a change of what it hangs from is a change of the scene.
    slot.settled = true;
    for (const ColliderSlot::Link& link : slot.chain) link.transform->Watch();
  }
}

bool PhysicsWorldImpl::HasRoom() {
  if (objectCount_ < kMaxCollisionObjects - 1) return true;
  if (!limitReported_) {
    limitReported_ = true;
    Log::Error(fmt::format("The physics world holds at most {} colliders and bodies; the rest are left out.",
                           kMaxCollisionObjects - 1));
  }
  return false;
}

void PhysicsWorldImpl::CreateBody(BodySlot& slot) {
  slot.compound = std::make_unique<btCompoundShape>(false, 0);
  btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, slot.compound.get(), btVector3(0, 0, 0));
  info.m_friction = kSurfaceFriction;
  info.m_restitution = 0.0f;
  info.m_linearDamping = 0.0f;
  info.m_angularDamping = 0.0f;
  slot.body = std::make_unique<btRigidBody>(info);
  slot.body->setUserPointer(&slot.tag);
  // No gyroscopic term: it would turn a body about an axis its constraints hold still.
  slot.body->setFlags(0);
  slot.body->setSleepingThresholds(0.0f, 0.0f);
  slot.solids.reserve(4);
  slot.riders.reserve(2);
}

void PhysicsWorldImpl::AddBody(BodySlot& slot) {
  btRigidBody& body = *slot.body;
  // Bullet files a body as moving or fixed when it is added; it goes in as a moving one and
  // is made kinematic afterwards if need be.
  body.setCollisionFlags(body.getCollisionFlags() &
                         ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
  body.setMassProps(1.0f, btVector3(0, 0, 0));
  world_->addRigidBody(&body, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
  body.forceActivationState(DISABLE_DEACTIVATION);
  body.setGravity(btVector3(0, 0, 0));
  slot.inWorld = true;
  slot.kinematicApplied = false;
  slot.massDirty = true;
  ++objectCount_;
}

void PhysicsWorldImpl::RemoveBody(BodySlot& slot) {
  world_->removeRigidBody(slot.body.get());
  slot.inWorld = false;
  --objectCount_;
  // Unplace takes each off the list.
  while (!slot.riders.empty()) Unplace(*slot.riders.front());
  for (ColliderSlot* solid : slot.solids) {
    solid->place = ColliderSlot::Place::Out;
    solid->body = nullptr;
    solid->childIndex = -1;
  }
  slot.solids.clear();
  RebuildCompound(slot);
}

void PhysicsWorldImpl::Teleport(BodySlot& slot) {
  const Rigidbody& rb = *slot.rigidbody;
  const btTransform pose(ToBt(rb.rotation_), ToBt(rb.position_));
  slot.body->setCenterOfMassTransform(pose);
  // A teleport is not a sweep: a kinematic body must not get the jump as its velocity.
  slot.body->setInterpolationWorldTransform(pose);
  if (slot.inWorld) world_->updateSingleAabb(slot.body.get());
}

void PhysicsWorldImpl::ApplyMass(BodySlot& slot) {
  const Rigidbody& rb = *slot.rigidbody;
  btRigidBody& body = *slot.body;
  if (rb.isKinematic_) {
    body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setMassProps(0.0f, btVector3(0, 0, 0));
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.setInterpolationWorldTransform(body.getWorldTransform());
  } else {
    body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    btVector3 inertia(0, 0, 0);
    if (slot.direct) {
      slot.solids.front()->shape->calculateLocalInertia(rb.mass_, inertia);
    } else if (slot.compound->getNumChildShapes() > 0) {
      slot.compound->calculateLocalInertia(rb.mass_, inertia);
    }
    body.setMassProps(rb.mass_, inertia);
  }
  body.updateInertiaTensor();
  slot.kinematicApplied = rb.isKinematic_;
  slot.massApplied = rb.mass_;
  slot.massDirty = false;
}

void PhysicsWorldImpl::RebuildCompound(BodySlot& slot) {
  slot.direct = slot.solids.size() == 1 && slot.solids.front()->pose == btTransform::getIdentity();
  // Refilled in place: its list keeps its room.
  btCompoundShape& compound = *slot.compound;
  while (compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
  compound.recalculateLocalAabb();  // removing by index leaves the old bounds
  for (std::size_t i = 0; i < slot.solids.size(); ++i) {
    slot.solids[i]->childIndex = static_cast<int>(i);
    if (!slot.direct) compound.addChildShape(slot.solids[i]->pose, slot.solids[i]->shape.get());
  }
  if (slot.direct) {
    slot.body->setCollisionShape(slot.solids.front()->shape.get());
  } else {
    slot.body->setCollisionShape(&compound);
  }
  if (slot.inWorld && slot.body->getBroadphaseHandle()) {
    // Contact caches hold child indices of the old compound, or are made for another shape.
    broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(slot.body->getBroadphaseHandle(), dispatcher_.get());
    world_->updateSingleAabb(slot.body.get());
  }
  slot.massDirty = true;
}

void PhysicsWorldImpl::PlaceCollider(ColliderSlot& slot, ColliderSlot::Place place, BodySlot* owner, bool trigger,
                                     const btVector3& halfExtents, const btTransform& pose) {
  if (place == ColliderSlot::Place::Alone && !HasRoom()) return;
  ResizeBox(*slot.shape, halfExtents);
  slot.halfExtents = halfExtents;
  slot.trigger = trigger;
  slot.body = owner;
  slot.pose = pose;
  slot.place = place;
  if (place == ColliderSlot::Place::InBody) {
    owner->solids.push_back(&slot);
    RebuildCompound(*owner);
    return;
  }
  // As good as new: nothing of its last placing carries over.
  btCollisionObject& object = *slot.object;
  object.~btCollisionObject();
  new (&object) btCollisionObject();
  object.setCollisionShape(slot.shape.get());
  object.setWorldTransform(pose);
  object.setInterpolationWorldTransform(pose);
  object.setFriction(kSurfaceFriction);
  object.setRestitution(0.0f);
  int flags = owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  object.setCollisionFlags(flags);
  slot.tag.body = owner;
  slot.tag.single = &slot;
  object.setUserPointer(&slot.tag);
  world_->addCollisionObject(&object, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
  object.forceActivationState(owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  if (owner) owner->riders.push_back(&slot);
  ++objectCount_;
}

void PhysicsWorldImpl::Unplace(ColliderSlot& slot) {
  if (slot.place == ColliderSlot::Place::InBody) {
    BodySlot& owner = *slot.body;
    std::erase(owner.solids, &slot);
    RebuildCompound(owner);
  } else if (slot.place == ColliderSlot::Place::Alone) {
    world_->removeCollisionObject(slot.object.get());
    --objectCount_;
    if (slot.body) std::erase(slot.body->riders, &slot);
  }
  slot.place = ColliderSlot::Place::Out;
  slot.body = nullptr;
  slot.childIndex = -1;
  slot.tag = ObjectTag{};
}

void PhysicsWorldImpl::MoveCollider(ColliderSlot& slot, const btTransform& pose) {
  slot.pose = pose;
  if (slot.place == ColliderSlot::Place::InBody) {
    BodySlot& owner = *slot.body;
    if (!owner.direct) {
      owner.compound->updateChildTransform(slot.childIndex, pose, true);
    } else if (!(pose == btTransform::getIdentity())) {
      RebuildCompound(owner);  // no longer centred: back into a compound
    }
    // A box resized in place keeps its contacts.
    world_->updateSingleAabb(owner.body.get());
    owner.massDirty = true;
  } else {
    slot.object->setWorldTransform(pose);
    slot.object->setInterpolationWorldTransform(pose);
    world_->updateSingleAabb(slot.object.get());
  }
}

// ---- filtering ----

ColliderSlot* PhysicsWorldImpl::Resolve(const btCollisionObject* object, int childIndex) const {
  const ObjectTag* tag = TagOf(object);
  if (!tag) return nullptr;
  if (tag->single) return tag->single;
  if (!tag->body) return nullptr;
  const auto& solids = tag->body->solids;
  if (childIndex >= 0 && childIndex < static_cast<int>(solids.size())) return solids[childIndex];
  return solids.size() == 1 ? solids.front() : nullptr;
}

const ColliderSlot* PhysicsWorldImpl::SoleCollider(const btCollisionObject* object) {
  const ObjectTag* tag = TagOf(object);
  if (!tag) return nullptr;
  if (tag->single) return tag->single;
  return tag->body && tag->body->solids.size() == 1 ? tag->body->solids.front() : nullptr;
}

bool PhysicsWorldImpl::Ignored(const ColliderSlot& a, const ColliderSlot& b) const {
  if (LayersIgnored(a.collider->layer_, b.collider->layer_)) return true;
  if (ignoredPairs_.empty()) return false;
  return ignoredPairs_.count({std::min(a.id, b.id), std::max(a.id, b.id)}) > 0;
}

bool PhysicsWorldImpl::MayMeet(const btCollisionObject* a, const btCollisionObject* b) const {
  const ObjectTag* tagA = TagOf(a);
  const ObjectTag* tagB = TagOf(b);
  if (!tagA || !tagB) return false;
  const auto isTrigger = [](const ObjectTag* tag) { return tag->single && tag->single->trigger; };
  const auto isMoving = [](const ObjectTag* tag) { return tag->body && !tag->single && !tag->body->kinematicApplied; };
  // Solid shapes meet only when one of them belongs to a moving body; kinematic and static
  // solids pass through each other without a word.
  return isTrigger(tagA) || isTrigger(tagB) || isMoving(tagA) || isMoving(tagB);
}

void PhysicsWorldImpl::NearPair(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                const btDispatcherInfo& info) {
  const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (!MayMeet(a, b)) return;
  if (ignoreRuleCount_ > 0) {
    // Two objects of one collider each on layers that ignore each other: nothing to work out.
    const ColliderSlot* onlyA = SoleCollider(a);
    const ColliderSlot* onlyB = SoleCollider(b);
    if (onlyA && onlyB && LayersIgnored(onlyA->collider->layer_, onlyB->collider->layer_)) return;
  }
  const auto isTrigger = [](const btCollisionObject* o) {
    const ObjectTag* tag = TagOf(o);
    return tag->single && tag->single->trigger;
  };
  if (isTrigger(a) || isTrigger(b)) {
    // A trigger only needs to know whether it is entered: no contact points, no manifold.
    TouchTriggers(*a, *b);
    return;
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

namespace {
// A box in the world: its centre, its axes (the basis's columns) and its half extents.
struct WorldBox {
  btVector3 centre;
  btMatrix3x3 basis;
  btVector3 half;
};

// How far apart two boxes are along the axis that separates them best (negative when they
// overlap), by the separating axis test: the faces of each, and the cross products of edges.
float Separation(const WorldBox& a, const WorldBox& b) {
  if (a.basis == btMatrix3x3::getIdentity() && b.basis == btMatrix3x3::getIdentity()) {
    // Two unturned boxes, as most are: their own axes are the only ones that matter.
    const btVector3 gap = (b.centre - a.centre).absolute() - (a.half + b.half);
    return std::max({gap.x(), gap.y(), gap.z()});
  }
  constexpr float kParallel = 1e-6f;
  float r[3][3], absR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      r[i][j] = a.basis.getColumn(i).dot(b.basis.getColumn(j));
      absR[i][j] = std::abs(r[i][j]) + kParallel;
    }
  const btVector3 d = b.centre - a.centre;
  const float t[3] = {d.dot(a.basis.getColumn(0)), d.dot(a.basis.getColumn(1)), d.dot(a.basis.getColumn(2))};
  float worst = -std::numeric_limits<float>::infinity();
  for (int i = 0; i < 3; ++i) {
    const float rb = b.half[0] * absR[i][0] + b.half[1] * absR[i][1] + b.half[2] * absR[i][2];
    worst = std::max(worst, std::abs(t[i]) - (a.half[i] + rb));
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = a.half[0] * absR[0][j] + a.half[1] * absR[1][j] + a.half[2] * absR[2][j];
    const float tb = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
    worst = std::max(worst, std::abs(tb) - (ra + b.half[j]));
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      // The axis is a's edge i crossed with b's edge j; its length is the sine of their angle.
      const float length = std::sqrt(std::max(0.0f, 1.0f - r[i][j] * r[i][j]));
      if (length < 1e-4f) continue;  // parallel edges: the face axes already decide
      const float ra = a.half[i1] * absR[i2][j] + a.half[i2] * absR[i1][j];
      const float rb = b.half[j1] * absR[i][j2] + b.half[j2] * absR[i][j1];
      const float tc = std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
      worst = std::max(worst, (tc - (ra + rb)) / length);
    }
  }
  return worst;
}
}  // namespace

template <class F>
void PhysicsWorldImpl::ForEachPart(const btCollisionObject& object, F&& f) {
  const ObjectTag* tag = TagOf(&object);
  if (tag->single) {
    f(*tag->single, object.getWorldTransform());
    return;
  }
  for (ColliderSlot* solid : tag->body->solids) f(*solid, object.getWorldTransform() * solid->pose);
}

void PhysicsWorldImpl::TouchTriggers(const btCollisionObject& a, const btCollisionObject& b) {
  const bool rules = HasIgnoreRules();
  ForEachPart(a, [&](ColliderSlot& slotA, const btTransform& poseA) {
    const WorldBox boxA{poseA.getOrigin(), poseA.getBasis(), slotA.halfExtents};
    ForEachPart(b, [&](ColliderSlot& slotB, const btTransform& poseB) {
      if (&slotA == &slotB || !(slotA.trigger || slotB.trigger) || (rules && Ignored(slotA, slotB))) return;
      const std::pair key(std::min(slotA.id, slotB.id), std::max(slotA.id, slotB.id));
      // As with contacts, a touch is kept until the boxes are a contact's breaking distance apart.
      const bool wasTouching = std::binary_search(touching_.begin(), touching_.end(), key);
      const float separation = Separation(boxA, {poseB.getOrigin(), poseB.getBasis(), slotB.halfExtents});
      if (separation > (wasTouching ? gContactBreakingThreshold : 0.0f)) return;
      const bool aLower = slotA.id < slotB.id;
      touches_.push_back({key.first, key.second, aLower ? &slotA : &slotB, aLower ? &slotB : &slotA, true});
    });
  });
}

void PhysicsWorldImpl::FilterContacts() {
  const bool rules = HasIgnoreRules();
  const int manifoldCount = dispatcher_->getNumManifolds();
  for (int m = 0; m < manifoldCount; ++m) {
    btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(m);
    // A pair skipped by the narrow phase (a body just made kinematic) keeps its old points.
    if (!MayMeet(manifold->getBody0(), manifold->getBody1())) {
      manifold->clearManifold();
      continue;
    }
    if (rules) {
      // Ignore rules are per collider while a body's solids share one Bullet object: drop the
      // points of ignored collider pairs before the solver sees them.
      for (int i = manifold->getNumContacts() - 1; i >= 0; --i) {
        const btManifoldPoint& point = manifold->getContactPoint(i);
        const ColliderSlot* a = Resolve(manifold->getBody0(), point.m_index0);
        const ColliderSlot* b = Resolve(manifold->getBody1(), point.m_index1);
        if (!a || !b || Ignored(*a, *b)) manifold->removeContactPoint(i);
      }
    }
    if (stepOverHeight_ > 0.0f && manifold->getNumContacts() > 0) StepOver(*manifold);
  }
}

namespace {
// How far a box reaches up or down from its centre along the world's y.
float VerticalReach(const btMatrix3x3& basis, const btVector3& half) {
  return std::abs(basis[1][0]) * half.x() + std::abs(basis[1][1]) * half.y() + std::abs(basis[1][2]) * half.z();
}
}  // namespace

void PhysicsWorldImpl::StepOver(btPersistentManifold& manifold) const {
  // A box's top face is level when its own up axis is the world's.
  constexpr float kLevel = 0.9999f;
  // A contact whose normal is nearer the horizontal than this is with a side face.
  constexpr float kSideFace = 0.7f;
  const btCollisionObject* objects[2] = {manifold.getBody0(), manifold.getBody1()};
  for (int fixedSide = 0; fixedSide < 2; ++fixedSide) {
    const ObjectTag* fixedTag = TagOf(objects[fixedSide]);
    const ObjectTag* movingTag = TagOf(objects[1 - fixedSide]);
    const bool fixedBox = fixedTag && fixedTag->single && !fixedTag->single->trigger && !fixedTag->body;
    const bool movingBody = movingTag && movingTag->body && !movingTag->single && !movingTag->body->kinematicApplied;
    if (!fixedBox || !movingBody) continue;
    const ColliderSlot& ground = *fixedTag->single;
    const btMatrix3x3& groundBasis = ground.pose.getBasis();
    if (groundBasis[1][1] < kLevel) return;
    const float top = ground.pose.getOrigin().y() + VerticalReach(groundBasis, ground.halfExtents);
    // How far under the top the body meets the side: at its lowest contact with it (a body that
    // pitches up a slope meets the edge at the top of the slope with its nose, well above its
    // lowest corner).
    // A body reaching under the box (up against a thin one from below) is left alone.
    const float bottom = ground.pose.getOrigin().y() - VerticalReach(groundBasis, ground.halfExtents);
    float lowest = std::numeric_limits<float>::infinity();
    for (int i = 0; i < manifold.getNumContacts(); ++i) {
      const btManifoldPoint& point = manifold.getContactPoint(i);
      if (std::abs(point.m_normalWorldOnB.y()) >= kSideFace) continue;
      const ColliderSlot* part = Resolve(objects[1 - fixedSide], fixedSide == 1 ? point.m_index0 : point.m_index1);
      if (!part) return;
      const btTransform pose = objects[1 - fixedSide]->getWorldTransform() * part->pose;
      if (pose.getOrigin().y() - VerticalReach(pose.getBasis(), part->halfExtents) < bottom) return;
      lowest = std::min({lowest, point.getPositionWorldOnA().y(), point.getPositionWorldOnB().y()});
    }
    const float lip = top - lowest;
    if (!(lip > 0.0f) || lip > stepOverHeight_) return;
    const btVector3 up(0, fixedSide == 1 ? 1.0f : -1.0f, 0);  // Bullet's normal points from body 1 to body 0
    for (int i = 0; i < manifold.getNumContacts(); ++i) {
      btManifoldPoint& point = manifold.getContactPoint(i);
      if (std::abs(point.m_normalWorldOnB.y()) >= kSideFace) continue;
      point.m_normalWorldOnB = up;
      point.m_distance1 = -lip;
      // What the side face pushed with is not what the top pushes with.
      point.m_appliedImpulse = 0.0f;
      point.m_appliedImpulseLateral1 = 0.0f;
      point.m_appliedImpulseLateral2 = 0.0f;
    }
    return;
  }
}

void PhysicsWorldImpl::SetIgnored(Collider& a, Collider& b, bool ignore) {
  const std::uint64_t idA = IdOf(a);
  const std::uint64_t idB = IdOf(b);
  const std::pair key(std::min(idA, idB), std::max(idA, idB));
  if (ignore) {
    ignoredPairs_.insert(key);
  } else {
    ignoredPairs_.erase(key);
  }
}

bool PhysicsWorldImpl::IsIgnored(const Collider& a, const Collider& b) const {
  if (!a.slot_ || !b.slot_) return false;
  return ignoredPairs_.count({std::min(a.slot_->id, b.slot_->id), std::max(a.slot_->id, b.slot_->id)}) > 0;
}

void PhysicsWorldImpl::SetLayersIgnored(int a, int b, bool ignore) {
  for (int layer : {a, b})
    if (layer < 0 || layer >= PhysicsWorld::kLayerCount)
      throw std::out_of_range(fmt::format("Layer {} is outside 0 to {}", layer, PhysicsWorld::kLayerCount - 1));
  if (ignore) {
    layerIgnore_[a] |= 1u << b;
    layerIgnore_[b] |= 1u << a;
  } else {
    layerIgnore_[a] &= ~(1u << b);
    layerIgnore_[b] &= ~(1u << a);
  }
  ignoreRuleCount_ = 0;
  for (std::uint32_t bits : layerIgnore_) ignoreRuleCount_ += bits != 0;
}

// ---- the step ----

void PhysicsWorldImpl::Step(float dt) {
  ++stepCount;
  Sync();
  ApplyForces(dt);
  world_->stepSimulation(dt, 0);
  WriteBack();
  CollectEvents();
  Deliver();
}

void PhysicsWorldImpl::ApplyForces(float dt) {
  for (BodySlot* b : forcedOutside_) {
    b->forcedOutside = false;
    if (!b->inWorld) b->rigidbody->ClearForces();
  }
  forcedOutside_.clear();
  for (BodySlot* slotPtr : liveBodies_) {
    BodySlot& slot = *slotPtr;
    Rigidbody& rb = *slot.rigidbody;
    slot.impactVelocity = Vector3(0.0f);
    if (!slot.inWorld || rb.isKinematic_) {
      rb.ClearForces();
      continue;
    }
    Vector3 v = rb.velocity_;
    Vector3 w = rb.angularVelocity_;
    const float inverseMass = 1.0f / rb.mass_;
    if (rb.useGravity_) v += gravity * dt;
    v += rb.force_ * (inverseMass * dt) + rb.acceleration_ * dt + rb.impulse_ * inverseMass + rb.velocityChange_;
    rb.ClearForces();
    if (rb.drag_ > 0.0f) v *= 1.0f / (1.0f + rb.drag_ * dt);
    if (rb.angularDrag_ > 0.0f) w *= 1.0f / (1.0f + rb.angularDrag_ * dt);
    const auto position3 = FrozenPosition(rb.constraints_);
    const auto rotation3 = FrozenRotation(rb.constraints_);
    for (int axis = 0; axis < 3; ++axis) {
      if (position3[axis]) v[axis] = 0.0f;
      if (rotation3[axis]) w[axis] = 0.0f;
    }
    slot.impactVelocity = v;
    slot.preStepOrigin = slot.body->getWorldTransform().getOrigin();
    slot.preStepBasis = slot.body->getWorldTransform().getBasis();
    slot.body->setLinearVelocity(ToBt(v));
    slot.body->setAngularVelocity(ToBt(w));
  }
}

void PhysicsWorldImpl::WriteBack() {
  for (BodySlot* slotPtr : liveBodies_) {
    BodySlot& slot = *slotPtr;
    if (!slot.inWorld || slot.kinematicApplied) continue;
    Rigidbody& rb = *slot.rigidbody;
    btTransform pose = slot.body->getWorldTransform();
    Vector3 position = FromBt(pose.getOrigin());
    Vector3 velocity = FromBt(slot.body->getLinearVelocity());
    Vector3 angular = FromBt(slot.body->getAngularVelocity());
    const Vector3 before = FromBt(slot.preStepOrigin);
    const auto position3 = FrozenPosition(rb.constraints_);
    const auto rotation3 = FrozenRotation(rb.constraints_);
    bool corrected = false;
    for (int axis = 0; axis < 3; ++axis) {
      if (position3[axis]) {
        // The solver's position correction does not honour the factors exactly.
        corrected = corrected || position[axis] != before[axis];
        position[axis] = before[axis];
        velocity[axis] = 0.0f;
      }
      if (rotation3[axis]) angular[axis] = 0.0f;
    }
    const bool rotationFrozen = rotation3[0] && rotation3[1] && rotation3[2];
    if (rotationFrozen && !(pose.getBasis() == slot.preStepBasis)) {
      pose.setBasis(slot.preStepBasis);
      corrected = true;
    }
    if (corrected) {
      pose.setOrigin(ToBt(position));
      slot.body->setCenterOfMassTransform(pose);
    }
    slot.body->setLinearVelocity(ToBt(velocity));
    slot.body->setAngularVelocity(ToBt(angular));
    rb.position_ = position;
    // A fully frozen rotation keeps the quaternion the game gave, untouched by matrix round trips.
    if (!rotationFrozen) rb.rotation_ = glm::normalize(FromBt(pose.getRotation()));
    rb.velocity_ = velocity;
    rb.angularVelocity_ = angular;
    Transform& t = rb.GetTransform();
    t.SetPosition(rb.position_);
    t.SetRotation(rb.rotation_);
    rb.writtenPosition_ = t.Position();
    rb.writtenRotation_ = t.Rotation();
  }
}

// ---- events ----

void PhysicsWorldImpl::CollectEvents() {
  // Trigger overlaps were filed during the step; solid contacts are in Bullet's manifolds.
  const int manifoldCount = dispatcher_->getNumManifolds();
  for (int m = 0; m < manifoldCount; ++m) {
    const btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(m);
    for (int i = 0; i < manifold->getNumContacts(); ++i) {
      const btManifoldPoint& point = manifold->getContactPoint(i);
      ColliderSlot* a = Resolve(manifold->getBody0(), point.m_index0);
      ColliderSlot* b = Resolve(manifold->getBody1(), point.m_index1);
      if (!a || !b || a == b) continue;
      if (a->id > b->id) std::swap(a, b);
      if (!touches_.empty() && touches_.back().lower == a && touches_.back().higher == b) continue;
      touches_.push_back({a->id, b->id, a, b, a->trigger || b->trigger});
    }
  }
  std::sort(touches_.begin(), touches_.end(), [](const Touch& x, const Touch& y) {
    return std::tie(x.lowerId, x.higherId) < std::tie(y.lowerId, y.higherId);
  });
  const auto velocityOf = [](const ColliderSlot* slot) {
    return slot->body ? slot->body->impactVelocity : Vector3(0.0f);
  };
  events_.clear();
  eventContacts_.clear();
  touchingNow_.clear();
  for (const Touch& touch : touches_) {
    const std::pair key(touch.lowerId, touch.higherId);
    if (!touchingNow_.empty() && touchingNow_.back() == key) continue;
    touchingNow_.push_back(key);
    if (std::binary_search(touching_.begin(), touching_.end(), key)) continue;
    PendingEvent& event = events_.emplace_back();
    event.lower = touch.lower->collider;
    event.higher = touch.higher->collider;
    event.trigger = touch.trigger;
    if (touch.trigger) continue;
    event.relativeVelocity = velocityOf(touch.higher) - velocityOf(touch.lower);
    // The pair's contact points, in the order Bullet has them.
    event.firstContact = eventContacts_.size();
    for (int m = 0; m < manifoldCount; ++m) {
      const btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(m);
      for (int i = 0; i < manifold->getNumContacts(); ++i) {
        const btManifoldPoint& point = manifold->getContactPoint(i);
        const ColliderSlot* a = Resolve(manifold->getBody0(), point.m_index0);
        const ColliderSlot* b = Resolve(manifold->getBody1(), point.m_index1);
        if (!a || !b || std::min(a->id, b->id) != key.first || std::max(a->id, b->id) != key.second) continue;
        // Bullet's normal points from body 1 toward body 0.
        const Vector3 normal = FromBt(point.m_normalWorldOnB) * (a->id < b->id ? 1.0f : -1.0f);
        const Vector3 at = (FromBt(point.getPositionWorldOnA()) + FromBt(point.getPositionWorldOnB())) * 0.5f;
        eventContacts_.push_back({at, normal, point.getDistance()});
      }
    }
    event.contactCount = eventContacts_.size() - event.firstContact;
  }
  std::swap(touching_, touchingNow_);
  touches_.clear();
}

void PhysicsWorldImpl::Deliver() {
  // Handlers cannot step the world, so the lists stay put while they run.
  for (const PendingEvent& event : events_) {
    DeliverSide(event, true);
    DeliverSide(event, false);
  }
}

void PhysicsWorldImpl::DeliverSide(const PendingEvent& event, bool lowerSide) {
  const Handle<Collider>& self = lowerSide ? event.lower : event.higher;
  const Handle<Collider>& other = lowerSide ? event.higher : event.lower;
  if (!self || !other) return;
  // The collider's object hears of it, and so does its body's object (where the behaviour
  // driving the body usually sits) when that is another object.
  std::array<Handle<GameObject>, 2> targets{Handle<GameObject>(&self->GetGameObject()), Handle<GameObject>()};
  if (Rigidbody* rb = self->AttachedRigidbody(); rb && &rb->GetGameObject() != &self->GetGameObject())
    targets[1] = Handle<GameObject>(&rb->GetGameObject());
  Scene& scene = engine_.GetScene();
  const float sign = lowerSide ? 1.0f : -1.0f;
  for (const Handle<GameObject>& target : targets) {
    if (!target || !self || !other) continue;
    if (event.trigger) {
      scene.SendTriggerEnter(*target, *other);
      continue;
    }
    std::vector<ContactPoint> contacts = std::move(contactScratch_);
    contacts.clear();
    for (std::size_t i = event.firstContact; i < event.firstContact + event.contactCount; ++i) {
      const PendingContact& c = eventContacts_[i];
      contacts.push_back({c.point, c.normal * sign, c.separation, self.Get(), other.Get()});
    }
    Collision collision(*other, *self, event.relativeVelocity * sign, std::move(contacts));
    scene.SendCollisionEnter(*target, collision);
    contactScratch_ = std::move(collision.contacts_);
  }
}

// ---- queries ----

namespace {
class RayCallback : public btCollisionWorld::RayResultCallback {
 public:
  using Resolver = std::function<ColliderSlot*(const btCollisionObject*, int)>;
  RayCallback(Resolver resolve, std::uint32_t layerMask, bool hitTriggers)
      : resolve_(std::move(resolve)), layerMask_(layerMask), hitTriggers_(hitTriggers) {}

  bool needsCollision(btBroadphaseProxy* /*proxy*/) const override { return true; }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    ColliderSlot* slot = resolve_(result.m_collisionObject, child);
    if (!slot || (slot->trigger && !hitTriggers_) || !((layerMask_ >> slot->collider->Layer()) & 1u))
      return m_closestHitFraction;
    if (result.m_hitFraction >= m_closestHitFraction && m_collisionObject) return m_closestHitFraction;
    m_closestHitFraction = result.m_hitFraction;
    m_collisionObject = result.m_collisionObject;
    hit = slot;
    normal = normalInWorldSpace ? result.m_hitNormalLocal
                                : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    return result.m_hitFraction;
  }

  ColliderSlot* hit = nullptr;
  btVector3 normal{0, 0, 0};

 private:
  Resolver resolve_;
  std::uint32_t layerMask_;
  bool hitTriggers_;
};
}  // namespace

bool PhysicsWorldImpl::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit* hit,
                               std::uint32_t layerMask, bool hitTriggers) {
  const float length = glm::length(direction);
  if (!(length > 0.0f) || !(maxDistance > 0.0f) || !std::isfinite(maxDistance)) return false;
  Sync();
  const Vector3 to = origin + direction / length * maxDistance;
  RayCallback callback([this](const btCollisionObject* o, int child) { return Resolve(o, child); }, layerMask,
                       hitTriggers);
  world_->rayTest(ToBt(origin), ToBt(to), callback);
  if (!callback.hit) return false;
  if (hit) {
    const float fraction = callback.m_closestHitFraction;
    hit->point = origin + (to - origin) * fraction;
    hit->normal = glm::normalize(FromBt(callback.normal));
    hit->distance = fraction * maxDistance;
    hit->collider = callback.hit->collider;
    hit->rigidbody = callback.hit->collider->AttachedRigidbody();
  }
  return true;
}

}  // namespace detail

// ---- the public face ----

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<detail::PhysicsWorldImpl>(engine)) {
  engine.AddFixedStepHook([this](float dt) { impl_->Step(dt); });
}

PhysicsWorld::~PhysicsWorld() = default;

Vector3 PhysicsWorld::Gravity() const { return impl_->gravity; }
void PhysicsWorld::SetGravity(const Vector3& gravity) { impl_->gravity = gravity; }

int PhysicsWorld::SolverIterations() const { return impl_->SolverIterations(); }
void PhysicsWorld::SetSolverIterations(int iterations) { impl_->SetSolverIterations(iterations); }
float PhysicsWorld::StepOverHeight() const { return impl_->StepOverHeight(); }
void PhysicsWorld::SetStepOverHeight(float metres) { impl_->SetStepOverHeight(metres); }

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) { impl_->SetIgnored(a, b, ignore); }
bool PhysicsWorld::GetIgnoreCollision(const Collider& a, const Collider& b) const { return impl_->IsIgnored(a, b); }

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) { impl_->SetLayersIgnored(a, b, ignore); }
bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
  return impl_->LayersIgnored(a, b);
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit* hit,
                           std::uint32_t layerMask, bool hitTriggers) {
  return impl_->Raycast(origin, direction, maxDistance, hit, layerMask, hitTriggers);
}

long long PhysicsWorld::StepCount() const { return impl_->stepCount; }

void PhysicsWorld::Register(Rigidbody& body) {
  impl_->Register(body);
  body.world_ = this;
}
void PhysicsWorld::Unregister(Rigidbody& body) { impl_->Unregister(body); }
void PhysicsWorld::Register(Collider& collider) {
  impl_->Register(collider);
  collider.world_ = this;
}
void PhysicsWorld::Unregister(Collider& collider) { impl_->Unregister(collider); }
void PhysicsWorld::ColliderChanged() { impl_->ColliderChanged(); }
void PhysicsWorld::ForceAdded(Rigidbody& body) { impl_->ForceAdded(body); }

}  // namespace engine
