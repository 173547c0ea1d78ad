/*
 * Wraps the stb_image loaders into `StbPixels` copies and the stb_image_write writers into
 * in-memory strings. `load` asks stb for four channels whatever the file holds, copies width ×
 * height × 4 values, and frees stb's buffer. A failed decode leaves `rgba` empty, so `valid()` is
 * false.
 */
#include "support/StbReference.h"

#include <stb_image.h>
#include <stb_image_write.h>

namespace corvane_test {

namespace {

template <typename T, typename Load>
StbPixels<T> load(const std::string& bytes, Load loadFunction)
{
    StbPixels<T> out;
    int components = 0;
    // The 4 forces R, G, B, A output; `components` receives the file's own count and is not used.
    T* data = loadFunction(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()), &out.width,
                           &out.height, &components, 4);
    if (data) {
        // The copy lets stb's buffer be freed with stbi_image_free right away.
        out.rgba.assign(data, data + size_t(out.width) * out.height * 4);
        stbi_image_free(data);
    }
    return out;
}

void append(void* context, void* data, int size)
{
    // stb calls this once per chunk with the output string as context, so the string gathers the
    // whole file.
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
}

} // namespace

StbPixels<uint8_t> stbLoad8(const std::string& bytes)
{
    return load<uint8_t>(bytes, stbi_load_from_memory);
}

StbPixels<uint16_t> stbLoad16(const std::string& bytes)
{
    return load<uint16_t>(bytes, stbi_load_16_from_memory);
}

StbPixels<float> stbLoadFloat(const std::string& bytes)
{
    return load<float>(bytes, stbi_loadf_from_memory);
}

std::string stbWriteTGA(int width, int height, int components, const std::vector<uint8_t>& pixels)
{
    std::string out;
    // The result holds whatever stb passed to the callback.
    stbi_write_tga_to_func(append, &out, width, height, components, pixels.data());
    return out;
}

std::string stbWriteHDR(int width, int height, const std::vector<float>& rgb)
{
    std::string out;
    stbi_write_hdr_to_func(append, &out, width, height, 3, rgb.data());
    return out;
}

} // namespace corvane_test
