/*
 * Draws a scene's UI as batches of quads. Draw puts painted icons in the atlas, takes the draw
 * list and turns images and texts into quads; Quad appends their vertices and groups neighbours
 * that share a shader into runs, and Flush uploads the vertices and draws the runs in order.
 * Glyphs and icons share one atlas texture, which fills on demand and may double in size in
 * mid-frame, so texture coordinates already stored are rewritten then. Init has to succeed before
 * anything is drawn, and Ready does a screen's slow work ahead of its first frame.
 */
#include "engine/render/gl/UiRenderer.h"

#include <SDL2/SDL_ttf.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/UiArt.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"

namespace engine::gl {

namespace {

// Quad has already turned positions into clip space, so no matrix is applied here. The attribute
// locations pair with the attribute calls in Init; renumbering one side alone would feed the
// shader the wrong fields.
constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec2 aSize;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 aColor;
layout(location = 5) in vec4 aShape;
layout(location = 6) in vec4 aFill;
// What is the same all over a quad is not interpolated (flat): less work for each pixel.
out vec2 vLocal;
flat out vec2 vSize;
out vec2 vUv;
flat out vec4 vColor;
flat out vec4 vShape;
flat out vec4 vFill;
void main() {
  vLocal = aLocal;
  vSize = aSize;
  vUv = aUv;
  vColor = aColor;
  vShape = aShape;
  vFill = aFill;
  gl_Position = vec4(aPosition, 0.0, 1.0);
}
)";

// vShape: x 0 shape, 1 textured; y corner radius and z edge softness, in pixels.
// vFill: amount, method (0 none, 1 horizontal, 2 vertical, 3 radial 90, 4 radial 180, 5 radial
// 360), origin, clockwise.
// Software GL runs every branch of a shader for every pixel, so the body is built three ways
// (UiRenderer::Kind): glyphs and icons only sample the atlas, shapes only work out their rounded
// outline, and only a partly filled image pays for the fill's arithmetic.
constexpr const char* kUiFragment = R"(
in vec2 vLocal;
flat in vec2 vSize;
in vec2 vUv;
flat in vec4 vColor;
flat in vec4 vShape;
flat in vec4 vFill;
uniform sampler2D uAtlas;
out vec4 fragColor;
#if FILLED
const float PI = 3.14159265;
float Shown() {
  float amount = vFill.x;
  int method = int(vFill.y + 0.5);
  int origin = int(vFill.z + 0.5);
  if (method == 0) return 1.0;
  if (method == 1) return (origin == 0 ? vLocal.x : 1.0 - vLocal.x) <= amount ? 1.0 : 0.0;
  if (method == 2) return (origin == 0 ? vLocal.y : 1.0 - vLocal.y) <= amount ? 1.0 : 0.0;
  // Radial fills sweep about a corner (90), an edge's middle (180) or the centre (360).
  vec2 centre = vec2(0.5);
  float sweep = 2.0 * PI;
  float start = 0.0;  // the direction the fill starts from, counter clockwise from +x
  if (method == 5) {
    start = origin == 0 ? -0.5 * PI : origin == 1 ? PI : origin == 2 ? 0.5 * PI : 0.0;
  } else if (method == 4) {
    sweep = PI;
    centre = origin == 0 ? vec2(0.5, 0.0) : origin == 1 ? vec2(0.0, 0.5) : origin == 2 ? vec2(0.5, 1.0) : vec2(1.0, 0.5);
    start = origin == 0 ? 0.0 : origin == 1 ? -0.5 * PI : origin == 2 ? PI : 0.5 * PI;
  } else {
    sweep = 0.5 * PI;
    centre = origin == 0 ? vec2(0.0) : origin == 1 ? vec2(0.0, 1.0) : origin == 2 ? vec2(1.0) : vec2(1.0, 0.0);
    start = origin == 0 ? 0.0 : origin == 1 ? -0.5 * PI : origin == 2 ? PI : 0.5 * PI;
  }
  vec2 d = (vLocal - centre) * vSize;
  float angle = atan(d.y, d.x) - start;
  if (vFill.w > 0.5) angle = -angle;
  angle = mod(angle + 4.0 * PI, 2.0 * PI);
  if (method != 5 && angle > sweep + 0.001) angle = angle - 2.0 * PI < 0.0 ? angle : 0.0;
  return angle <= amount * sweep ? 1.0 : 0.0;
}
#endif
float Outline() {
  vec2 halfSize = vSize * 0.5;
  vec2 p = abs((vLocal - 0.5) * vSize);
  float r = min(vShape.y, min(halfSize.x, halfSize.y));
  vec2 q = p - halfSize + vec2(r);
  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
  float soft = max(vShape.z, 1.0);
  return clamp(0.5 - d / soft, 0.0, 1.0);
}
void main() {
  vec4 color = vColor;
#if TEXTURED
  color *= texture(uAtlas, vUv);
#elif SHAPED
  color.a *= Outline();
#else
  if (vShape.x > 0.5) {
    color *= texture(uAtlas, vUv);
  } else {
    color.a *= Outline();
  }
#endif
#if FILLED
  color.a *= Shown();
#endif
  if (color.a <= 0.002) discard;
  fragColor = color;
}
)";

constexpr int kIconSize = UiArt::kSize;
// Ascending, since FontFor takes the first size that is big enough. Init opens each font in this
// order, so one index serves both this table and FontSet::sizes. The glyph keys leave room for 16
// sizes per font.
constexpr int kFontSizes[] = {16, 28, 48, 80};

