#include "engine/render/IconArt.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Math.h"

namespace engine {

namespace {

using P = glm::vec2;

// Signed distances (negative inside) in icon space: x right, y up, -1..1 across the icon.
float Circle(P p, P c, float r) { return glm::length(p - c) - r; }
float Box(P p, P c, P half, float round = 0.0f) {
  const P d = glm::abs(p - c) - half + P(round);
  return glm::length(glm::max(d, P(0.0f))) + std::min(std::max(d.x, d.y), 0.0f) - round;
}
float Segment(P p, P a, P b, float width) {
  const P pa = p - a, ba = b - a;
  const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
  return glm::length(pa - ba * h) - width;
}
float Polygon(P p, std::initializer_list<P> points) {
  const P* v = points.begin();
  const std::size_t n = points.size();
  float d = glm::dot(p - v[0], p - v[0]);
  float s = 1.0f;
  for (std::size_t i = 0, j = n - 1; i < n; j = i, ++i) {
    const P e = v[j] - v[i], w = p - v[i];
    const P b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
    d = std::min(d, glm::dot(b, b));
    const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}
float Union(float a, float b) { return std::min(a, b); }
float Cut(float a, float b) { return std::max(a, -b); }
float Ring(P p, P c, float r, float width) { return std::abs(Circle(p, c, r)) - width; }

struct Rgba {
  float r, g, b, a;
};

// A layer: the colour of a shape where its distance is below 0.
struct Layer {
  std::function<float(P)> shape;
  Rgba color{1, 1, 1, 1};
};

std::vector<Layer> Layers(std::string_view icon) {
  const Rgba white{1, 1, 1, 1};
  if (icon == "pause")
    return {{[](P p) { return Union(Box(p, {-0.3f, 0}, {0.14f, 0.55f}, 0.06f), Box(p, {0.3f, 0}, {0.14f, 0.55f}, 0.06f)); }}};
  if (icon == "close")
    return {{[](P p) { return Union(Segment(p, {-0.5f, -0.5f}, {0.5f, 0.5f}, 0.13f), Segment(p, {-0.5f, 0.5f}, {0.5f, -0.5f}, 0.13f)); }}};
  if (icon == "play") return {{[](P p) { return Polygon(p, {{-0.4f, -0.6f}, {0.6f, 0.0f}, {-0.4f, 0.6f}}) - 0.04f; }}};
  if (icon == "gear")
    return {{[](P p) {
      float d = Circle(p, {0, 0}, 0.55f);
      for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * glm::pi<float>() / 4.0f;
        const P dir(std::cos(a), std::sin(a));
        const P q(glm::dot(p, dir), glm::dot(p, P(-dir.y, dir.x)));
        d = Union(d, Box(q, {0.62f, 0}, {0.2f, 0.13f}, 0.04f));
      }
      return Cut(d, Circle(p, {0, 0}, 0.24f));
    }}};
  const auto speaker = [](P p) { return Union(Box(p, {-0.55f, 0}, {0.15f, 0.2f}, 0.03f), Polygon(p, {{-0.5f, 0.2f}, {-0.1f, 0.55f}, {-0.1f, -0.55f}, {-0.5f, -0.2f}})); };
  if (icon == "sound_on")
    return {{[speaker](P p) {
      const float waves = std::max(Union(Ring(p, {-0.15f, 0}, 0.45f, 0.07f), Ring(p, {-0.15f, 0}, 0.75f, 0.07f)), 0.2f - p.x);
      return Union(speaker(p), std::max(waves, std::abs(p.y) - 0.6f * (p.x + 0.15f)));
    }}};
  if (icon == "sound_off")
    return {{[speaker](P p) {
      return Union(speaker(p), Union(Segment(p, {0.15f, -0.3f}, {0.7f, 0.3f}, 0.09f), Segment(p, {0.15f, 0.3f}, {0.7f, -0.3f}, 0.09f)));
    }}};
  const auto phone = [](P p) { return Cut(Box(p, {0, 0}, {0.3f, 0.55f}, 0.1f), Box(p, {0, 0.02f}, {0.2f, 0.4f}, 0.02f)); };
  if (icon == "vibrate_on")
    return {{[phone](P p) {
      float d = phone(p);
      for (float side : {-1.0f, 1.0f})
        d = Union(d, Union(Segment(p, {side * 0.5f, -0.3f}, {side * 0.5f, 0.3f}, 0.06f),
                           Segment(p, {side * 0.72f, -0.18f}, {side * 0.72f, 0.18f}, 0.06f)));
      return d;
    }}};
  if (icon == "vibrate_off")
    return {{[phone](P p) { return Union(Cut(phone(p), Segment(p, {-0.7f, -0.7f}, {0.7f, 0.7f}, 0.16f)), Segment(p, {-0.7f, -0.7f}, {0.7f, 0.7f}, 0.07f)); }}};
  if (icon == "coin")
    return {{[](P p) { return Circle(p, {0, 0}, 0.8f); }, {0.85f, 0.6f, 0.1f, 1}},
            {[](P p) { return Circle(p, {0, 0}, 0.66f); }, {1.0f, 0.82f, 0.24f, 1}},
            {[](P p) { return Box(p, {0, 0}, {0.12f, 0.36f}, 0.06f); }, {0.9f, 0.65f, 0.12f, 1}},
            {[](P p) { return Circle(p, {-0.32f, 0.34f}, 0.12f); }, white}};
  if (icon == "gift")
    return {{[](P p) { return Box(p, {0, -0.2f}, {0.6f, 0.5f}, 0.06f); }, {0.9f, 0.3f, 0.3f, 1}},
            {[](P p) { return Box(p, {0, 0.38f}, {0.7f, 0.14f}, 0.05f); }, {0.95f, 0.38f, 0.36f, 1}},
            {[](P p) { return Union(Box(p, {0, 0}, {0.11f, 0.7f}), Union(Ring(p, {-0.22f, 0.62f}, 0.15f, 0.06f), Ring(p, {0.22f, 0.62f}, 0.15f, 0.06f))); }, {1.0f, 0.85f, 0.25f, 1}}};
  if (icon == "bolt")
    return {{[](P p) { return Polygon(p, {{0.15f, 0.8f}, {-0.45f, -0.05f}, {-0.02f, -0.05f}, {-0.2f, -0.8f}, {0.45f, 0.1f}, {0.02f, 0.1f}}); }}};
  if (icon == "video")
    return {{[](P p) { return Union(Box(p, {-0.15f, 0}, {0.45f, 0.35f}, 0.1f), Polygon(p, {{0.25f, 0.0f}, {0.75f, 0.35f}, {0.75f, -0.35f}})); }}};
  if (icon == "home")
    return {{[](P p) { return Union(Polygon(p, {{-0.7f, 0.05f}, {0.0f, 0.7f}, {0.7f, 0.05f}}), Cut(Box(p, {0, -0.3f}, {0.45f, 0.38f}), Box(p, {0, -0.45f}, {0.14f, 0.24f}))); }}};
  if (icon == "star") {
    return {{[](P p) {
      return Polygon(p, {{0.0f, 0.8f}, {0.19f, 0.26f}, {0.76f, 0.25f}, {0.31f, -0.1f}, {0.47f, -0.65f}, {0.0f, -0.32f},
                         {-0.47f, -0.65f}, {-0.31f, -0.1f}, {-0.76f, 0.25f}, {-0.19f, 0.26f}});
    }}};
  }
  if (icon == "dial") {
    // The upper half of a wheel, for a rectangle twice as wide as high (the icon is stretched
    // over it): inside a gold rim, the five sections a needle standing on the hub swings over,
    // 18 degrees each from 45 degrees left of straight up to 45 right, low, middle and high
    // paying colours (blue, purple, gold) mirrored about the top; pale grey beyond them where the
    // needle never goes; a white hub on the bottom edge. In icon space the half wheel is an
    // ellipse, so points are mapped back to a circle first.
    const Rgba low{0.24f, 0.49f, 1.0f, 1}, mid{0.65f, 0.3f, 1.0f, 1}, high{1.0f, 0.79f, 0.24f, 1};
    const Rgba sections[] = {low, mid, high, mid, low};
    const auto round = [](P p) { return P(p.x, (p.y + 1.0f) * 0.5f); };
    // A section between two angles (less than half a turn apart): inside the wheel and on the
    // inner side of both its edges, by distance, so that its edges are as smooth as the rim's.
    const auto wedge = [round](float from, float to) {
      const float f = glm::radians(from), t = glm::radians(to);
      const P intoFromEdge(-std::sin(f), std::cos(f)), intoToEdge(std::sin(t), -std::cos(t));
      return [intoFromEdge, intoToEdge, round](P p) {
        const P q = round(p);
        return std::max(Circle(q, {0, 0}, 0.88f), std::max(-glm::dot(q, intoFromEdge), -glm::dot(q, intoToEdge)));
      };
    };
    std::vector<Layer> layers = {{[round](P p) {
                                    return Circle(round(p), {0, 0}, 0.98f);
                                  },
                                  {0.85f, 0.6f, 0.1f, 1}},
                                 {[round](P p) { return Circle(round(p), {0, 0}, 0.88f); }, {0.91f, 0.93f, 0.96f, 1}}};
    for (int i = 0; i < 5; ++i) {
      const float from = 45.0f + 18.0f * static_cast<float>(i);
      layers.push_back({wedge(from, from + 18.0f), sections[i]});
    }
    layers.push_back({[round](P p) { return Circle(round(p), {0, 0}, 0.14f); }, white});
    return layers;
  }
  if (icon == "needle") return {{[](P p) { return Polygon(p, {{-0.45f, 0.7f}, {0.45f, 0.7f}, {0.0f, -0.8f}}) - 0.05f; }}};
  if (icon == "arrow_up")
    return {{[](P p) { return Union(Polygon(p, {{-0.6f, 0.0f}, {0.0f, 0.7f}, {0.6f, 0.0f}}), Box(p, {0, -0.3f}, {0.2f, 0.4f})); }}};
  return {};
}

}  // namespace

std::vector<std::uint8_t> PaintIcon(std::string_view icon, int size) {
  const std::vector<Layer> layers = Layers(icon);
  if (layers.empty() || size <= 0) return {};
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4, 0);
  const float pixel = 2.0f / static_cast<float>(size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const P p(-1.0f + (static_cast<float>(x) + 0.5f) * pixel, 1.0f - (static_cast<float>(y) + 0.5f) * pixel);
      Rgba out{0, 0, 0, 0};
      for (const Layer& layer : layers) {
        // A pixel-wide ramp across the edge keeps the outline smooth at any size.
        const float cover = std::clamp(0.5f - layer.shape(p) / pixel, 0.0f, 1.0f) * layer.color.a;
        const float keep = 1.0f - cover;
        out = {layer.color.r * cover + out.r * keep, layer.color.g * cover + out.g * keep,
               layer.color.b * cover + out.b * keep, cover + out.a * keep};
      }
      std::uint8_t* px = pixels.data() + (static_cast<std::size_t>(y) * size + x) * 4;
      // Layers blend premultiplied; the picture is stored straight.
      const float a = out.a > 0.0f ? out.a : 1.0f;
      px[0] = static_cast<std::uint8_t>(std::lround(std::clamp(out.r / a, 0.0f, 1.0f) * 255.0f));
      px[1] = static_cast<std::uint8_t>(std::lround(std::clamp(out.g / a, 0.0f, 1.0f) * 255.0f));
      px[2] = static_cast<std::uint8_t>(std::lround(std::clamp(out.b / a, 0.0f, 1.0f) * 255.0f));
      px[3] = static_cast<std::uint8_t>(std::lround(std::clamp(out.a, 0.0f, 1.0f) * 255.0f));
    }
  }
  return pixels;
}

}  // namespace engine
