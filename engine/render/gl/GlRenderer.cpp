// The GL renderer: desktop GL 3.3 core or OpenGL ES 3.0, through epoxy.
#include <epoxy/gl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshMotion.h"
#include "engine/render/BoxLook.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/PngFile.h"
#include "engine/render/gl/UiRenderer.h"

namespace engine {

namespace {

constexpr const char* kBoxVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uEye;
out vec3 vNormal;
out vec4 vColor;
out float vDistance;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  // A box's faces stay perpendicular to its axes under rotation and scale, so the model's own
  // 3x3 carries each face normal to the right direction.
  vNormal = mat3(model) * aNormal;
  vColor = aColor;
  vDistance = distance(world.xyz, uEye);
  gl_Position = uViewProjection * world;
}
)";

constexpr const char* kBoxFragment = R"(
in vec3 vNormal;
in vec4 vColor;
in float vDistance;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  float lit = max(dot(n, -uSunDirection), 0.0);
  vec3 color = vColor.rgb * (uAmbient + uSunColor * lit);
  float fog = clamp((vDistance - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
  fragColor = vec4(mix(color, uFogColor, fog), vColor.a);
}
)";

constexpr const char* kSkyVertex = R"(
out float vHeight;
void main() {
  // One triangle that covers the screen.
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vHeight = corner.y;
  gl_Position = vec4(corner * 2.0 - 1.0, 1.0, 1.0);
}
)";

constexpr const char* kSkyFragment = R"(
in float vHeight;
uniform vec3 uTop;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() {
  fragColor = vec4(mix(uHorizon, uTop, clamp(vHeight * 1.2 - 0.1, 0.0, 1.0)), 1.0);
}
)";

// A unit cube around the origin: position and normal, six faces of two triangles, each wound
// counter clockwise as a camera outside the box sees it (the front faces GL keeps).
std::vector<float> CubeVertices() {
  struct Face {
    Vector3 normal, u, v;
  };
  // Seen from outside, u points right and v up on each face (the engine's frame is left-handed:
  // x right, y up, z forward).
  const Face faces[] = {{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
                        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}};
  std::vector<float> out;
  for (const Face& f : faces) {
    const Vector3 c = f.normal * 0.5f;
    const Vector3 corners[4] = {c - f.u * 0.5f - f.v * 0.5f, c + f.u * 0.5f - f.v * 0.5f, c + f.u * 0.5f + f.v * 0.5f,
                                c - f.u * 0.5f + f.v * 0.5f};
    for (int i : {0, 1, 2, 0, 2, 3}) {
      out.insert(out.end(), {corners[i].x, corners[i].y, corners[i].z, f.normal.x, f.normal.y, f.normal.z});
    }
  }
  return out;
}

struct BoxInstance {
  glm::mat4 model;
  Color color;
};

glm::vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

class GlRenderer final : public Renderer {
 public:
  GlRenderer(const RendererOptions& options, gl::Program box, gl::Program sky, std::unique_ptr<gl::UiRenderer> ui)
      : options_(options), boxProgram_(std::move(box)), skyProgram_(std::move(sky)), ui_(std::move(ui)) {
    MakeBuffers();
  }

  ~GlRenderer() override {
    glDeleteBuffers(1, &cubeBuffer_);
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteVertexArrays(1, &boxArray_);
    glDeleteVertexArrays(1, &emptyArray_);
  }

  void Draw(Engine& engine, int drawableW, int drawableH) override;
  bool SaveScreenshot(const std::filesystem::path& png) override;

 private:
  void MakeBuffers();
  void CollectBoxes(const Scene& scene);
  void DrawWorld(Engine& engine);

  RendererOptions options_;
  gl::Program boxProgram_;
  gl::Program skyProgram_;
  std::unique_ptr<gl::UiRenderer> ui_;
  GLuint cubeBuffer_ = 0, instanceBuffer_ = 0, boxArray_ = 0, emptyArray_ = 0;
  GLsizei cubeVertexCount_ = 0;
  std::size_t instanceCapacity_ = 0;
  std::vector<BoxInstance> boxes_;
  int lastWidth_ = 0, lastHeight_ = 0;
};

