// Writes the data textures that material subroutines load themselves, the
// same bytes on every run, into a folder (data/texture by default). The
// files are checked in; a test regenerates them and compares.
//
//   matdata [FOLDER]
#include <cstdint>
#include <cstdio>
#include <string>

#include "corvane/platform/image/Image.h"
#include "corvane/platform/image/ImageLoader.h"
#include "cpr/src/PixelFormat.h"

namespace {

using vesk::Image;
using vesk::ImageDesc;
using vesk::SmartReference;

// An 8-bit image of one colour (B, G, R, A).
SmartReference<Image> solid(uint32_t size, const uint8_t bgra[4])
{
    SmartReference<Image> image = Image::create(ImageDesc(size, size, cpr::PIXEL_FORMAT_BGRA8));
    if (!image)
        return nullptr;
    for (uint64_t byte = 0; byte < image->planes[0].size; ++byte)
        image->planes[0].data[byte] = bgra[byte % 4];
    return image;
}

// The albedo fallback: what a missing map multiplies by.
SmartReference<Image> white()
{
    const uint8_t opaqueWhite[4] = {255, 255, 255, 255};
    return solid(4, opaqueWhite);
}

struct DataTexture
{
    const char* name;
    SmartReference<Image> (*make)();
};

const DataTexture sTextures[] = {
    {"white.tga", white},
};

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : "data/texture";
    int status = 0;
    for (const DataTexture& texture : sTextures) {
        const std::string path = folder + "/" + texture.name;
        if (!vesk::ImageLoader::writeFile(texture.make(), path.c_str())) {
            std::fprintf(stderr, "matdata: cannot write %s\n", path.c_str());
            status = 1;
        }
    }
    return status;
}