// Clamps before scaling, so values outside 0 to 1 saturate instead of wrapping; 0.5 gives 127.5,
// which rounds to 128.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
Color Mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Decodes UTF-8 into out (its room reused); a malformed sequence becomes U+FFFD.
void DecodeUtf8(std::string_view text, std::u32string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits tell how many continuation bytes follow; -1 marks a byte that
    // cannot start a sequence. The bytes C3 A9 give extra 1 and a first part of 3, then (3 << 6) |
    // 0x29 = 0xE9.
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    // Makes sure the last continuation byte lies inside the text before the loop below reads it.
    // For a single byte the bound is raised by one, so this test does not reject it.
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size() + (extra == 0 ? 1 : 0)) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((cc >> 6) != 0x2) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    out.push_back(ok ? cp : 0xFFFD);
    // After a bad sequence only the lead byte is skipped, so a valid character that begins right
    // behind it is still decoded.
    i += ok ? static_cast<std::size_t>(extra) + 1 : 1;
  }
}

}  // namespace

// Loads the manifest, builds the first shader, opens the fonts, then makes the atlas and the
// vertex array; it needs a current GL context. A failure returns at once with the reason in error,
// and the destructor frees the fonts and GL objects the members hold by then.
bool UiRenderer::Init(bool gles, const std::filesystem::path& assetsDir, std::string& error, int firstAtlasSize,
                      std::shared_future<UiArt> icons) {
  try {
    manifest_ = SpriteManifest::Load(assetsDir / "ui" / "manifest.json");
  } catch (const ManifestError& e) {
    error = e.what();
    return false;
  }
  // In Kind's order. The atlas's sampler needs no setting: a uniform is 0 after the link, and the
  // atlas is on texture unit 0.
  programs_ = ProgramSet(
      gles,
      {
          {"UI atlas", kUiVertex,
           std::string("#define TEXTURED 1\n#define SHAPED 0\n#define FILLED 0\n") + kUiFragment},
          {"UI shape", kUiVertex,
           std::string("#define TEXTURED 0\n#define SHAPED 1\n#define FILLED 0\n") + kUiFragment},
          {"UI fill", kUiVertex, std::string("#define TEXTURED 0\n#define SHAPED 0\n#define FILLED 1\n") + kUiFragment},
      });
  // Every text is drawn from the atlas: a context that cannot build that program fails here.
  if (!programs_.Get(static_cast<std::size_t>(Kind::Textured))) {
    error = "UI shader: " + programs_.Error(static_cast<std::size_t>(Kind::Textured));
    return false;
  }
  if (TTF_WasInit() == 0 && TTF_Init() != 0) {
    error = std::string("SDL_ttf: ") + TTF_GetError();
    return false;
  }
  ttfUp_ = true;
  for (const auto& [name, def] : manifest_.Fonts()) {
    FontSet set{name, {}};
    const std::filesystem::path file = assetsDir / def.file;
    for (int size : kFontSizes) {
      TTF_Font* font = TTF_OpenFont(file.c_str(), size);
      if (!font) {
        error = fmt::format("font \"{}\" ({}): {}", name, file.string(), TTF_GetError());
        // This set is not in fonts_ yet, so the destructor would not reach the sizes already
        // opened.
        for (auto& [s, f] : set.sizes) TTF_CloseFont(f);
        return false;
      }
      TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
      set.sizes.emplace_back(size, font);
    }
    fonts_.push_back(std::move(set));
  }

  atlasSize_ = std::clamp(firstAtlasSize, 64, kMaxAtlasSize);
  atlas_ = MakeAtlasTexture(atlasSize_);
  // A small opaque patch for quads without a picture: Quad points their texture coordinates here,
  // so they lie on a known place in the atlas.
  const std::vector<std::uint8_t> white(4 * 4 * 4, 255);
  AddToAtlas(4, 4, white.data(), white_);
  // Painting the icons is pure arithmetic: a worker does it while the rest of the game starts,
  // and the first frame puts them in the atlas.
  iconArt_ =
      icons.valid() ? std::move(icons) : std::async(std::launch::async, [] { return UiArt::PaintIcons(); }).share();
  modelsDir_ = assetsDir / "models";

  glGenVertexArrays(1, &array_);
  glGenBuffers(1, &buffer_);
  glBindVertexArray(array_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  // Describes Vertex to GL while array_ and buffer_ are bound; the vertex array remembers the
  // pairing. Attributes 5 and 6 read four floats each, from mode and from fillAmount on, so the
  // fields behind those two must stay adjacent and in order. Colours are normalised bytes: 255
  // arrives in the shader as 1.0.
  const auto attribute = [](GLuint index, GLint count, GLenum type, bool normalised, std::size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, count, type, normalised ? GL_TRUE : GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offset));
  };
  attribute(0, 2, GL_FLOAT, false, offsetof(Vertex, x));
  attribute(1, 2, GL_FLOAT, false, offsetof(Vertex, lx));
  attribute(2, 2, GL_FLOAT, false, offsetof(Vertex, w));
  attribute(3, 2, GL_FLOAT, false, offsetof(Vertex, u));
  attribute(4, 4, GL_UNSIGNED_BYTE, true, offsetof(Vertex, rgba));
  attribute(5, 4, GL_FLOAT, false, offsetof(Vertex, mode));
  attribute(6, 4, GL_FLOAT, false, offsetof(Vertex, fillAmount));
  glBindVertexArray(0);
  // Room for 2048 quads at six vertices apiece. Draw clears the lists without freeing them, so
  // their storage is reused from frame to frame.
  vertices_.reserve(6 * 2048);
  runs_.reserve(512);
  codePoints_.reserve(256);
  iconKey_.reserve(64);
  lines_.reserve(16);
  return true;
}