void GlRenderer::MakeBuffers() {
  const std::vector<float> cube = CubeVertices();
  cubeVertexCount_ = static_cast<GLsizei>(cube.size() / 6);
  glGenVertexArrays(1, &boxArray_);
  glGenVertexArrays(1, &emptyArray_);
  glGenBuffers(1, &cubeBuffer_);
  glGenBuffers(1, &instanceBuffer_);
  glBindVertexArray(boxArray_);
  glBindBuffer(GL_ARRAY_BUFFER, cubeBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(cube.size() * sizeof(float)), cube.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  for (GLuint column = 0; column < 4; ++column) {
    glEnableVertexAttribArray(2 + column);
    glVertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, sizeof(BoxInstance),
                          reinterpret_cast<void*>(column * sizeof(glm::vec4)));
    glVertexAttribDivisor(2 + column, 1);
  }
  glEnableVertexAttribArray(6);
  glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(BoxInstance),
                        reinterpret_cast<void*>(offsetof(BoxInstance, color)));
  glVertexAttribDivisor(6, 1);
  glBindVertexArray(0);
}

void GlRenderer::CollectBoxes(const Scene& scene) {
  boxes_.clear();
  const auto now = static_cast<float>(Time::Now());
  for (const auto& object : scene.Objects()) {
    if (!object->IsAlive() || !object->ActiveInHierarchy()) continue;
    for (const auto& component : object->Components()) {
      if (!component->IsAlive()) continue;
      if (const auto* look = dynamic_cast<const BoxLook*>(component.get())) {
        glm::mat4 model = object->GetTransform().LocalToWorldMatrix();
        model = glm::scale(glm::translate(model, look->Center), look->Size);
        boxes_.push_back({model, look->Color});
      } else if (const auto* mesh = dynamic_cast<const BoxMesh*>(component.get())) {
        const glm::mat4 world = object->GetTransform().LocalToWorldMatrix();
        for (const MeshBox& box : mesh->Boxes) boxes_.push_back({MeshBoxMatrix(world, box, now), box.color});
      }
    }
  }
}

