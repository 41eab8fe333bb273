// The GL renderer: desktop GL 3.3 core or OpenGL ES 3.0, through epoxy.
#include <epoxy/gl.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/BoxLook.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneLooks.h"
#include "engine/render/WorldDrawList.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/PngFile.h"
#include "engine/render/gl/UiRenderer.h"

namespace engine {

namespace {

// Software GL fills pixels one by one, and every value handed from the vertex to the pixel
// stage costs a little in each pixel: the boxes are lit and fogged per vertex (their faces are
// flat, and a box is at most a segment long, so the fog's error across a face is small) and
// the pixel stage only writes the colour it gets. The surfaces with a pattern (water, checker)
// work out their pattern per pixel, on the few pixels they cover.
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
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uFillDirection;
uniform vec3 uFill;
uniform vec3 uHorizon;
uniform vec3 uTop;
uniform float uSkyRise;
uniform vec2 uFogRange;
out vec3 vColor;
#ifdef SURFACE
out vec3 vLit;
out vec3 vHaze;
out vec3 vAt;
out vec3 vSize;
#endif
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  // A box's faces stay perpendicular to its axes under rotation and scale, so the model's own
  // 3x3 carries each face normal to the right direction.
  vec3 n = normalize(mat3(model) * aNormal);
  // The sky lights the faces turned away from the sun too (the result's camera looks at them).
  vec3 lit = uAmbient + uSunColor * max(dot(n, -uSunDirection), 0.0) + uFill * max(dot(n, uFillDirection), 0.0);
  float fog = clamp((distance(world.xyz, uEye) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
  // The fog takes the colour of the sky behind the box, as the backdrop draws it: a far box
  // above the horizon melts into the blue there, not into a pale outline of itself.
  vec3 sky = mix(uHorizon, uTop, clamp(normalize(world.xyz - uEye).y * uSkyRise, 0.0, 1.0));
#ifdef SURFACE
  vLit = lit * (1.0 - fog);
  vHaze = sky * fog;
  vColor = aColor.rgb;
  vSize = vec3(length(aModel0.xyz), length(aModel1.xyz), length(aModel2.xyz));
  // Metres across the box from its centre.
  vAt = aPosition * vSize;
#else
  vColor = mix(aColor.rgb * lit, sky, fog);
#endif
  gl_Position = uViewProjection * world;
}
)";

constexpr const char* kPlainFragment = R"(
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

// Water: ripples drifting downstream (+z) in shades of the box's colour, foam along the banks.
constexpr const char* kWaterFragment = R"(
in vec3 vColor;
in vec3 vLit;
in vec3 vHaze;
in vec3 vAt;
in vec3 vSize;
uniform float uTime;
out vec4 fragColor;
void main() {
  float t = uTime;
  float ripple = sin(vAt.z * 0.9 - t * 2.2 + sin(vAt.x * 0.8 + t * 0.9) * 1.6) * sin(vAt.x * 1.7 + vAt.z * 0.35 - t * 1.3);
  vec3 color = mix(vColor * 0.9, vColor * 1.3 + vec3(0.05, 0.1, 0.12), smoothstep(0.2, 0.95, ripple));
  float bank = vSize.x * 0.5 - abs(vAt.x);
  float foam = 1.0 - smoothstep(0.2, 0.7 + 0.25 * sin(vAt.z * 1.3 + t * 2.0), bank);
  color = mix(color, vec3(0.96, 0.98, 1.0), foam * 0.8);
  fragColor = vec4(color * vLit + vHaze, 1.0);
}
)";

// Start and finish lines: squares of about a metre, black and white, on every face.
constexpr const char* kCheckerFragment = R"(
in vec3 vColor;
in vec3 vLit;
in vec3 vHaze;
in vec3 vAt;
in vec3 vSize;
out vec4 fragColor;
void main() {
  // Twelve squares across the box's width (a lane's width in four), whatever its size.
  vec3 cells = floor((vAt + vSize * 0.5) * (12.0 / max(vSize.x, 1.0)) + 0.001);
  float white = mod(cells.x + cells.y + cells.z, 2.0);
  // The box's own colour tints the white squares.
  vec3 color = vColor * mix(0.1, 1.0, white);
  fragColor = vec4(color * vLit + vHaze, 1.0);
}
)";