// Fonts are closed before TTF_Quit, because SDL_ttf must still be running to free them. The GL
// deletes need the context to be current.
UiRenderer::~UiRenderer() {
  for (FontSet& set : fonts_)
    for (auto& [size, font] : set.sizes) TTF_CloseFont(font);
  if (ttfUp_) TTF_Quit();
  if (atlas_) glDeleteTextures(1, &atlas_);
  if (buffer_) glDeleteBuffers(1, &buffer_);
  if (array_) glDeleteVertexArrays(1, &array_);
}

// Makes a square RGBA texture and clears it through a temporary framebuffer. The draw framebuffer,
// clear colour and viewport are put back afterwards, since the atlas can grow while a frame is
// being laid out. The new texture is left bound to the active unit.
GLuint UiRenderer::MakeAtlasTexture(int size) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Cleared by GL (a texture made without pixels holds anything), so that the clear border
  // round each picture is clear indeed.
  GLint drawFramebuffer = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
  GLfloat clearColor[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  if (glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
    glViewport(0, 0, size, size);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer));
  glDeleteFramebuffers(1, &framebuffer);
  return texture;
}

// Doubles the atlas by copying it within GL, so no picture has to be rendered again. Returns
// false, with the old atlas still in use, when the limit is reached or the old texture cannot be
// read through a framebuffer.
bool UiRenderer::GrowAtlas() {
  if (atlasSize_ >= kMaxAtlasSize) return false;
  const int old = atlasSize_, size = old * 2;
  const GLuint bigger = MakeAtlasTexture(size);
  // The old pictures keep their places in the top left quarter of the new texture.
  GLint readFramebuffer = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, atlas_, 0);
  const bool complete = glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete) {
    glBindTexture(GL_TEXTURE_2D, bigger);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, old, old);
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
  glDeleteFramebuffers(1, &framebuffer);
  if (!complete) {
    glDeleteTextures(1, &bigger);
    return false;
  }
  glDeleteTextures(1, &atlas_);
  atlas_ = bigger;
  atlasSize_ = size;
  // Every place in the atlas, those of this frame's quads too, is now half as far across.
  const auto halve = [](Region& r) {
    // Going from 512 to 1024, a picture at pixel 256 moves from u 0.5 to 0.25. A region's width
    // and height are in pixels and stay as they are.
    r.u0 *= 0.5f, r.v0 *= 0.5f, r.u1 *= 0.5f, r.v1 *= 0.5f;
  };
  halve(white_);
  for (auto& [name, region] : icons_) halve(region);
  for (auto& [key, glyph] : glyphs_) halve(glyph.region);
  for (Vertex& v : vertices_) v.u *= 0.5f, v.v *= 0.5f;
  Log::Info(fmt::format("UI: the picture atlas grew to {0}x{0}", size));
  return true;
}

// Packs pictures in shelves from left to right, the next shelf starting below the tallest picture
// of the current one. A place once taken is not given back. out is written after any growth, so
// its coordinates fit the current atlas size; on failure it is left untouched.
bool UiRenderer::AddToAtlas(int width, int height, const std::uint8_t* rgba, Region& out) {
  // One clear pixel round each picture keeps linear filtering from bleeding neighbours in.
  const int w = width + 2, h = height + 2;
  for (;;) {
    // With shelfX_ at 500 in an atlas of 512, a picture 32 wide needs 34 and opens a new shelf.
    // After a growth the loop tests the same shelf position again against the new size.
    if (shelfX_ + w > atlasSize_) {
      shelfX_ = 0;
      shelfY_ += shelfHeight_;
      shelfHeight_ = 0;
    }
    if (shelfY_ + h <= atlasSize_ && w <= atlasSize_) break;
    if (!GrowAtlas()) {
      if (reported_.insert("atlas full").second)
        Log::Error(fmt::format("UI: the picture atlas is full at {0}x{0}; some text is not drawn", atlasSize_));
      return false;
    }
  }
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, shelfX_ + 1, shelfY_ + 1, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  const float size = static_cast<float>(atlasSize_);
  out = {static_cast<float>(shelfX_ + 1) / size, static_cast<float>(shelfY_ + 1) / size,
         static_cast<float>(shelfX_ + 1 + width) / size, static_cast<float>(shelfY_ + 1 + height) / size, width, height};
  shelfX_ += w;
  shelfHeight_ = std::max(shelfHeight_, h);
  return true;
}