void GlRenderer::Draw(Engine& engine, int drawableW, int drawableH) {
  lastWidth_ = std::max(drawableW, 0);
  lastHeight_ = std::max(drawableH, 0);
  if (lastWidth_ == 0 || lastHeight_ == 0) return;
  glViewport(0, 0, lastWidth_, lastHeight_);
  glDepthMask(GL_TRUE);
  glClearColor(0.80f, 0.94f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  DrawWorld(engine);
  ui_->Draw(engine.GetScene(), lastWidth_, lastHeight_);
}

void GlRenderer::DrawWorld(Engine& engine) {
  const Scene& scene = engine.GetScene();
  Camera* camera = scene.FindObjectOfType<Camera>();
  const Color skyTop = Color::FromBytes(0x4F, 0xB8, 0xEE);
  const Color horizon = Color::FromBytes(0xCD, 0xEF, 0xFF);

  glDisable(GL_DEPTH_TEST);
  glUseProgram(skyProgram_.Id());
  glUniform3fv(skyProgram_.Uniform("uTop"), 1, &Rgb(skyTop)[0]);
  glUniform3fv(skyProgram_.Uniform("uHorizon"), 1, &Rgb(horizon)[0]);
  glBindVertexArray(emptyArray_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  if (!camera) return;

  const float aspect = static_cast<float>(lastWidth_) / static_cast<float>(lastHeight_);
  camera->SetAspect(aspect);
  const glm::mat4 viewProjection = camera->ProjectionMatrix(aspect) * camera->ViewMatrix();
  CollectBoxes(scene);
  if (boxes_.empty()) return;

  Vector3 sunDirection = glm::normalize(Vector3(0.35f, -0.8f, 0.45f));
  Color sunColor = Color::FromBytes(0xFF, 0xF4, 0xE0);
  Color ambient = Color(0.36f, 0.42f, 0.45f);
  if (const Light* light = scene.FindObjectOfType<Light>()) {
    sunDirection = light->GetTransform().Forward();
    sunColor = Color(light->Color.r * light->Intensity, light->Color.g * light->Intensity,
                     light->Color.b * light->Intensity);
    ambient = light->Ambient;
  }
  const Vector3 eye = camera->GetTransform().Position();
  const float fogStart = 60.0f;
  const float fogEnd = std::max(fogStart + 1.0f, std::min(camera->FarClipPlane(), 260.0f));

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glUseProgram(boxProgram_.Id());
  glUniformMatrix4fv(boxProgram_.Uniform("uViewProjection"), 1, GL_FALSE, &viewProjection[0][0]);
  glUniform3fv(boxProgram_.Uniform("uEye"), 1, &eye[0]);
  glUniform3fv(boxProgram_.Uniform("uSunDirection"), 1, &sunDirection[0]);
  glUniform3fv(boxProgram_.Uniform("uSunColor"), 1, &Rgb(sunColor)[0]);
  glUniform3fv(boxProgram_.Uniform("uAmbient"), 1, &Rgb(ambient)[0]);
  glUniform3fv(boxProgram_.Uniform("uFogColor"), 1, &Rgb(horizon)[0]);
  glUniform2f(boxProgram_.Uniform("uFogRange"), fogStart, fogEnd);

  glBindVertexArray(boxArray_);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const auto bytes = static_cast<GLsizeiptr>(boxes_.size() * sizeof(BoxInstance));
  if (boxes_.size() > instanceCapacity_) {
    instanceCapacity_ = boxes_.capacity();
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(BoxInstance)), nullptr,
                 GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, boxes_.data());
  glDrawArraysInstanced(GL_TRIANGLES, 0, cubeVertexCount_, static_cast<GLsizei>(boxes_.size()));
  glBindVertexArray(0);
}

bool GlRenderer::SaveScreenshot(const std::filesystem::path& png) {
  if (lastWidth_ == 0 || lastHeight_ == 0) {
    Log::Error(fmt::format("Screenshot {}: nothing has been drawn yet", png.string()));
    return false;
  }
  const auto w = static_cast<std::size_t>(lastWidth_), h = static_cast<std::size_t>(lastHeight_);
  std::vector<std::uint8_t> rgba(w * h * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, lastWidth_, lastHeight_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL's rows run bottom up; a picture's top down.
  std::vector<std::uint8_t> rgb(w * h * 3);
  for (std::size_t y = 0; y < h; ++y) {
    const std::uint8_t* from = rgba.data() + (h - 1 - y) * w * 4;
    std::uint8_t* to = rgb.data() + y * w * 3;
    for (std::size_t x = 0; x < w; ++x) {
      to[x * 3 + 0] = from[x * 4 + 0];
      to[x * 3 + 1] = from[x * 4 + 1];
      to[x * 3 + 2] = from[x * 4 + 2];
    }
  }
  std::string error;
  if (!gl::WritePng(png, lastWidth_, lastHeight_, rgb, error)) {
    Log::Error(fmt::format("Screenshot {}: {}", png.string(), error));
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<Renderer> Renderer::Create(const RendererOptions& options) {
  const bool desktop = epoxy_is_desktop_gl();
  const int version = epoxy_gl_version();
  if (options.gles == desktop || version < (desktop ? 33 : 30)) {
    Log::Error(fmt::format("Renderer: the context is {} {}.{}, expected {}", desktop ? "OpenGL" : "OpenGL ES",
                           version / 10, version % 10, options.gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core"));
    return nullptr;
  }
  gl::Program box(options.gles, kBoxVertex, kBoxFragment);
  gl::Program sky(options.gles, kSkyVertex, kSkyFragment);
  for (const gl::Program* program : {&box, &sky}) {
    if (!program->Id()) {
      Log::Error("Renderer: " + program->Error());
      return nullptr;
    }
  }
  auto ui = std::make_unique<gl::UiRenderer>();
  std::string error;
  if (!ui->Init(options.gles, options.assetsDir, error)) {
    Log::Error("Renderer: " + error);
    return nullptr;
  }
  return std::make_unique<GlRenderer>(options, std::move(box), std::move(sky), std::move(ui));
}

}  // namespace engine