// The backdrop: a strip of bands over the screen, drawn last, at the far plane, only where
// nothing else was. Each corner is coloured by where its ray goes: up, the sky's gradient by
// how far above the horizon it looks; down, the ground it meets (a plain below the camera,
// grass near, paler far, fogged by its distance). Both meet in the fog's colour at the horizon.
constexpr int kSkyBands = 32;
constexpr const char* kSkyVertex = R"(
uniform mat4 uInverseViewProjection;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGrass;
uniform vec3 uFarGround;
uniform vec3 uEye;
uniform float uGroundY;
uniform vec2 uFogRange;
uniform float uSkyRise;
uniform float uBands;
out vec3 vColor;
void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1) / uBands) * 2.0 - 1.0;
  vec4 nearPoint = uInverseViewProjection * vec4(corner, -1.0, 1.0);
  vec4 farPoint = uInverseViewProjection * vec4(corner, 1.0, 1.0);
  vec3 ray = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
  if (ray.y >= -0.0005) {
    vColor = mix(uHorizon, uTop, clamp(ray.y * uSkyRise, 0.0, 1.0));
  } else {
    float distance = (uGroundY - uEye.y) / ray.y;
    vec3 ground = mix(uGrass, uFarGround, clamp(distance / uFogRange.y, 0.0, 1.0));
    vColor = mix(ground, uHorizon, clamp((distance - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0));
  }
  gl_Position = vec4(corner, 1.0, 1.0);
}
)";

// Without a camera: the plain gradient over the screen.
constexpr const char* kFlatSkyVertex = R"(
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform float uBands;
out vec3 vColor;
void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1) / uBands);
  vColor = mix(uHorizon, uTop, clamp(corner.y * 1.2 - 0.1, 0.0, 1.0));
  gl_Position = vec4(corner * 2.0 - 1.0, 1.0, 1.0);
}
)";

