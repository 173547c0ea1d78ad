/*
 * Tests MatFieldTexture against a live GL context. The fixture points the project directory at a
 * temporary folder holding two 4x4 BGRA8 TGA files, wall.tga and floor.tga. Afterwards it restores
 * the old directory and cleans the resource cache. Fields read a bare file name, "nil", blanks or
 * a written descriptor through readValue, and writeValue gives "nil" or a descriptor quoting the
 * file name. Cases cover what a failed load leaves, generated textures, the description and flags
 * taken from a stored texture, when the new-texture handler fires, and copying between fields.
 */
#include <gtest/gtest.h>

#include <climits>

#include "corvane/material/fields/MatFieldTexture.h"
#include "corvane/platform/image/Image.h"
#include "corvane/platform/image/ImageLoader.h"
#include "corvane/platform/services/FileSystem.h"
#include "support/GLTest.h"
#include "support/TempFolder.h"

using vesk::Image;
using vesk::ImageDesc;
using vesk::MatFieldTexture;
using vesk::Resource;
using vesk::SmartReference;
using vesk::StringParse;
using vesk::TextureResource;

namespace {

class MatFieldTextureGL : public corvane_test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // The previous project directory is kept so TearDown can restore it after the bare names
        // below resolve inside the temporary folder.
        mOldProject = vesk::FileSystem::getProjectDirectory();
        vesk::FileSystem::setProjectDirectory(mFolder.path().c_str());
        const SmartReference<Image> image = Image::create(ImageDesc(4, 4, cpr::PIXEL_FORMAT_BGRA8));
        // Each byte of the first plane is set to 200 so the written files have defined content.
        for (uint64_t byte = 0; byte < image->planes[0].size; ++byte)
            image->planes[0].data[byte] = 200;
        ASSERT_TRUE(vesk::ImageLoader::writeFile(image, mFolder.file("wall.tga").c_str()));
        ASSERT_TRUE(vesk::ImageLoader::writeFile(image, mFolder.file("floor.tga").c_str()));
    }

    void TearDown() override
    {
        vesk::FileSystem::setProjectDirectory(mOldProject.c_str());
        // Cleans the resource cache so a texture loaded from this test's folder is not found again
        // by a later test.
        Resource::cleanCache(0, INT_MAX);
        GLTest::TearDown();
    }

    // Counts calls in the int that user points to; in these tests the field passes a null sender.
    static void onNewTexture(vesk::Control* sender, void* user)
    {
        EXPECT_EQ(sender, nullptr);
        ++*static_cast<int*>(user);
    }

    static std::string valueText(const MatFieldTexture& field)
    {
        StringParse out;
        field.writeValue(out);
        return out.str();
    }

    static bool read(MatFieldTexture& field, const char* text)
    {
        StringParse in(text);
        return field.readValue(in);
    }

    corvane_test::TempFolder mFolder;
    std::string mOldProject;
};

// An sRGB description with anisotropy 4; the first test shows a loaded texture taking sRGB from
// the field's description.
cpr::TextureDesc colourMap()
{
    cpr::TextureDesc desc;
    desc.sRGB = true;
    desc.sampler.anisotropy = 4;
    return desc;
}

} // namespace

