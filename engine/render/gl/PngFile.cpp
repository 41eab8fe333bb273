/*
 * Encodes tightly packed 8-bit RGB pixels into a PNG file through libpng. The sizes are checked
 * before the file is opened, and the libpng calls then run under one setjmp. Success is reported
 * once both the encoder and the closing of the file have raised no error; a failure in either
 * deletes what was written.
 */
#include "engine/render/gl/PngFile.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <system_error>
#include <vector>

namespace engine::gl {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

bool WritePng(const std::filesystem::path& file, int width, int height, std::span<const std::uint8_t> rgb,
              std::string& error) {
  // The factors are widened before multiplying, so large sizes do not overflow int. Rows have no
  // padding: 2 x 2 pixels need exactly 12 bytes.
  if (width <= 0 || height <= 0 || rgb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3) {
    error = "the picture's size does not match its pixels";
    return false;
  }
  std::unique_ptr<std::FILE, FileCloser> out(std::fopen(file.c_str(), "wb"));
  if (!out) {
    error = std::error_code(errno, std::generic_category()).message();
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    error = "out of memory";
    return false;
  }
  std::vector<png_const_bytep> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) rows[static_cast<std::size_t>(y)] = rgb.data() + static_cast<std::size_t>(y) * width * 3;
  bool ok = false;
  // libpng reports failures by jumping back here; nothing with a destructor is made in between.
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, out.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    png_write_rows(png, const_cast<png_bytepp>(rows.data()), static_cast<png_uint_32>(height));
    png_write_end(png, info);
    ok = true;
  }
  png_destroy_write_struct(&png, &info);
  // release() gives up ownership so that the file is closed once, here, where the result can be
  // checked: buffered bytes may reach the disk as late as fclose and fail there.
  if (std::fclose(out.release()) != 0) ok = false;
  if (!ok) {
    error = "could not write the picture";
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
  }
  return ok;
}

}  // namespace engine::gl
