#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// A picture read back from a PNG through libpng's own reader, so a file it cannot read fails.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  const std::uint8_t* At(int x, int y) const { return rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3; }
};

inline bool ReadPng(const std::filesystem::path& file, Picture& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  const bool ok = png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

// Saves a renderer's last frame as a PNG (Save returns whether it could) and reads it back. When
// KORVANE_SHOTS names a folder the picture is kept there as NAME.png, for a person to look at;
// otherwise it goes to the scratch path given and is removed once read.
template <class Save>
Picture TakeShot(const std::string& name, std::filesystem::path scratch, Save&& save) {
  const char* folder = std::getenv("KORVANE_SHOTS");
  const std::filesystem::path file = folder ? std::filesystem::path(folder) / (name + ".png") : scratch.replace_extension(".png");
  Picture picture;
  EXPECT_TRUE(save(file));
  EXPECT_TRUE(ReadPng(file, picture));
  if (!folder) std::filesystem::remove(file);
  return picture;
}
