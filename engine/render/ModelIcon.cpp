/*
 * Renders a small picture of a model on the CPU, without a graphics API. Boxes become shaded faces
 * in view space, whose bounds set the scale and centre; the faces are then rasterised with a depth
 * buffer onto a grid finer than the icon, and the samples are averaged into straight-alpha RGBA,
 * top row first. The projection is parallel, so depth does not change a face's size.
 */
#include "engine/render/ModelIcon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/core/Math.h"
#include "engine/render/MeshMotion.h"

namespace engine {

namespace {

// Drawn at this many samples a side per pixel, then averaged: smooth edges.
constexpr int kSamples = 3;

// One visible side of a box, already shaded, so the rasteriser just copies its colour.
struct Face {
  std::array<Vector3, 4> corners;  // in view space: x right, y up, z towards the viewer
  Color color;
};

Color Greyed(const Color& c) {
  const float grey = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
  const auto channel = [&](float v) { return std::clamp((grey + (v - grey) * 0.4f) * 0.6f, 0.0f, 1.0f); };
  return {channel(c.r), channel(c.g), channel(c.b), c.a};
}

}  // namespace

// The result is empty for no boxes, a size below 8, or a model with no visible face or extent, so
// callers must be ready for that.
std::vector<std::uint8_t> PaintModelIcon(const std::vector<MeshBox>& boxes, int size, bool greyed) {
  if (boxes.empty() || size < 8) return {};
  // Seen from the front right and above: the view turns the model's +z (its front) towards the
  // viewer and a little to the left, and tips it forward.
  const glm::mat4 view = glm::rotate(glm::mat4(1.0f), glm::radians(28.0f), Vector3(1, 0, 0)) *
                         glm::rotate(glm::mat4(1.0f), glm::radians(-35.0f), Vector3(0, 1, 0));
  // Fixed to the view, not the model: the light comes from the upper left, in front.
  const Vector3 light = glm::normalize(Vector3(-0.35f, 0.8f, 0.55f));  // in view space
  // A unit cube's faces: normal, then four corners counter clockwise seen from outside.
  static const std::array<std::array<Vector3, 5>, 6> kCube = {{
      {{{1, 0, 0}, {.5f, -.5f, -.5f}, {.5f, .5f, -.5f}, {.5f, .5f, .5f}, {.5f, -.5f, .5f}}},
      {{{-1, 0, 0}, {-.5f, -.5f, .5f}, {-.5f, .5f, .5f}, {-.5f, .5f, -.5f}, {-.5f, -.5f, -.5f}}},
      {{{0, 1, 0}, {-.5f, .5f, -.5f}, {-.5f, .5f, .5f}, {.5f, .5f, .5f}, {.5f, .5f, -.5f}}},
      {{{0, -1, 0}, {-.5f, -.5f, .5f}, {-.5f, -.5f, -.5f}, {.5f, -.5f, -.5f}, {.5f, -.5f, .5f}}},
      {{{0, 0, 1}, {.5f, -.5f, .5f}, {.5f, .5f, .5f}, {-.5f, .5f, .5f}, {-.5f, -.5f, .5f}}},
      {{{0, 0, -1}, {-.5f, -.5f, -.5f}, {-.5f, .5f, -.5f}, {.5f, .5f, -.5f}, {.5f, -.5f, -.5f}}},
  }};
  std::vector<Face> faces;
  // At most three sides of a box can face a parallel view.
  faces.reserve(boxes.size() * 3);
  // Starts inside out, so the first corner sets both bounds.
  Vector2 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
  for (const MeshBox& box : boxes) {
    // Time 0 stops the spin, but a swinging box is still drawn at the angle its swingPhase gives.
    const glm::mat4 model = view * MeshBoxMatrix(glm::mat4(1.0f), box, 0.0f);
    for (const auto& f : kCube) {
      Face face;
      // The + 1 steps over the normal at the head of each table row.
      for (int i = 0; i < 4; ++i) face.corners[static_cast<std::size_t>(i)] = Vector3(model * glm::vec4(f[static_cast<std::size_t>(i) + 1], 1.0f));
      // Taken from the transformed corners, whose order makes the cross product point out of the
      // box.
      const Vector3 normal = glm::normalize(glm::cross(face.corners[1] - face.corners[0], face.corners[3] - face.corners[0]));
      for (const Vector3& c : face.corners) {
        low = glm::min(low, Vector2(c));
        high = glm::max(high, Vector2(c));
      }
      // A face with no area gives a normal that is not finite and is dropped here too.
      if (!std::isfinite(normal.z) || normal.z <= 0.0f) continue;  // turned away
      // Brightness runs from 0.6 for faces away from the light to 1 for those straight towards it.
      const float lit = 0.6f + 0.4f * std::max(0.0f, glm::dot(normal, light));
      const Color base = greyed ? Greyed(box.color) : box.color;
      face.color = Color(base.r * lit, base.g * lit, base.b * lit, 1.0f);
      faces.push_back(face);
    }
  }
  // The model fills the square but for a margin, centred.
  const Vector2 extent = high - low;
  const float span = std::max(extent.x, extent.y);
  // The negated test also stops a NaN span, before span is divided by.
  if (!(span > 0.0f) || faces.empty()) return {};
  const int samples = size * kSamples;
  // At size 64 there are 192 samples a side; the longer extent takes about 165 of them and leaves
  // some 13 on either side.
  const float scale = static_cast<float>(samples) * 0.86f / span;
  const Vector2 centre = (low + high) * 0.5f;
  // Flips y because rows run downwards; z is kept, and larger means nearer.
  const auto toSample = [&](const Vector3& p) {
    return Vector3((p.x - centre.x) * scale + samples * 0.5f, (centre.y - p.y) * scale + samples * 0.5f, p.z);
  };

  std::vector<float> depth(static_cast<std::size_t>(samples) * samples, std::numeric_limits<float>::lowest());
  std::vector<Color> color(static_cast<std::size_t>(samples) * samples, Color::Clear());
  for (const Face& face : faces) {
    std::array<Vector3, 4> p;
    for (std::size_t i = 0; i < 4; ++i) p[i] = toSample(face.corners[i]);
    // Two triangles; on screen (y down) the outside's counter clockwise turns clockwise.
    for (const auto& tri : {std::array<Vector3, 3>{p[0], p[1], p[2]}, std::array<Vector3, 3>{p[0], p[2], p[3]}}) {
      // Twice the signed area. Dividing the edge values by it makes the weights positive inside
      // for either winding, and they add up to 1.
      const float area = (tri[1].x - tri[0].x) * (tri[2].y - tri[0].y) - (tri[2].x - tri[0].x) * (tri[1].y - tri[0].y);
      // A triangle seen edge-on would divide by almost nothing.
      if (std::abs(area) < 1e-6f) continue;
      // The box around the triangle is cut to the grid, so the buffer indices below stay in range.
      const int x0 = std::max(0, static_cast<int>(std::floor(std::min({tri[0].x, tri[1].x, tri[2].x}))));
      const int x1 = std::min(samples - 1, static_cast<int>(std::ceil(std::max({tri[0].x, tri[1].x, tri[2].x}))));
      const int y0 = std::max(0, static_cast<int>(std::floor(std::min({tri[0].y, tri[1].y, tri[2].y}))));
      const int y1 = std::min(samples - 1, static_cast<int>(std::ceil(std::max({tri[0].y, tri[1].y, tri[2].y}))));
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
          const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
          const auto edge = [&](const Vector3& a, const Vector3& b) {
            return ((b.x - a.x) * (py - a.y) - (px - a.x) * (b.y - a.y)) / area;
          };
          const float w0 = edge(tri[1], tri[2]), w1 = edge(tri[2], tri[0]), w2 = edge(tri[0], tri[1]);
          // A weight of 0 counts as inside, so no gap opens along the diagonal the two triangles
          // share.
          if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) continue;
          const float z = w0 * tri[0].z + w1 * tri[1].z + w2 * tri[2].z;
          const std::size_t at = static_cast<std::size_t>(y) * samples + x;
          // At equal depth the face drawn first stays, so the order of the boxes decides.
          if (z <= depth[at]) continue;
          depth[at] = z;
          color[at] = face.color;
        }
    }
  }

  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size * 4, 0);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          const Color& c = color[static_cast<std::size_t>(y * kSamples + sy) * samples + x * kSamples + sx];
          // Weighted by alpha, so that empty samples do not darken the outline. With 3 of 9
          // samples full red, r and a are both 3: the pixel stays pure red, with alpha 3/9, stored
          // as 85.
          r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
        }
      std::uint8_t* out = pixels.data() + (static_cast<std::size_t>(y) * size + x) * 4;
      // Nothing was hit: the pixel keeps its zeros, and the division by a is avoided.
      if (a <= 0.0f) continue;
      out[0] = static_cast<std::uint8_t>(std::lround(std::clamp(r / a, 0.0f, 1.0f) * 255.0f));
      out[1] = static_cast<std::uint8_t>(std::lround(std::clamp(g / a, 0.0f, 1.0f) * 255.0f));
      out[2] = static_cast<std::uint8_t>(std::lround(std::clamp(b / a, 0.0f, 1.0f) * 255.0f));
      out[3] = static_cast<std::uint8_t>(std::lround(std::clamp(a / (kSamples * kSamples), 0.0f, 1.0f) * 255.0f));
    }
  return pixels;
}

}  // namespace engine
