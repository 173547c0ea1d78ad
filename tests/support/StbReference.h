#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvane_test {

// An independent decoder and encoder (stb_image, stb_image_write) for
// checking our codecs against. Decoded pixels are R, G, B, A, top row first.
template <typename T>
struct StbPixels
{
    int width = 0;
    int height = 0;
    std::vector<T> rgba;

    bool valid() const { return !rgba.empty(); }
    const T* at(int x, int y) const { return rgba.data() + (size_t(y) * width + x) * 4; }
};

StbPixels<uint8_t> stbLoad8(const std::string& bytes);
StbPixels<uint16_t> stbLoad16(const std::string& bytes);
StbPixels<float> stbLoadFloat(const std::string& bytes);

// Files written by stb_image_write: a run-length TGA from 8-bit pixels of
// `components` channels, and a Radiance file from float R, G, B pixels.
std::string stbWriteTGA(int width, int height, int components, const std::vector<uint8_t>& pixels);
std::string stbWriteHDR(int width, int height, const std::vector<float>& rgb);

} // namespace corvane_test
