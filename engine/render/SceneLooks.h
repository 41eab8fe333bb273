#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

class BoxLook;
class BoxMesh;
class Camera;
class Light;
class ParticleSystem;

// Every look the scene holds (boxes, models, particle systems, cameras and lights), listed as the components are
// created and destroyed, so that the renderer finds them without walking every object and
// component of the scene each frame. Inactive ones stay listed; the renderer skips them.
class SceneLooks : public Subsystem {
 public:
  explicit SceneLooks(Engine& /*engine*/) {
    // Room for a long stage: listing the looks of the pieces laid during a race allocates nothing.
    boxes_.reserve(4096);
    meshes_.reserve(64);
    particles_.reserve(128);
    cameras_.reserve(8);
    lights_.reserve(8);
  }

  // Finds the engine's list (nullptr when the engine has none, e.g. while it shuts down).
  static SceneLooks* Of(const Component& component);

  void Add(BoxLook* look) { Add(boxes_, look); }
  void Add(BoxMesh* mesh) { Add(meshes_, mesh); }
  void Add(ParticleSystem* system) { Add(particles_, system); }
  void Add(Camera* camera) { Add(cameras_, camera); }
  void Add(Light* light) { Add(lights_, light); }
  void Remove(const BoxLook* look) { Remove(boxes_, look); }
  void Remove(const BoxMesh* mesh) { Remove(meshes_, mesh); }
  void Remove(const ParticleSystem* system) { Remove(particles_, system); }
  void Remove(const Camera* camera) { Remove(cameras_, camera); }
  void Remove(const Light* light) { Remove(lights_, light); }

  const std::vector<BoxLook*>& Boxes() const { return boxes_; }
  const std::vector<BoxMesh*>& Meshes() const { return meshes_; }
  const std::vector<ParticleSystem*>& Particles() const { return particles_; }
  // In the order they were made.
  const std::vector<Camera*>& Cameras() const { return cameras_; }
  const std::vector<Light*>& Lights() const { return lights_; }
  // Changes whenever a look is added or removed.
  std::uint64_t Version() const { return version_; }

 private:
  template <class T>
  void Add(std::vector<T*>& list, T* item) {
    list.push_back(item);
    ++version_;
  }
  template <class T>
  void Remove(std::vector<T*>& list, const T* item) {
    for (std::size_t i = list.size(); i-- > 0;)
      if (list[i] == item) {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        ++version_;
        return;
      }
  }

  std::vector<BoxLook*> boxes_;
  std::vector<BoxMesh*> meshes_;
  std::vector<ParticleSystem*> particles_;
  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  std::uint64_t version_ = 0;
};

}  // namespace engine