// A shadow: a quad on the ground, darkest in the middle and fading to nothing at its rim.
constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec4 aCenter;
layout(location = 1) in vec3 aHalfWidth;
layout(location = 2) in vec3 aHalfLength;
uniform mat4 uViewProjection;
uniform vec3 uEye;
uniform vec2 uFogRange;
out vec3 vAt;
void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;
  vec3 world = aCenter.xyz + aHalfWidth * corner.x + aHalfLength * corner.y;
  float fog = clamp((distance(world, uEye) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
  vAt = vec3(corner, aCenter.w * (1.0 - fog));
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

constexpr const char* kShadowFragment = R"(
in vec3 vAt;
out vec4 fragColor;
void main() {
  float d = dot(vAt.xy, vAt.xy);
  fragColor = vec4(0.05, 0.07, 0.12, vAt.z * (1.0 - smoothstep(0.2, 1.0, d)));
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

glm::vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }
Color SkyTopColor() { return Color::FromBytes(0x4F, 0xB8, 0xEE); }
Color HorizonColor() { return Color::FromBytes(0xCD, 0xEF, 0xFF); }
// How fast the sky turns from the horizon's colour to the top's as a ray rises (its full blue
// where the ray's upward part is 1 / kSkyRise): the backdrop and the fog share it.
constexpr float kSkyRise = 2.2f;
// The plain the track runs over: at the start's level, or a little below the camera.
constexpr float kGroundLevel = -0.2f;
constexpr float kGroundBelowEye = 3.0f;

std::string WithDefine(const char* define, const char* body) { return fmt::format("#define {}\n{}", define, body); }

// The renderer's programs, in its ProgramSet. The box programs come in BoxSurface's order.
enum ProgramIndex : std::size_t { kPlainBoxes, kWaterBoxes, kCheckerBoxes, kSky, kFlatSky, kShadows };

// Buffers for what changes every frame, used in turn, so that filling one never waits for the
// GPU to finish drawing from the one before.
constexpr int kFrameBuffers = 3;

class GlRenderer final : public Renderer {
 public:
  GlRenderer(const RendererOptions& options, gl::ProgramSet programs, std::unique_ptr<gl::UiRenderer> ui)
      : options_(options), programs_(std::move(programs)), ui_(std::move(ui)) {
    MakeBuffers();
  }

  ~GlRenderer() override {
    glDeleteBuffers(1, &cubeBuffer_);
    glDeleteBuffers(1, &staticBuffer_);
    glDeleteBuffers(1, &readyBuffer_);
    glDeleteVertexArrays(1, &readyArray_);
    glDeleteBuffers(kFrameBuffers, movingBuffers_.data());
    glDeleteBuffers(kFrameBuffers, shadowBuffers_.data());
    glDeleteVertexArrays(1, &staticArray_);
    glDeleteVertexArrays(kFrameBuffers, movingArrays_.data());
    glDeleteVertexArrays(kFrameBuffers, shadowArrays_.data());
    glDeleteVertexArrays(1, &emptyArray_);
  }

  void Draw(Engine& engine, int drawableW, int drawableH) override;
  bool SaveScreenshot(const std::filesystem::path& png) override;
  void Ready(const GameObject& root) override {
    if (drewFirst_) ui_->Ready(root, lastWidth_, lastHeight_);
  }

 private:
  void MakeBuffers();
  void MakeBoxArray(GLuint array, GLuint instances);
  void PointInstances(GLuint instances, std::size_t first);
  void SetLighting(const gl::Program& program, const Scene& scene, float seconds);
  void DrawWorld(Engine& engine);
  void DrawSky(bool fromCamera);
  // Fills a buffer of the ring with data, growing it when it is too small.
  static void Fill(GLuint buffer, std::size_t& capacity, const void* data, std::size_t bytes);

  RendererOptions options_;
  gl::ProgramSet programs_;
  std::unique_ptr<gl::UiRenderer> ui_;
  WorldDrawList world_;
  GLuint cubeBuffer_ = 0, staticBuffer_ = 0, staticArray_ = 0, emptyArray_ = 0;
  // One box of no size, drawn with a box program to ready it (see ProgramSet).
  GLuint readyBuffer_ = 0, readyArray_ = 0;
  // Whether the first frame has been drawn, and the program this frame makes and readies.
  bool drewFirst_ = false;
  std::optional<std::size_t> readying_;
  std::size_t glyphSetsReady_ = 0;
  std::array<GLuint, kFrameBuffers> movingBuffers_{}, movingArrays_{}, shadowBuffers_{}, shadowArrays_{};
  std::array<std::size_t, kFrameBuffers> movingCapacity_{}, shadowCapacity_{};
  int frameBuffer_ = 0;
  GLsizei cubeVertexCount_ = 0;
  std::uint64_t uploadedStatic_ = 0;
  bool staticUploaded_ = false;
  int lastWidth_ = 0, lastHeight_ = 0;
};

void GlRenderer::MakeBoxArray(GLuint array, GLuint instances) {
  glBindVertexArray(array);
  glBindBuffer(GL_ARRAY_BUFFER, cubeBuffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
  for (GLuint a = 2; a <= 6; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  PointInstances(instances, 0);
  glBindVertexArray(0);
}

// Points the bound array's instance attributes at instance `first` of the buffer (GLES 3.0 has
// no base instance, so a range of the static list is drawn by moving the pointers).
void GlRenderer::PointInstances(GLuint instances, std::size_t first) {
  glBindBuffer(GL_ARRAY_BUFFER, instances);
  const std::size_t base = first * sizeof(BoxInstance);
  for (GLuint column = 0; column < 4; ++column)
    glVertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, sizeof(BoxInstance),
                          reinterpret_cast<void*>(base + column * sizeof(glm::vec4)));
  glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(BoxInstance),
                        reinterpret_cast<void*>(base + offsetof(BoxInstance, color)));
}

void GlRenderer::MakeBuffers() {
  const std::vector<float> cube = CubeVertices();
  cubeVertexCount_ = static_cast<GLsizei>(cube.size() / 6);
  glGenVertexArrays(1, &emptyArray_);
  glGenBuffers(1, &cubeBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, cubeBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(cube.size() * sizeof(float)), cube.data(), GL_STATIC_DRAW);

  glGenBuffers(1, &staticBuffer_);
  glGenVertexArrays(1, &staticArray_);
  MakeBoxArray(staticArray_, staticBuffer_);
  const BoxInstance nothing{glm::mat4(0.0f), Color()};
  glGenBuffers(1, &readyBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, readyBuffer_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(nothing), &nothing, GL_STATIC_DRAW);
  glGenVertexArrays(1, &readyArray_);
  MakeBoxArray(readyArray_, readyBuffer_);
  glGenBuffers(kFrameBuffers, movingBuffers_.data());
  glGenVertexArrays(kFrameBuffers, movingArrays_.data());
  glGenBuffers(kFrameBuffers, shadowBuffers_.data());
  glGenVertexArrays(kFrameBuffers, shadowArrays_.data());
  for (int i = 0; i < kFrameBuffers; ++i) {
    MakeBoxArray(movingArrays_[i], movingBuffers_[i]);
    glBindVertexArray(shadowArrays_[i]);
    glBindBuffer(GL_ARRAY_BUFFER, shadowBuffers_[i]);
    const auto stride = static_cast<GLsizei>(sizeof(ShadowInstance));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ShadowInstance, center)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ShadowInstance, halfWidth)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ShadowInstance, halfLength)));
    for (GLuint a = 0; a < 3; ++a) glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
}

