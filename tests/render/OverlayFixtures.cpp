/*
 * Sets up the overlay tests: a GL render fixture with a document scene root and a black clear,
 * swaps of textures in the resource cache, a working folder whose data lacks the GUI images, a
 * builder of painted textures, and a scan that bounds the pixels passing a test. useTexture and
 * forgetTextures drop the renderer before changing the cache and make a new one after.
 */
#include "render/OverlayFixtures.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "corvane/platform/image/Image.h"
#include "corvane/platform/resource/Resource.h"
#include "corvane/scene/objects/DocumentSceneObject.h"

namespace corvane_test {

void OverlayGL::SetUp()
{
    RenderGL::SetUp();
    mScene->setRoot(new vesk::DocumentSceneObject(mScene.get()));
    mOptions.mClearColor = vesk::vect(0.0f, 0.0f, 0.0f, 1.0f);
}

void OverlayGL::useTexture(const char* key, const vesk::SmartReference<vesk::TextureResource>& texture)
{
    mRenderer = nullptr;
    // Any resource already under key is removed before the new texture is stored there.
    vesk::Resource::remove(vesk::Resource::get(key));
    vesk::Resource::store(texture.get(), key);
    mRenderer = new vesk::SceneRender(false);
}

void OverlayGL::forgetTextures()
{
    mRenderer = nullptr;
    vesk::Resource::clearCache(vesk::TextureResource::sType);
    mRenderer = new vesk::SceneRender(false);
}

namespace {

// Links every entry of the data folder but "gui" into folder/data.
bool linkDataWithoutGUI(const TempFolder& folder)
{
    std::error_code error;
    std::filesystem::create_directory(folder.file("data"), error);
    // Every entry but gui is linked under folder/data by the same name.
    for (const auto& entry : std::filesystem::directory_iterator(CORVANE_SOURCE_DIR "/data", error)) {
        const std::string name = entry.path().filename().string();
        if (name != "gui")
            std::filesystem::create_directory_symlink(entry.path(), folder.file("data/" + name), error);
    }
    return !error;
}

} // namespace

// Members start in declaration order, so mLinked is computed from mFolder before mWorking moves
// into that folder.
FolderWithoutGUIImages::FolderWithoutGUIImages() : mLinked(linkDataWithoutGUI(mFolder)), mWorking(mFolder.path())
{
    EXPECT_TRUE(mLinked);
}

vesk::SmartReference<vesk::TextureResource> paintedTexture(
    int width, int height, const std::function<std::array<uint8_t, 4>(int x, int y)>& texel)
{
    const vesk::SmartReference<vesk::Image> image =
        vesk::Image::create(vesk::ImageDesc(width, height, cpr::PIXEL_FORMAT_BGRA8));
    EXPECT_TRUE(image);
    if (!image)
        return {};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::array<uint8_t, 4> bgra = texel(x, y);
            // Four bytes per texel in row-major order: for width 3, texel (1, 2) starts at byte 4
            // x (2 x 3 + 1) = 28.
            std::copy(bgra.begin(), bgra.end(), image->getPlane(0, 0)->data + 4 * (size_t(y) * width + x));
        }
    cpr::TextureDesc desc;
    desc.sampler.wrap[0] = desc.sampler.wrap[1] = cpr::WRAP_CLAMP;
    const vesk::SmartReference<vesk::TextureResource> texture = vesk::TextureResource::create(desc, image, 0);
    EXPECT_TRUE(texture);
    return texture;
}

Bounds boundsOf(const Picture& picture, const std::function<bool(const float* rgba)>& passes)
{
    Bounds bounds = sNone;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            if (!passes(picture.at(x, y)))
                continue;
            // The first passing pixel replaces sNone outright: merging (5, 7) into {0, 0, -1, -1}
            // would give {0, 0, 5, 7}.
            bounds = bounds == sNone ? Bounds{x, y, x, y}
                                     : Bounds{std::min(bounds[0], x), std::min(bounds[1], y),
                                              std::max(bounds[2], x), std::max(bounds[3], y)};
        }
    return bounds;
}

} // namespace corvane_test
