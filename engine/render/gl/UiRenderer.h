#pragma once

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/ui/Canvas.h"
#include "engine/render/UiArt.h"
#include "engine/ui/SpriteManifest.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {
class GameObject;
class Graphic;
class Image;
class Scene;
class Text;
}  // namespace engine

namespace engine::gl {

// Draws the scene's canvases over the 3D view: every graphic of the draw list as quads in one
// buffer, in one texture (the icons and the glyphs share an atlas), mostly in one draw call.
class UiRenderer {
 public:
  // False with the reason in error when the manifest or a font cannot be read or a shader fails.
  // The picture atlas starts at firstAtlasSize square and doubles when it is full. A worker
  // paints the icons meanwhile; the first Draw puts them in the atlas.
  // icons: being painted already (else a worker is started here for them). The models' pictures
  // are painted after the first frame, unless a frame shows one before.
  bool Init(bool gles, const std::filesystem::path& assetsDir, std::string& error, int firstAtlasSize = 1024,
            std::shared_future<UiArt> icons = {});
  int AtlasSize() const { return atlasSize_; }
  ~UiRenderer();

  // Puts the glyphs of text in the atlas at one size of one font (set < GlyphSetCount()), so
  // that a text made of them (a counter, a rank) never draws a glyph for the first time in the
  // middle of a race.
  void PrepareGlyphs(std::u32string_view text, std::size_t set);
  // How many font and size pairs there are.
  std::size_t GlyphSetCount() const;
  // The glyphs root's texts (active or not) need, for what they say and what they may show,
  // at the sizes they would be drawn into a drawable of that size, and room in the draw lists
  // for root's graphics (see Renderer::Ready).
  void Ready(const GameObject& root, int drawableW, int drawableH);
  // makeOneProgram: make one of the programs not made yet, and draw nothing with it (see
  // ProgramSet); the first frame makes only those it draws with.
  void Draw(const Scene& scene, int drawableW, int drawableH, bool makeOneProgram = false);

 private:
  struct Vertex {
    float x, y;          // NDC
    float lx, ly;        // 0..1 across the quad
    float w, h;          // the quad's size in pixels
    float u, v;          // atlas
    std::uint8_t rgba[4];
    float mode, radius, softness, pad;
    float fillAmount, fillMethod, fillOrigin, fillClockwise;
  };
  struct Region {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    int width = 0, height = 0;
  };
  struct Glyph {
    Region region;
    int advance = 0;
  };
  struct FontSet {
    std::string name;
    // The font at a few pixel sizes; a text is drawn from the nearest one at or above its size.
    std::vector<std::pair<int, TTF_Font*>> sizes;
  };

  bool AddToAtlas(int width, int height, const std::uint8_t* rgba, Region& out);
  static GLuint MakeAtlasTexture(int size);
  // Doubles the atlas, its pictures where they were; false at the largest size.
  bool GrowAtlas();
  const Glyph* GlyphOf(TTF_Font* font, std::uint64_t key, char32_t codePoint);
  // The font and pixel size a text is drawn from; key names the pair in the glyph cache.
  TTF_Font* FontFor(const Text& text, float pixelSize, int& bucket, std::uint64_t& key);
  void Quad(const std::array<Vector2, 4>& px, const Color& color, float mode, float radius, float softness,
            const Region* region, const Image* fill);
  void DrawImage(const Image& image, const std::array<Vector2, 4>& px, const Color& color, float scale, Vector2 shadowOffset,
                 bool isShadow);
  // Lays out content (the text's own, or another it may show) in the text's font and rectangle.
  void DrawText(const Text& text, std::string_view content, const std::array<Vector2, 4>& px, const Color& color,
                float scale, Vector2 offset);
  // A graphic's corners in drawable pixels and the canvas units' scale, as its root canvas maps them.
  static std::array<Vector2, 4> PixelCorners(const Graphic& graphic, const Canvas& canvas, int drawableW, int drawableH,
                                             float& scale);
  void Flush(bool makeOneProgram);
  void Upload(const UiArt& art);
  // Puts the painted icons into the atlas (the first time only).
  void UploadIcons();
  // Puts the models' pictures into the atlas, waiting for them (painting them first if nobody
  // has started to) when they are not there yet.
  void UploadModels();

  // The shader a quad is drawn with: atlas only, rounded shape only, or either with a fill.
  enum class Kind : std::uint8_t { Textured, Shape, Filled };
  // Quads of one kind in a row, drawn by one call.
  struct Run {
    Kind kind;
    std::size_t first, count;
  };

  SpriteManifest manifest_;
  ProgramSet programs_;
  std::vector<Run> runs_;
  std::string iconKey_;
  GLuint array_ = 0, buffer_ = 0, atlas_ = 0;
  std::size_t bufferCapacity_ = 0;
  std::vector<Vertex> vertices_;
  UIDrawListBuilder drawList_;
  Vector2 ndcScale_{1.0f};
  // The atlas is filled shelf by shelf from the top left. The game's texts and icons take less
  // than a 1024 square; a texture made that large from the start would hold 16 MB for nothing.
  static constexpr int kMaxAtlasSize = 4096;
  int atlasSize_ = 0;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  Region white_{};
  std::unordered_map<std::string, Region> icons_;
  std::shared_future<UiArt> iconArt_;
  std::future<UiArt> modelArt_;
  bool modelsUploaded_ = false, drewFirst_ = false;
  std::filesystem::path modelsDir_;
  std::vector<FontSet> fonts_;
  std::unordered_map<std::uint64_t, Glyph> glyphs_;
  std::unordered_set<std::string> reported_;
  bool ttfUp_ = false;
  // Reused by every text: its code points and its lines (first code point, end, width).
  std::u32string codePoints_;
  struct Line {
    std::size_t begin, end;
    float width;
  };
  std::vector<Line> lines_;
};

}  // namespace engine::gl
