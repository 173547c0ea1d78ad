// The large model of the frame and start-up benchmarks: a generated sheet
// of about a million triangles as OBJ, and a small Radiance HDR panorama as
// its sky, both written beside the benchmark program.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchScratch.h"

namespace corvane_bench {

// 708 x 708 quads: 1,002,528 triangles.
constexpr unsigned sLargeQuads = 708;
constexpr float sLargeSize = 8.0f;

// A rippled square sheet with normals; kept between runs.
inline std::string writeLargeModel()
{
    const std::string path = besideProgram("sheet1m.obj");
    if (std::filesystem::exists(path) && std::filesystem::file_size(path) > 0)
        return path;
    const std::string part = path + ".part";
    {
        std::ofstream out(part, std::ios::binary);
        const unsigned points = sLargeQuads + 1;
        const float step = sLargeSize / float(sLargeQuads);
        for (unsigned z = 0; z < points; ++z)
            for (unsigned x = 0; x < points; ++x) {
                const float px = float(x) * step - 0.5f * sLargeSize, pz = float(z) * step - 0.5f * sLargeSize;
                const float height = 0.3f * std::sin(px * 2.0f) * std::cos(pz * 1.5f);
                const float dx = 0.6f * std::cos(px * 2.0f) * std::cos(pz * 1.5f);
                const float dz = -0.45f * std::sin(px * 2.0f) * std::sin(pz * 1.5f);
                const float length = std::sqrt(dx * dx + 1.0f + dz * dz);
                out << "v " << px << " " << height << " " << pz << "\nvn " << -dx / length << " " << 1.0f / length
                    << " " << -dz / length << "\n";
            }
        for (unsigned z = 0; z < sLargeQuads; ++z)
            for (unsigned x = 0; x < sLargeQuads; ++x) {
                const unsigned a = z * points + x + 1, b = a + 1, c = b + points, d = a + points;
                out << "f " << d << "//" << d << " " << c << "//" << c << " " << b << "//" << b << " " << a << "//"
                    << a << "\n";
            }
    }
    std::filesystem::rename(part, path);
    return path;
}

// A 64 x 32 sky: a bright sun above a dim ground, as a Radiance file with
// run-length scanlines (each channel of a row one literal run).
inline std::string writePanorama()
{
    const std::string path = besideProgram("sky64.hdr");
    constexpr int width = 64, height = 32;
    std::ofstream out(path, std::ios::binary);
    out << "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y " << height << " +X " << width << "\n";
    for (int y = 0; y < height; ++y) {
        uint8_t channels[4][width];
        for (int x = 0; x < width; ++x) {
            const float up = 1.0f - float(y) / float(height - 1);
            const float sun = std::exp(-(std::pow(float(x - 20), 2.0f) + std::pow(float(y - 8), 2.0f)) / 6.0f);
            const float rgb[3] = {0.3f * up + 0.05f + 8.0f * sun, 0.4f * up + 0.05f + 8.0f * sun,
                                  0.8f * up + 0.05f + 7.0f * sun};
            int exponent = 0;
            const float largest = std::max({rgb[0], rgb[1], rgb[2]});
            const float scale = std::frexp(largest, &exponent) * 256.0f / largest;
            for (int c = 0; c < 3; ++c)
                channels[c][x] = uint8_t(rgb[c] * scale);
            channels[3][x] = uint8_t(exponent + 128);
        }
        const char header[4] = {2, 2, char(width >> 8), char(width & 0xff)};
        out.write(header, 4);
        for (const uint8_t* channel : channels) {
            out.put(char(width));
            out.write(reinterpret_cast<const char*>(channel), width);
        }
    }
    return path;
}

} // namespace corvane_bench