TEST_F(MatFieldTextureGL, ReadsTheRestOfTheLineAndWritesItsDescriptor)
{
    SmartReference<TextureResource> texture;
    MatFieldTexture field("Albedo Map", texture, colourMap(), 5);
    EXPECT_EQ(valueText(field), "nil");
    // Blanks around the name are dropped, so "  wall.tga  " loads wall.tga.
    ASSERT_TRUE(read(field, "  wall.tga  "));
    ASSERT_TRUE(texture);
    EXPECT_TRUE(texture->getTexture().getDesc().sRGB);
    const std::string written = valueText(field);
    // Only the quoted file name is checked, not the rest of the descriptor's layout.
    EXPECT_NE(written.find("\"wall.tga\""), std::string::npos) << written;
    // The descriptor reads back to the same cached texture.
    SmartReference<TextureResource> other;
    MatFieldTexture copy("Albedo Map", other, cpr::TextureDesc(), 0);
    // The reading field has a default description and 0, yet the descriptor alone brings back the
    // same cached resource.
    ASSERT_TRUE(read(copy, written.c_str()));
    EXPECT_EQ(other, texture);
    // A file that is not there, or a descriptor that does not parse, leaves
    // no texture and is a value that did not read: written again, the text
    // would lose it.
    const SmartReference<TextureResource> held = texture;
    // A missing file, a descriptor without @EndTex and a descriptor naming a missing file all
    // return false and clear a texture that was held before.
    for (const char* lost : {"missing.tga", "@Tex file \"wall.tga\"", "@Tex file \"missing.tga\" @EndTex"}) {
        texture = held;
        EXPECT_FALSE(read(field, lost)) << lost;
        EXPECT_FALSE(texture) << lost;
    }
    // "nil" and nothing clear.
    for (const char* none : {"nil", "  "}) {
        texture = held;
        // "nil" and blank text are successful reads that clear the texture.
        EXPECT_TRUE(read(field, none)) << none;
        EXPECT_FALSE(texture) << none;
    }
}

TEST_F(MatFieldTextureGL, GeneratedContentWritesNil)
{
    SmartReference<TextureResource> texture;
    MatFieldTexture field("Albedo Map", texture, cpr::TextureDesc(), 5);
    // A texture flagged FLAG_GENERATED names no file, so writeValue gives "nil" even though the
    // field holds it.
    field.setTexture(TextureResource::create(cpr::TextureDesc(),
                                             Image::create(ImageDesc(2, 2, cpr::PIXEL_FORMAT_BGRA8)),
                                             TextureResource::FLAG_GENERATED));
    ASSERT_TRUE(texture);
    EXPECT_EQ(valueText(field), "nil");
}

TEST_F(MatFieldTextureGL, DescriptionAndFlagsFollowEachTextureStored)
{
    SmartReference<TextureResource> texture;
    MatFieldTexture field("Map", texture, colourMap(), 5);
    // The field takes the stored texture's description and flags: sRGB goes from true to false,
    // and the flags go from 5 to 0.
    field.setTexture(TextureResource::create(mFolder.file("floor.tga").c_str(), cpr::TextureDesc(), 0));
    EXPECT_FALSE(field.getDesc().sRGB);
    EXPECT_EQ(field.getFlags(), 0u);
    // Clearing keeps them for the next load.
    field.setTexture(nullptr);
    EXPECT_EQ(field.getFlags(), 0u);
}

TEST_F(MatFieldTextureGL, TheHandlerFiresOnceForEachNewTexture)
{
    SmartReference<TextureResource> texture;
    MatFieldTexture field("Fuzz Map", texture, cpr::TextureDesc(), 5);
    int calls = 0;
    field.setHandler(onNewTexture, &calls);
    // Trace: the first wall.tga gives 1. wall.tga again, and setTexture with the same resource,
    // keep 1. "nil" and missing.tga keep 1. floor.tga gives 2.
    read(field, "wall.tga");
    EXPECT_EQ(calls, 1);
    // The same texture again, by either road, changes nothing.
    read(field, "wall.tga");
    field.setTexture(texture);
    EXPECT_EQ(calls, 1);
    // Clearing fires nothing; a failed load is a clearing.
    read(field, "nil");
    read(field, "missing.tga");
    EXPECT_EQ(calls, 1);
    read(field, "floor.tga");
    EXPECT_EQ(calls, 2);
}

TEST_F(MatFieldTextureGL, CopyingSharesTheTexture)
{
    SmartReference<TextureResource> first, second;
    MatFieldTexture from("Albedo Map", first, cpr::TextureDesc(), 5);
    MatFieldTexture to("Albedo Map", second, cpr::TextureDesc(), 5);
    read(from, "wall.tga");
    int calls = 0;
    to.setHandler(onNewTexture, &calls);
    // Copying hands over the same resource object and counts as a new texture for the target's
    // handler.
    to.copyFrom(&from);
    ASSERT_TRUE(second);
    EXPECT_EQ(second.get(), first.get());
    EXPECT_EQ(calls, 1);
}