// Returns the cached glyph, or renders it into the atlas the first time it is asked for. A glyph
// that got no picture is cached too, so it is not tried again each frame; it keeps its advance and
// draws nothing. The new glyph enters the map after AddToAtlas, so a growth in there cannot halve
// its fresh coordinates.
const UiRenderer::Glyph* UiRenderer::GlyphOf(TTF_Font* font, std::uint64_t key, char32_t codePoint) {
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
  Glyph glyph;
  int minx = 0, maxx = 0, miny = 0, maxy = 0;
  if (TTF_GlyphMetrics32(font, codePoint, &minx, &maxx, &miny, &maxy, &glyph.advance) != 0) glyph.advance = 0;
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* rendered = codePoint == U' ' ? nullptr : TTF_RenderGlyph32_Blended(font, codePoint, white);
  if (rendered) {
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(rendered);
    if (surface) {
      // Copied row by row, because a surface's pitch may be larger than its width in bytes. On a
      // little-endian machine ABGR8888 lies in memory as R, G, B, A, the order GL_RGBA expects.
      std::vector<std::uint8_t> pixels(static_cast<std::size_t>(surface->w) * surface->h * 4);
      for (int y = 0; y < surface->h; ++y)
        std::copy_n(static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch, surface->w * 4,
                    pixels.data() + static_cast<std::size_t>(y) * surface->w * 4);
      // The glyph is white: its shape is in alpha, the text's colour tints it.
      for (std::size_t i = 0; i < pixels.size(); i += 4) pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;
      if (!AddToAtlas(surface->w, surface->h, pixels.data(), glyph.region)) glyph.region = {};
      SDL_FreeSurface(surface);
    }
  }
  return &glyphs_.emplace(key, glyph).first->second;
}

// Counts the pairs of font and size; the numbers from 0 up to this count are the sets
// PrepareGlyphs accepts.
std::size_t UiRenderer::GlyphSetCount() const {
  std::size_t count = 0;
  for (const FontSet& f : fonts_) count += f.sizes.size();
  return count;
}

// Renders the characters of text ahead of use, for one font at one size. set counts through the
// sizes font by font: with four sizes each, set 5 is the second font's second size. A number past
// the end does nothing.
void UiRenderer::PrepareGlyphs(std::u32string_view text, std::size_t set) {
  for (std::size_t f = 0; f < fonts_.size(); ++f) {
    if (set >= fonts_[f].sizes.size()) {
      set -= fonts_[f].sizes.size();
      continue;
    }
    // Has to be built just as FontFor builds it, or the prepared glyphs would be rendered again
    // under another key. Font 1 at size index 2 gives 18; the code point then fills the low 32
    // bits.
    const std::uint64_t key = static_cast<std::uint64_t>(f) * 16 + static_cast<std::uint64_t>(set);
    for (const char32_t c : text) GlyphOf(fonts_[f].sizes[set].second, (key << 32) | c, c);
    return;
  }
}

// Finds the font by name, then the size to render from; bucket and key tell the caller which glyph
// set that is. A font named by the text wins over its bold style. An unknown name is logged once
// and replaced by the default font, and null comes back when that is not loaded either.
TTF_Font* UiRenderer::FontFor(const Text& text, float pixelSize, int& bucket, std::uint64_t& key) {
  const bool bold = text.fontStyle == FontStyle::Bold || text.fontStyle == FontStyle::BoldAndItalic;
  const std::string_view name = !text.font.empty() ? std::string_view(text.font)
                                : bold           ? std::string_view(manifest_.BoldFont())
                                                 : std::string_view(manifest_.DefaultFont());
  const FontSet* set = nullptr;
  for (const FontSet& s : fonts_)
    if (s.name == name) set = &s;
  if (!set) {
    if (reported_.insert("font:" + std::string(name)).second)
      Log::Error(fmt::format("UI: text \"{}\" asks for font \"{}\", which the manifest does not have", text.text, name));
    for (const FontSet& s : fonts_)
      if (s.name == manifest_.DefaultFont()) set = &s;
    if (!set) return nullptr;
  }
  // Takes the smallest size that reaches nine tenths of the wanted one: 30 pixels accept 28 (the
  // limit is 27), while 32 go on to 48 (the limit is 28.8). When no size is big enough, bucket
  // stays at the last one and the text is enlarged from it.
  for (std::size_t i = 0; i < set->sizes.size(); ++i) {
    bucket = static_cast<int>(i);
    if (static_cast<float>(set->sizes[i].first) >= pixelSize * 0.9f) break;
  }
  key = static_cast<std::uint64_t>(set - fonts_.data()) * 16 + static_cast<std::uint64_t>(bucket);
  return set->sizes[static_cast<std::size_t>(bucket)].second;
}

