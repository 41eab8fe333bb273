#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace engine::gl {

// Writes width x height RGB pixels, rows top first, as a PNG. False with a reason in error when
// the sizes do not match or the file cannot be written (a partial file is removed).
bool WritePng(const std::filesystem::path& file, int width, int height, std::span<const std::uint8_t> rgb,
              std::string& error);

}  // namespace engine::gl
