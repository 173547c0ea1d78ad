// Writes the material palette's swatch sphere as a "mesh" file:
// meshgen OUT.mesh. A UV sphere of radius 1 with normals, one texture set
// (u around, v from pole to pole) and its tangent frame (tangent along u,
// bitangent along v), so the reader keeps the file's frame. The result is
// checked in as data/mesh/sphere.mesh.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "corvane/platform/core/FileReplacement.h"
#include "corvane/platform/core/FileSizeSignal.h"
#include "corvane/platform/core/MathUtil.h"
#include "corvane/platform/core/Stream.h"
#include "corvane/platform/core/CommandLine.h"

namespace {

constexpr unsigned sRings = 32;
constexpr unsigned sSegments = 64;
constexpr double sPi = vesk::MathUtil::sPiDouble;

struct Sphere
{
    std::vector<float> positions, normals, texCoords, tangents, bitangents;
    std::vector<uint32_t> indices;
};

Sphere makeSphere()
{
    Sphere s;
    for (unsigned r = 0; r <= sRings; ++r) {
        const double v = double(r) / sRings, theta = v * sPi;
        for (unsigned g = 0; g <= sSegments; ++g) {
            const double u = double(g) / sSegments, phi = u * 2.0 * sPi;
            const float n[3] = {float(std::sin(theta) * std::cos(phi)), float(std::cos(theta)),
                                float(-std::sin(theta) * std::sin(phi))};
            s.positions.insert(s.positions.end(), n, n + 3);
            s.normals.insert(s.normals.end(), n, n + 3);
            s.texCoords.insert(s.texCoords.end(), {float(u), float(v)});
            s.tangents.insert(s.tangents.end(), {float(-std::sin(phi)), 0.0f, float(-std::cos(phi))});
            s.bitangents.insert(s.bitangents.end(), {float(std::cos(theta) * std::cos(phi)), float(-std::sin(theta)),
                                                     float(-std::cos(theta) * std::sin(phi))});
        }
    }
    for (unsigned r = 0; r < sRings; ++r)
        for (unsigned g = 0; g < sSegments; ++g) {
            const uint32_t a = r * (sSegments + 1) + g, b = a + 1, c = a + sSegments + 1, d = c + 1;
            s.indices.insert(s.indices.end(), {a, c, b, b, c, d});
        }
    return s;
}

template <typename T>
void put(vesk::Stream& out, T value)
{
    out.write(&value, sizeof(value));
}

template <typename T>
void putAll(vesk::Stream& out, const std::vector<T>& values)
{
    out.write(values.data(), int64_t(values.size() * sizeof(T)));
}

void writeSphere(const Sphere& s, vesk::Stream& out)
{
    put<uint32_t>(out, 0);
    put<uint32_t>(out, 1);
    out.write("sphere", 7);
    put<uint32_t>(out, uint32_t(s.positions.size() / 3));
    put<uint16_t>(out, 1);
    putAll(out, s.positions);
    put<uint16_t>(out, 1);
    putAll(out, s.normals);
    put<uint16_t>(out, 0);
    put<uint16_t>(out, 1);
    put<uint16_t>(out, 2);
    putAll(out, s.texCoords);
    put<uint16_t>(out, 3);
    putAll(out, s.tangents);
    put<uint16_t>(out, 3);
    putAll(out, s.bitangents);
    put<uint32_t>(out, 0);
    put<uint32_t>(out, uint32_t(s.indices.size()));
    putAll(out, s.indices);
}

// Through a temporary file, so that a failure keeps the old one whole: 0,
// or the error number of what failed (a short write marks the stream with
// it).
int save(const Sphere& s, const char* path)
{
    vesk::FileReplacement file;
    if (file.open(path)) {
        writeSphere(s, file.getStream());
        if (file.commit(!file.getStream().hasWriteError()))
            return 0;
    }
    return file.getError() != 0 ? file.getError() : EIO;
}

} // namespace

int main(int argc, char** argv)
{
    vesk::FileSizeSignal::ignore();
    const vesk::CommandLine line(argc, argv, {});
    const std::string usage = "usage: meshgen OUT.mesh";
    if (const int status = line.answer(usage, 1); status != vesk::CommandLine::GO_ON)
        return status;
    const std::string& path = line.getOperands()[0];
    if (const int error = save(makeSphere(), path.c_str())) {
        std::fprintf(stderr, "meshgen: cannot write %s: %s\n", path.c_str(), std::strerror(error));
        return 1;
    }
    return 0;
}