// Queues one quad, given by its corners in pixels. mode 0 draws a rounded shape and 1 samples
// region; fill cuts the quad down when it is a Filled image. The values the shader declares flat
// are written alike to the four corners, so it does not matter which vertex GL takes them from.
void UiRenderer::Quad(const std::array<Vector2, 4>& px, const Color& color, float mode, float radius, float softness,
                      const Region* region, const Image* fill) {
  const float w = glm::length(px[1] - px[0]), h = glm::length(px[3] - px[0]);
  const Region& r = region ? *region : white_;
  Vertex corner[4];
  const float local[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // Corners run counter clockwise from the lower left; the atlas's rows run top down.
  const float uv[4][2] = {{r.u0, r.v1}, {r.u1, r.v1}, {r.u1, r.v0}, {r.u0, r.v0}};
  float fillAmount = 1.0f, method = 0.0f, origin = 0.0f, clockwise = 0.0f;
  if (fill && fill->type == ImageType::Filled) {
    fillAmount = fill->FillAmount();
    // The shader counts methods from 1 and keeps 0 for no fill, so FillMethod's values have to run
    // in the shader's order.
    method = static_cast<float>(static_cast<int>(fill->fillMethod) + 1);
    const int origins = fill->fillMethod == FillMethod::Horizontal || fill->fillMethod == FillMethod::Vertical ? 2 : 4;
    // Brings any origin into range, negative ones too: with four origins, -1 becomes (-1 + 4) % 4
    // = 3.
    origin = static_cast<float>(((fill->fillOrigin % origins) + origins) % origins);
    clockwise = fill->fillClockwise ? 1.0f : 0.0f;
  }
  for (int i = 0; i < 4; ++i) {
    Vertex& v = corner[i];
    // Pixels to clip space: in a drawable 1280 wide, x = 960 gives 960 * 2 / 1280 - 1 = 0.5.
    v.x = px[static_cast<std::size_t>(i)].x * ndcScale_.x - 1.0f;
    v.y = px[static_cast<std::size_t>(i)].y * ndcScale_.y - 1.0f;
    v.lx = local[i][0];
    v.ly = local[i][1];
    v.w = w;
    v.h = h;
    v.u = uv[i][0];
    v.v = uv[i][1];
    v.rgba[0] = Byte(color.r);
    v.rgba[1] = Byte(color.g);
    v.rgba[2] = Byte(color.b);
    v.rgba[3] = Byte(color.a);
    v.mode = mode;
    v.radius = radius;
    v.softness = softness;
    v.pad = 0.0f;
    v.fillAmount = fillAmount;
    v.fillMethod = method;
    v.fillOrigin = origin;
    v.fillClockwise = clockwise;
  }
  // Nothing of a clear quad would be drawn: the shaders discard it pixel by pixel.
  if (corner[0].rgba[3] == 0) return;
  // An image filled to 1 is shown whole, so it takes one of the cheaper programs.
  const Kind kind = fillAmount < 1.0f && method > 0.0f ? Kind::Filled : mode > 0.5f ? Kind::Textured : Kind::Shape;
  // Only neighbours are merged, because blending depends on the painting order. Two shapes
  // followed by a glyph make the runs {Shape, 0, 12} and {Textured, 12, 6}.
  if (runs_.empty() || runs_.back().kind != kind) runs_.push_back({kind, vertices_.size(), 0});
  runs_.back().count += 6;
  for (int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back(corner[i]);
}

namespace {

std::array<Vector2, 4> Offset(const std::array<Vector2, 4>& px, Vector2 by) {
  return {px[0] + by, px[1] + by, px[2] + by, px[3] + by};
}

// The quad inset by a fraction of its shorter side on every edge.
std::array<Vector2, 4> Inset(const std::array<Vector2, 4>& px, float fraction) {
  const Vector2 right = px[1] - px[0], up = px[3] - px[0];
  // A 200 x 100 quad with a fraction of 0.1 loses 10 pixels at each edge, which leaves 180 x 80.
  // An edge without length gives a zero step instead of a division by zero.
  const float shorter = std::min(glm::length(right), glm::length(up));
  const Vector2 r = glm::length(right) > 0 ? right / glm::length(right) * shorter * fraction : Vector2(0);
  const Vector2 u = glm::length(up) > 0 ? up / glm::length(up) * shorter * fraction : Vector2(0);
  return {px[0] + r + u, px[1] - r + u, px[2] - r - u, px[3] + r - u};
}

// The largest square centred in the quad.
std::array<Vector2, 4> Square(const std::array<Vector2, 4>& px) {
  const Vector2 right = px[1] - px[0], up = px[3] - px[0];
  const float lr = glm::length(right), lu = glm::length(up);
  // A quad without area has no direction to measure along, so it is returned unchanged.
  if (lr <= 0 || lu <= 0) return px;
  const float side = std::min(lr, lu);
  const Vector2 centre = (px[0] + px[2]) * 0.5f;
  const Vector2 r = right / lr * side * 0.5f, u = up / lu * side * 0.5f;
  return {centre - r - u, centre + r - u, centre + r + u, centre - r + u};
}

}  // namespace

// Stacks an image's layers from back to front: soft drop shadow, outline, body, then the icon or
// model picture. With isShadow set, shape and picture are drawn in the plain shadow colour,
// without the sprite's tints, outline or drop shadow. An unknown sprite becomes a magenta
// rectangle and is logged once per name.
void UiRenderer::DrawImage(const Image& image, const std::array<Vector2, 4>& px, const Color& color, float scale,
                           Vector2 shadowOffset, bool isShadow) {
  const SpriteDef* def = manifest_.Sprite(image.sprite);
  if (!def) {
    if (reported_.insert(image.sprite).second)
      Log::Error(fmt::format("UI: image \"{}\" shows sprite \"{}\", which the manifest does not have",
                             image.GetGameObject().Name(), image.sprite));
    static const SpriteDef kMissing{.shape = SpriteShape::Rect, .fill = Color(1, 0, 1, 1)};
    def = &kMissing;
  }
  const auto at = Offset(px, shadowOffset);
  const float radius = def->radius * scale;
  if (def->dropShadow && !isShadow && def->shape != SpriteShape::None) {
    // The shade is the same quad moved 6 units down, with rounder corners and a soft edge. Its
    // alpha follows those of the image and the fill, so a fading image takes its shade along.
    const Color shade(0, 0, 0, 0.22f * color.a * def->fill.a);
    Quad(Offset(at, Vector2(0, -6.0f * scale)), shade, 0, radius + 6.0f * scale, 14.0f * scale, nullptr, &image);
  }
  const Color body = isShadow ? color : Mul(color, def->fill);
  if (def->shape != SpriteShape::None) {
    const float shapeRadius = def->shape == SpriteShape::Panel ? radius : 0.0f;
    if (def->outlineWidth > 0.0f && !isShadow) {
      Quad(at, Mul(color, def->outline), 0, shapeRadius, 1.0f, nullptr, &image);
      // The outline is a full quad with the body laid over it, inset by the outline's width. The
      // corner radius shrinks by the same amount, so the rim stays even round the corners: a
      // radius of 12 with a 3 pixel outline leaves 9.
      const float inset = def->outlineWidth * scale;
      const Vector2 right = glm::normalize(at[1] - at[0]) * inset, up = glm::normalize(at[3] - at[0]) * inset;
      Quad({at[0] + right + up, at[1] - right + up, at[2] - right - up, at[3] + right - up}, body, 0,
           std::max(shapeRadius - inset, 0.0f), 1.0f, nullptr, &image);
    } else {
      Quad(at, body, 0, shapeRadius, 1.0f, nullptr, &image);
    }
  }
  if (!def->icon.empty() || !def->model.empty()) {
    // The model picture's key is built in a string kept between frames: no allocation per draw.
    if (!def->model.empty()) {
      // The picture is wanted in this very frame, so this waits for the painter if it has not
      // finished. It may also grow the atlas, which is why the lookup in icons_ comes after it.
      UploadModels();
      iconKey_.assign(UiArt::kModelPrefix);
      iconKey_ += image.sprite;
    }
    // A sprite with a model shows that and not its icon. A picture that is not in icons_ is passed
    // over, and the shape beneath stands alone.
    if (auto it = icons_.find(def->model.empty() ? def->icon : iconKey_); it != icons_.end()) {
      const Color ink = isShadow ? color : Mul(Color(color.r, color.g, color.b, color.a), def->ink);
      Quad(Inset(def->stretchIcon ? at : Square(at), def->iconInset), ink, 1, 0, 1, &it->second, &image);
    }
  }
}

// Breaks the text into lines_, then queues a quad for each glyph that has a picture. codePoints_
// and lines_ are scratch lists holding one text at a time. The rectangle steers wrapping, best fit
// and alignment but does not clip: text too big for it runs over the edge.
void UiRenderer::DrawText(const Text& text, std::string_view content, const std::array<Vector2, 4>& px,
                          const Color& color, float scale, Vector2 offset) {
  if (content.empty()) return;
  DecodeUtf8(content, codePoints_);
  const Vector2 origin = px[0] + offset;
  const Vector2 size(glm::length(px[1] - px[0]), glm::length(px[3] - px[0]));
  int fontSize = text.bestFit ? text.bestFitMaxSize : text.fontSize;
  int bucket = 0;
  std::uint64_t fontKey = 0;
  TTF_Font* font = nullptr;
  const auto glyphAt = [&](char32_t c) { return GlyphOf(font, (fontKey << 32) | c, c); };
  float k = 1.0f, lineHeight = 0.0f;
  // Sets font, k and lineHeight for the placing below as well as the lines; best fit may call it
  // several times. k scales from the rendered size to the wanted one: 30 pixels drawn from the 28
  // pixel glyphs give about 1.07.
  const auto layout = [&](float pixelSize) {
    font = FontFor(text, pixelSize, bucket, fontKey);
    if (!font) return;
    const int fontPixels = kFontSizes[bucket];
    k = pixelSize / static_cast<float>(fontPixels);
    lineHeight = static_cast<float>(TTF_FontLineSkip(font)) * k * text.lineSpacing;
    lines_.clear();
    std::size_t lineStart = 0, lastSpace = std::string::npos;
    float width = 0.0f, widthAtSpace = 0.0f;
    for (std::size_t i = 0; i < codePoints_.size(); ++i) {
      const char32_t c = codePoints_[i];
      if (c == U'\n') {
        lines_.push_back({lineStart, i, width});
        lineStart = i + 1, width = 0.0f, lastSpace = std::string::npos;
        continue;
      }
      const Glyph* g = glyphAt(c);
      const float advance = static_cast<float>(g->advance) * k;
      // The width is noted before the space is added, so a line broken here is aligned by the
      // characters in front of it.
      if (c == U' ') lastSpace = i, widthAtSpace = width;
      // Wrap at the last space when a word would leave the rectangle.
      if (width + advance > size.x + 0.5f && lastSpace != std::string::npos && lastSpace > lineStart) {
        lines_.push_back({lineStart, lastSpace, widthAtSpace});
        lineStart = lastSpace + 1;
        width = 0.0f;
        // The part of the word already passed moves to the new line and is measured again. With
        // glyphs 10 wide and a rectangle of 45, "ab cd" overflows at d (50): "ab" is stored with
        // width 20, and the next line starts as "cd", also 20.
        for (std::size_t j = lineStart; j <= i; ++j) {
          const Glyph* gj = glyphAt(codePoints_[j]);
          width += static_cast<float>(gj->advance) * k;
        }
        lastSpace = std::string::npos;
        continue;
      }
      // A word with no space to break at also comes here when it is too long, and runs on past the
      // edge.
      width += advance;
    }
    // The last line has no newline to close it. A text that ends in a newline thus gets an empty
    // line, which counts in the block's height.
    lines_.push_back({lineStart, codePoints_.size(), width});
  };
  layout(static_cast<float>(fontSize) * scale);
  if (!font) return;
  if (text.bestFit) {
    while (fontSize > text.bestFitMinSize) {
      float widest = 0.0f;
      for (const Line& line : lines_) widest = std::max(widest, line.width);
      if (widest <= size.x + 0.5f && lineHeight * static_cast<float>(lines_.size()) <= size.y + 0.5f) break;
      // Shrinks in whole steps of about a tenth, held at the minimum: 40, 36, 32, 28. At the
      // minimum the loop ends even if the text still does not fit.
      fontSize = std::max(text.bestFitMinSize, fontSize * 9 / 10);
      layout(static_cast<float>(fontSize) * scale);
    }
  }
  // Unit vectors along the rectangle's edges, so that text follows a rotated rectangle; a side
  // without length falls back to the screen's axis.
  const Vector2 right = size.x > 0 ? (px[1] - px[0]) / size.x : Vector2(1, 0);
  const Vector2 up = size.y > 0 ? (px[3] - px[0]) / size.y : Vector2(0, 1);
  const float blockHeight = lineHeight * static_cast<float>(lines_.size());
  const int vertical = VerticalPlacement(text.alignment), horizontal = HorizontalPlacement(text.alignment);
  // Heights are measured upwards from the rectangle's bottom edge. With a rectangle 100 high and a
  // block of 40, top starts at 100, 40 or 70 for upper, lower or middle placement.
  float top = vertical > 0 ? size.y : vertical < 0 ? blockHeight : (size.y + blockHeight) * 0.5f;
  for (const Line& line : lines_) {
    float x = horizontal < 0 ? 0.0f : horizontal > 0 ? size.x - line.width : (size.x - line.width) * 0.5f;
    for (std::size_t i = line.begin; i < line.end; ++i) {
      const char32_t c = codePoints_[i];
      const Glyph* g = glyphAt(c);
      if (g->region.width > 0) {
        // The glyph's picture is a line tall, its top on the line's top.
        const float gw = static_cast<float>(g->region.width) * k, gh = static_cast<float>(g->region.height) * k;
        // Takes lineSpacing out again, so that it moves lines apart without shifting glyphs inside
        // their line. With a line of 30 and a picture of 28, y0 is top - 29 and the glyph reaches
        // up to top - 1.
        const float scaleLine = lineHeight / text.lineSpacing;
        const float y0 = top - (scaleLine + gh) * 0.5f;
        const Vector2 p0 = origin + right * x + up * y0;
        Quad({p0, p0 + right * gw, p0 + right * gw + up * gh, p0 + up * gh}, color, 1, 0, 1, &g->region, nullptr);
      }
      // Spaces and glyphs without a picture take up their width all the same.
      x += static_cast<float>(g->advance) * k;
    }
    top -= lineHeight;
  }
}

// Pictures are taken as RGBA squares of kIconSize. An empty one, or one that finds no room, is
// left out of icons_, which DrawImage takes as having nothing to show.
void UiRenderer::Upload(const UiArt& art) {
  for (const auto& [icon, pixels] : art.pictures) {
    Region region{};
    if (!pixels.empty() && AddToAtlas(kIconSize, kIconSize, pixels.data(), region)) icons_[icon] = region;
  }
}

// Waits for the painter if it is still at work, so the first frame already has its icons. Once the
// future is reset, later calls return at the first test.
void UiRenderer::UploadIcons() {
  if (!iconArt_.valid()) return;
  Upload(iconArt_.get());
  iconArt_ = {};  // the pictures are in the atlas: their memory goes
}

// With no painter under way, the deferred task runs inside get() on this thread; otherwise get()
// waits for the worker's result. std::async copies the manifest and the path, so the painter works
// on its own copies and not on this object's members.
void UiRenderer::UploadModels() {
  if (modelsUploaded_) return;
  if (!modelArt_.valid()) modelArt_ = std::async(std::launch::deferred, UiArt::PaintModels, manifest_, modelsDir_);
  Upload(modelArt_.get());
  modelsUploaded_ = true;
}

// Lays out and draws one frame. Items are painted in the draw list's order, each one's shadow just
// before it, so later items cover earlier ones. makeOneProgram lets this frame ready one shader
// that has not been made yet.
void UiRenderer::Draw(const Scene& scene, int drawableW, int drawableH, bool makeOneProgram) {
  UploadIcons();
  // The models' pictures are painted on a worker from the second frame on, and put in the
  // atlas once they are there (or at once by a frame that shows one).
  if (drewFirst_ && !modelsUploaded_) {
    // The first pass starts the worker; later frames poll it with a zero wait, so painting still
    // under way does not hold a frame up.
    if (!modelArt_.valid())
      modelArt_ = std::async(std::launch::async, UiArt::PaintModels, manifest_, modelsDir_);
    else if (modelArt_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
      UploadModels();
  }
  drewFirst_ = true;
  const std::vector<UIDrawItem>& items = drawList_.Build(scene);
  if (items.empty()) {
    // Nothing to draw with it: linked all the same, so that the next frame goes on to the next.
    if (const auto next = makeOneProgram ? programs_.NextToMake() : std::nullopt) programs_.Get(*next);
    return;
  }
  vertices_.clear();
  runs_.clear();
  for (const UIDrawItem& item : items) {
    const Canvas& canvas = *item.canvas;
    ndcScale_ = Vector2(2.0f / static_cast<float>(drawableW), 2.0f / static_cast<float>(drawableH));
    float scale = 1.0f;
    const std::array<Vector2, 4> px = PixelCorners(*item.graphic, canvas, drawableW, drawableH, scale);
    const Shadow* shadow = item.graphic->GetGameObject().GetComponent<Shadow>();
    if (shadow && !shadow->IsActiveAndEnabled()) shadow = nullptr;
    if (const auto* image = dynamic_cast<const Image*>(item.graphic)) {
      if (shadow) {
        Color c = shadow->effectColor;
        // Lets the shadow fade with its graphic: an alpha of 0.5 on both leaves 0.25.
        if (shadow->useGraphicAlpha) c.a *= item.color.a;
        DrawImage(*image, px, c, scale, shadow->effectDistance * scale, true);
      }
      DrawImage(*image, px, item.color, scale, Vector2(0.0f), false);
    } else if (const auto* text = dynamic_cast<const Text*>(item.graphic)) {
      if (shadow) {
        Color c = shadow->effectColor;
        if (shadow->useGraphicAlpha) c.a *= item.color.a;
        DrawText(*text, text->text, px, c, scale, shadow->effectDistance * scale);
      }
      DrawText(*text, text->text, px, item.color, scale, Vector2(0.0f));
    }
  }
  Flush(makeOneProgram);
}

// Gives a graphic's corners in drawable pixels and, in scale, the pixels one canvas unit takes
// vertically. A 2560 x 1440 drawable over a 1280 x 720 window with a scale factor of 1.5 gives 2 *
// 1.5 = 3. The window's size is held at 1 or more, so an empty window does not divide by zero.
std::array<Vector2, 4> UiRenderer::PixelCorners(const Graphic& graphic, const Canvas& canvas, int drawableW,
                                                int drawableH, float& scale) {
  // Canvas units to drawable pixels (the drawable may have more pixels than the window).
  const Vector2 toPixels = Vector2(static_cast<float>(drawableW), static_cast<float>(drawableH)) /
                           glm::max(canvas.WindowSize(), Vector2(1.0f)) * canvas.ScaleFactor();
  scale = toPixels.y;
  const auto corners = graphic.GetRectTransform().WorldCorners();
  return {corners[0] * toPixels, corners[1] * toPixels, corners[2] * toPixels, corners[3] * toPixels};
}

// Does a screen's one-off work before it is drawn: makes room in the draw list, puts the model
// pictures in the atlas and renders the glyphs its texts show now or may show later through
// mayShow. With no canvas at or above root, or an empty drawable, it does nothing.
void UiRenderer::Ready(const GameObject& root, int drawableW, int drawableH) {
  if (drawableW <= 0 || drawableH <= 0) return;
  // The root canvas the screen is drawn by: the nearest canvas at or above root.
  const Canvas* canvas = nullptr;
  for (const Transform* t = &root.GetTransform(); t && !canvas; t = t->GetParent())
    canvas = t->GetGameObject().GetComponent<Canvas>();
  if (!canvas) return;
  canvas = &canvas->RootCanvas();
  const std::vector<Graphic*> graphics = root.GetComponentsInChildren<Graphic>(true);
  drawList_.MakeRoom(graphics.size(), root.GetComponentsInChildren<Selectable>(true).size(),
                     root.GetComponentsInChildren<Canvas>(true).size());
  // The models' pictures, which any of its images may be given to show (the forms' buttons take
  // the stage's forms), are waited for now, off the race, not put in the atlas by a frame of it
  // once their painter is done.
  if (!modelsUploaded_) UploadModels();
  // Laid out as a frame would draw them; the quads they make are dropped.
  const std::size_t vertices = vertices_.size(), runs = runs_.size();
  for (const Graphic* graphic : graphics) {
    const auto* text = dynamic_cast<const Text*>(graphic);
    if (!text) continue;
    float scale = 1.0f;
    const std::array<Vector2, 4> px = PixelCorners(*text, *canvas, drawableW, drawableH, scale);
    DrawText(*text, text->text, px, text->color, scale, Vector2(0.0f));
    for (const std::string& other : text->mayShow) DrawText(*text, other, px, text->color, scale, Vector2(0.0f));
  }
  // The rendered glyphs stay in glyphs_ and the atlas, which is the gain. Shrinking a vector keeps
  // its capacity, so the room for the quads is ready for Draw as well.
  vertices_.resize(vertices);
  runs_.resize(runs);
}

// Sends the queued vertices to GL in one upload and draws the runs in order. Afterwards blending
// is off and no vertex array is bound, while depth testing and culling stay disabled for whatever
// is drawn next.
void UiRenderer::Flush(bool makeOneProgram) {
  // A program not drawn with yet draws a triangle of no size, so that the driver readies it now
  // and not in the middle of a race.
  if (const auto next = makeOneProgram ? programs_.NextToMake() : std::nullopt) {
    bool used = false;
    for (const Run& run : runs_) used = used || static_cast<std::size_t>(run.kind) == *next;
    if (!used) {
      // Three vertices at one point cover no pixel. They are added when no run of this frame
      // already uses the program, since a real run readies it just as well.
      runs_.push_back({static_cast<Kind>(*next), vertices_.size(), 3});
      for (int i = 0; i < 3; ++i) vertices_.push_back(Vertex{});
    }
  }
  if (vertices_.empty()) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has factors of its own, so that the target gathers coverage: 0.5 over 0.5 gives 0.5 +
  // 0.5 * 0.5 = 0.75, where the colour's factors would give 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glBindVertexArray(array_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  // The buffer is made anew only when it is too small, and then at the vector's capacity, so a UI
  // that grows little by little does not reallocate it each frame.
  if (vertices_.size() > bufferCapacity_) {
    bufferCapacity_ = vertices_.capacity();
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bufferCapacity_ * sizeof(Vertex)), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data());
  for (const Run& run : runs_) {
    const Program* program = programs_.Get(static_cast<std::size_t>(run.kind));
    // A program that could not be built loses its own quads; the other runs are still drawn.
    if (!program) continue;
    glUseProgram(program->Id());
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

}  // namespace engine::gl