void GlRenderer::Fill(GLuint buffer, std::size_t& capacity, const void* data, std::size_t bytes) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  if (bytes > capacity) {
    // Grown with room to spare, so that a race's changing counts do not make it grow again.
    capacity = std::max<std::size_t>(bytes * 3 / 2, 16 * 1024);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
  }
  if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

void GlRenderer::Draw(Engine& engine, int drawableW, int drawableH) {
  lastWidth_ = std::max(drawableW, 0);
  lastHeight_ = std::max(drawableH, 0);
  if (lastWidth_ == 0 || lastHeight_ == 0) return;
  glViewport(0, 0, lastWidth_, lastHeight_);
  glDepthMask(GL_TRUE);
  // The fog's colour: what the sky is at and below the horizon.
  const Color horizon = HorizonColor();
  glClearColor(horizon.r, horizon.g, horizon.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The first frame makes only the programs it draws with; each later one makes one more, the
  // world's first, then the UI's, until all are made.
  readying_ = drewFirst_ ? programs_.NextToMake() : std::nullopt;
  DrawWorld(engine);
  // A program the world had no use for this frame (the flat sky, or any without a camera) is
  // linked all the same, so that the next frame goes on to the next one.
  if (readying_) programs_.Get(*readying_);
  ui_->Draw(engine.GetScene(), lastWidth_, lastHeight_, drewFirst_ && !readying_);
  drewFirst_ = true;
  // The HUD's counters change during a race: their digits are put in the atlas before one can
  // start, one font size a frame after the first frames, so that start-up does not wait for them.
  if (glyphSetsReady_ < ui_->GlyphSetCount()) ui_->PrepareGlyphs(U"0123456789", glyphSetsReady_++);
}

void GlRenderer::SetLighting(const gl::Program& program, const Scene& scene, float seconds) {
  Vector3 sunDirection = glm::normalize(Vector3(0.35f, -0.8f, 0.45f));
  Color sunColor = Color::FromBytes(0xFF, 0xF4, 0xE0);
  Color ambient = Color(0.36f, 0.42f, 0.45f);
  Color fill = Color(0.50f, 0.46f, 0.40f);
  for (const Light* light : scene.GetEngine().Get<SceneLooks>().Lights()) {
    if (!light->GetGameObject().ActiveInHierarchy()) continue;
    sunDirection = light->GetTransform().Forward();
    sunColor = Color(light->Color.r * light->Intensity, light->Color.g * light->Intensity,
                     light->Color.b * light->Intensity);
    ambient = light->Ambient;
    fill = light->Fill;
    break;
  }
  // The fill comes level from the side opposite the sun (straight down a sun has no such side).
  const Vector3 level(sunDirection.x, 0.0f, sunDirection.z);
  const Vector3 fillDirection = glm::length(level) > 1e-4f ? glm::normalize(level) : Vector3(0.0f);
  glUseProgram(program.Id());
  glUniformMatrix4fv(program.Uniform("uViewProjection"), 1, GL_FALSE, &world_.ViewProjection()[0][0]);
  glUniform3fv(program.Uniform("uEye"), 1, &world_.Eye()[0]);
  glUniform3fv(program.Uniform("uSunDirection"), 1, &sunDirection[0]);
  glUniform3fv(program.Uniform("uSunColor"), 1, &Rgb(sunColor)[0]);
  glUniform3fv(program.Uniform("uAmbient"), 1, &Rgb(ambient)[0]);
  glUniform3fv(program.Uniform("uFillDirection"), 1, &fillDirection[0]);
  glUniform3fv(program.Uniform("uFill"), 1, &Rgb(fill)[0]);
  glUniform3fv(program.Uniform("uHorizon"), 1, &Rgb(HorizonColor())[0]);
  glUniform3fv(program.Uniform("uTop"), 1, &Rgb(SkyTopColor())[0]);
  glUniform1f(program.Uniform("uSkyRise"), kSkyRise);
  glUniform2f(program.Uniform("uFogRange"), WorldDrawList::kFogStart, world_.FogEnd());
  if (const GLint time = program.Uniform("uTime"); time >= 0) glUniform1f(time, seconds);
}

void GlRenderer::DrawSky(bool fromCamera) {
  const Color skyTop = SkyTopColor();
  const Color horizon = HorizonColor();
  const gl::Program* made = programs_.Get(fromCamera ? kSky : kFlatSky);
  if (!made) return;
  const gl::Program& program = *made;
  glUseProgram(program.Id());
  if (fromCamera) {
    const glm::mat4 inverse = glm::inverse(world_.ViewProjection());
    glUniformMatrix4fv(program.Uniform("uInverseViewProjection"), 1, GL_FALSE, &inverse[0][0]);
    glUniform3fv(program.Uniform("uGrass"), 1, &Rgb(Color::FromBytes(0x79, 0xC9, 0x5A))[0]);
    glUniform3fv(program.Uniform("uFarGround"), 1, &Rgb(Color::FromBytes(0xA3, 0xDB, 0x7E))[0]);
    glUniform3fv(program.Uniform("uEye"), 1, &world_.Eye()[0]);
    glUniform1f(program.Uniform("uGroundY"), std::min(kGroundLevel, world_.Eye().y - kGroundBelowEye));
    glUniform2f(program.Uniform("uFogRange"), WorldDrawList::kFogStart, world_.FogEnd());
    glUniform1f(program.Uniform("uSkyRise"), kSkyRise);
  }
  glUniform3fv(program.Uniform("uTop"), 1, &Rgb(skyTop)[0]);
  glUniform3fv(program.Uniform("uHorizon"), 1, &Rgb(horizon)[0]);
  glUniform1f(program.Uniform("uBands"), static_cast<float>(kSkyBands));
  glBindVertexArray(emptyArray_);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 2 * (kSkyBands + 1));
}

