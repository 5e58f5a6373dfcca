// A small PNG reader for tests: 8-bit greyscale, RGB or RGBA images without
// interlacing (what rsvg-convert writes), decoded to RGBA.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testpng {

struct image {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // row by row, 4 bytes per pixel

    const std::uint8_t* pixel(std::uint32_t x, std::uint32_t y) const {
        return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    }
};

// Decodes the PNG file content; on failure returns false with the reason in `error`.
bool decode(const std::string& data, image& img, std::string& error);

}  // namespace testpng