void GlRenderer::DrawWorld(Engine& engine) {
  const Scene& scene = engine.GetScene();
  const float aspect = static_cast<float>(lastWidth_) / static_cast<float>(lastHeight_);
  if (!world_.Update(engine, aspect)) {
    glDisable(GL_DEPTH_TEST);
    DrawSky(false);
    return;
  }
  // The camera's aspect follows the drawable (the game reads it for its viewport maths).
  const_cast<Camera*>(world_.ViewCamera())->SetAspect(aspect);
  const auto seconds = static_cast<float>(engine.GetClock().now);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);

  const std::vector<BoxInstance>& statics = world_.StaticBoxes();
  if (!staticUploaded_ || uploadedStatic_ != world_.StaticVersion()) {
    glBindBuffer(GL_ARRAY_BUFFER, staticBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(std::max<std::size_t>(statics.size(), 1) * sizeof(BoxInstance)),
                 statics.empty() ? nullptr : statics.data(), GL_STATIC_DRAW);
    uploadedStatic_ = world_.StaticVersion();
    staticUploaded_ = true;
  }
  glBindVertexArray(staticArray_);
  for (std::size_t surface = 0; surface < static_cast<std::size_t>(kBoxSurfaceCount); ++surface) {
    const std::vector<InstanceRange>& ranges = world_.VisibleStatic(static_cast<BoxSurface>(surface));
    const gl::Program* program = ranges.empty() ? nullptr : programs_.Get(kPlainBoxes + surface);
    if (!program) continue;
    SetLighting(*program, scene, seconds);
    for (const InstanceRange& r : ranges) {
      PointInstances(staticBuffer_, r.first);
      glDrawArraysInstanced(GL_TRIANGLES, 0, cubeVertexCount_, static_cast<GLsizei>(r.count));
    }
  }

  // A box program not drawn with yet draws a box of no size (the first river, the first particle
  // would otherwise wait for it in the middle of a race).
  if (readying_ && *readying_ <= kCheckerBoxes && !programs_.Made(*readying_)) {
    if (const gl::Program* program = programs_.Get(*readying_)) {
      glBindVertexArray(readyArray_);
      SetLighting(*program, scene, seconds);
      glDrawArraysInstanced(GL_TRIANGLES, 0, cubeVertexCount_, 1);
    }
  }

  frameBuffer_ = (frameBuffer_ + 1) % kFrameBuffers;
  const auto ring = static_cast<std::size_t>(frameBuffer_);
  const std::vector<BoxInstance>& moving = world_.MovingBoxes();
  const gl::Program* plain = moving.empty() ? nullptr : programs_.Get(kPlainBoxes);
  if (plain) {
    SetLighting(*plain, scene, seconds);
    Fill(movingBuffers_[ring], movingCapacity_[ring], moving.data(), moving.size() * sizeof(BoxInstance));
    glBindVertexArray(movingArrays_[ring]);
    glDrawArraysInstanced(GL_TRIANGLES, 0, cubeVertexCount_, static_cast<GLsizei>(moving.size()));
  }

  const std::vector<ShadowInstance>& shadows = world_.Shadows();
  // As the box programs, the shadows' is readied by drawing a shadow of nothing.
  static const ShadowInstance kNoShadow{};
  const bool readyShadows = shadows.empty() && readying_ == kShadows && !programs_.Made(kShadows);
  const ShadowInstance* shadowData = shadows.empty() ? &kNoShadow : shadows.data();
  const std::size_t shadowCount = shadows.empty() ? (readyShadows ? 1 : 0) : shadows.size();
  const gl::Program* shadowProgram = shadowCount > 0 ? programs_.Get(kShadows) : nullptr;
  if (shadowProgram) {
    glUseProgram(shadowProgram->Id());
    glUniformMatrix4fv(shadowProgram->Uniform("uViewProjection"), 1, GL_FALSE, &world_.ViewProjection()[0][0]);
    glUniform3fv(shadowProgram->Uniform("uEye"), 1, &world_.Eye()[0]);
    glUniform2f(shadowProgram->Uniform("uFogRange"), WorldDrawList::kFogStart, world_.FogEnd());
    Fill(shadowBuffers_[ring], shadowCapacity_[ring], shadowData, shadowCount * sizeof(ShadowInstance));
    glBindVertexArray(shadowArrays_[ring]);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -2.0f);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(shadowCount));
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }

  // The sky last, only where nothing of the world was drawn: most of the lower screen is ground.
  glDisable(GL_CULL_FACE);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  DrawSky(true);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  glDisable(GL_DEPTH_TEST);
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
  const std::string surfaceVertex = WithDefine("SURFACE", kBoxVertex);
  gl::ProgramSet programs(options.gles, {
                                            {"box", kBoxVertex, kPlainFragment},
                                            {"water", surfaceVertex, kWaterFragment},
                                            {"checker", surfaceVertex, kCheckerFragment},
                                            {"sky", kSkyVertex, kPlainFragment},
                                            {"flat sky", kFlatSkyVertex, kPlainFragment},
                                            {"shadow", kShadowVertex, kShadowFragment},
                                        });
  // Every frame with a world draws plain boxes: a context that cannot build them fails here.
  if (!programs.Get(kPlainBoxes)) return nullptr;
  auto ui = std::make_unique<gl::UiRenderer>();
  std::string error;
  if (!ui->Init(options.gles, options.assetsDir, error, 1024, options.uiIcons)) {
    Log::Error("Renderer: " + error);
    return nullptr;
  }
  RendererOptions kept = options;
  kept.uiIcons = {};  // the UI renderer's now, which lets the pictures go once they are in its atlas
  return std::make_unique<GlRenderer>(kept, std::move(programs), std::move(ui));
}

}  // namespace engine
