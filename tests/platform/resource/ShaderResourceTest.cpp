/*
 * Tests building shader resources on a GL context from a vertex and a pixel stage file plus
 * subroutine snippets with their own defines. Each variant is cached under a key made from its
 * paths and description; the tests also cover reloading after edits and reporting builds that
 * fail. The fixture writes the stage and snippet files, sets up a description with two
 * subroutines, and draws a covering triangle into a small target to read back a pixel. The pixel
 * stage adds red and green through functions the snippets define, so a white pixel from blue input
 * shows that both snippets took part.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "corvane/platform/resource/CodeResource.h"
#include "corvane/platform/resource/ShaderResource.h"
#include "cpr/src/Render.h"
#include "support/DrawObjects.h"
#include "support/ErrorRecorder.h"
#include "support/FakePrograms.h"
#include "support/FakeResource.h"
#include "support/GLTest.h"
#include "support/LogRecorder.h"
#include "support/TempFolder.h"

using vesk::Resource;
using vesk::ShaderResource;
using vesk::ShaderResourceDesc;
using vesk::SmartReference;

namespace {

using Define = ShaderResourceDesc::Define;
using Subroutine = ShaderResourceDesc::Subroutine;

// Passes the 2D position straight through as clip-space output.
const char sVertex[] = "BEGIN_PARAMS\n"
                       "INPUT0(float2, vPosition)\n"
                       "END_PARAMS\n"
                       "{\n"
                       "    OUT_POSITION = float4(vPosition, 0.0, 1.0);\n"
                       "}\n";

// Calls what its subroutines' snippets define before it.
const char sPixel[] = "uniform float4 uColor;\n"
                      "BEGIN_PARAMS\n"
                      "OUTPUT_COLOR0(float4)\n"
                      "END_PARAMS\n"
                      "{\n"
                      "    float4 color = uColor;\n"
                      "    addRed(color);\n"
                      "    addGreen(color);\n"
                      "    OUT_COLOR0 = color;\n"
                      "}\n";

// RED is the subroutine's own define, gone again after the snippet.
const char sRedSnippet[] = "void addRed(inout float4 color) { color.r += RED; }\n";
// Compilation stops here if RED is still defined, so building the shader itself checks that a
// subroutine's defines end with its snippet.
const char sGreenSnippet[] = "void addGreen(inout float4 color) { color.g += 1.0; }\n"
                             "#ifdef RED\n"
                             "#error RED leaked out of its snippet\n"
                             "#endif\n";

class ShaderResourceGL : public corvane_test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        write("mat.vert", sVertex);
        write("mat.frag", sPixel);
        write("sub/red.frag", sRedSnippet);
        write("sub/green.frag", sGreenSnippet);
        // Subroutine names carry no extension; for the pixel stage, the files used are
        // sub/red.frag and sub/green.frag.
        Subroutine red("sub/red");
        red.defines = {Define("RED", "1.0")};
        mDesc.subroutines = {red, Subroutine("sub/green")};
    }

    void TearDown() override
    {
        // Emptying the cache, code entries included, keeps edited files from being served from a
        // previous test's cache.
        Resource::cleanCache(0, INT_MAX);
        GLTest::TearDown();
    }

    void write(const std::string& name, const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
        corvane_test::writeWholeFile(path(name), text);
    }
    std::string path(const std::string& name) const { return mFolder.file(name); }

    SmartReference<ShaderResource> create(const ShaderResourceDesc& desc)
    {
        return ShaderResource::create(path("mat.vert").c_str(), path("mat.frag").c_str(), desc);
    }

    // The colour the shader draws with uColor set through the handle.
    std::vector<uint8_t> draw(ShaderResource& shader, int16_t colorHandle, const float color[4])
    {
        // Pixel (1,1) of the 4x4 target lies under the covering triangle. The shader is unbound
        // afterwards so later draws start clean.
        corvane_test::ColorTarget target(4, 4);
        corvane_test::CoverTriangle triangle(shader.getShader());
        cpr::Render::setShader(&shader.getShader());
        cpr::Render::setParam4f(colorHandle, color);
        triangle.draw();
        std::vector<uint8_t> pixel = corvane_test::readPixel(1, 1);
        cpr::Render::setShader(nullptr);
        return pixel;
    }

    corvane_test::TempFolder mFolder;
    ShaderResourceDesc mDesc;
};

const float sBlueRGBA[4] = {0, 0, 1, 1};

} // namespace

TEST_F(ShaderResourceGL, TwoSubroutinesCompileAndLink)
{
    const SmartReference<ShaderResource> shader = create(mDesc);
    ASSERT_TRUE(shader);
    EXPECT_TRUE(shader->getShader().isCreated());
    EXPECT_EQ(shader->getType(), ShaderResource::sType);
    EXPECT_EQ(shader->getPath(0), path("mat.vert"));
    EXPECT_EQ(shader->getPath(1), "");
    // Paths are kept by stage slot: slot 0 holds the vertex file, slot 4 the pixel file, and
    // unused slots give "".
    EXPECT_EQ(shader->getPath(4), path("mat.frag"));
    // Both snippets act: blue + red + green.
    EXPECT_EQ(draw(*shader, shader->getShader().getParameter("uColor"), sBlueRGBA),
              (std::vector<uint8_t>{255, 255, 255, 255}));
}

// With the same description, the second create comes from the cache without reading any file, so
// nothing is logged. A define may have a null value, as B does here.
TEST_F(ShaderResourceGL, OneVariantIsBuiltOnce)
{
    mDesc.defines = {Define("A", "1"), Define("B", nullptr)};
    const SmartReference<ShaderResource> first = create(mDesc);
    ASSERT_TRUE(first);
    const char* key = Resource::findKey(first.get());
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(std::string(key).rfind("ShaderResource:", 0), 0u);
    corvane_test::LogRecorder log;
    EXPECT_EQ(create(mDesc), first);
    EXPECT_TRUE(log.lines().empty());

    // Another order of the same defines is another variant.
    ShaderResourceDesc swapped = mDesc;
    std::swap(swapped.defines[0], swapped.defines[1]);
    const SmartReference<ShaderResource> second = create(swapped);
    ASSERT_TRUE(second);
    // Swapping the defines gives a different key, so a separate shader is built.
    EXPECT_NE(second, first);
}

TEST_F(ShaderResourceGL, AShaderThatCannotBeBuiltIsNullAndNotCached)
{
    {
        corvane_test::LogRecorder log;
        EXPECT_FALSE(ShaderResource::create(path("missing.vert").c_str(), path("mat.frag").c_str(), mDesc));
        EXPECT_TRUE(log.contains("cannot open code " + path("missing.vert")));
    }
    {
        // A snippet that does not compile.
        write("sub/green.frag", "this is not code\n");
        corvane_test::ErrorRecorder errors;
        EXPECT_FALSE(create(mDesc));
        EXPECT_FALSE(errors.reports().empty());
    }
    const char* const nothing[vesk::ShaderText::sStageCount] = {};
    // With no path for any stage, nothing is built.
    EXPECT_FALSE(ShaderResource::create(nothing, mDesc));

    // No failed build may leave a ShaderResource entry in the cache.
    SmartReference<vesk::SmartReferenceObject> cursor;
    while (Resource* resource = Resource::iterate(cursor, nullptr))
        EXPECT_NE(resource->getType(), ShaderResource::sType);
}

TEST_F(ShaderResourceGL, AnotherKindUnderTheKeyIsAMiss)
{
    const std::string vertex = path("mat.vert");
    const std::string pixel = path("mat.frag");
    const char* const paths[vesk::ShaderText::sStageCount] = {vertex.c_str(), nullptr, nullptr, nullptr,
                                                              pixel.c_str(),  nullptr};
    const std::string key = vesk::ShaderText::makeKey(paths, mDesc);
    corvane_test::FakeResource* other = corvane_test::FakeResource::cached(key.c_str());
    const SmartReference<ShaderResource> shader = create(mDesc);
    ASSERT_TRUE(shader);
    // The key is taken by a resource of another kind, so the shader is built but not cached: the
    // count of 1 is the test's own reference, and the fake keeps the key.
    EXPECT_EQ(shader->getReferenceCount(), 1);
    EXPECT_EQ(Resource::get(key.c_str()), other);
}

TEST_F(ShaderResourceGL, ReloadingAfterAnEditKeepsOldHandlesWorking)
{
    const SmartReference<ShaderResource> shader = create(mDesc);
    ASSERT_TRUE(shader);
    const int16_t color = shader->getShader().getParameter("uColor");
    ASSERT_GE(color, 0);
    EXPECT_EQ(draw(*shader, color, sBlueRGBA), (std::vector<uint8_t>{255, 255, 255, 255}));

    // The edited snippet brings a uniform of its own, declared before uColor.
    write("sub/red.frag", "uniform float4 uAlsoRed;\n"
                          "void addRed(inout float4 color) { color.r += uAlsoRed.x; }\n");
    // Reloading without clearing the code cache keeps the old texts.
    Resource::reloadAll(ShaderResource::sType);
    // Reloading alone reuses the cached code texts, so the edited snippet's uniform is not there
    // yet.
    EXPECT_LT(shader->getShader().getParameter("uAlsoRed"), 0);

    // Clearing the code kind makes the next reload read the files from disk.
    Resource::clearCache(vesk::CodeResource::sType);
    Resource::reloadAll(ShaderResource::sType);
    const int16_t alsoRed = shader->getShader().getParameter("uAlsoRed");
    ASSERT_GE(alsoRed, 0);
    corvane_test::ColorTarget target(4, 4);
    corvane_test::CoverTriangle triangle(shader->getShader());
    cpr::Render::setShader(&shader->getShader());
    const float none[4] = {0, 0, 0, 0};
    cpr::Render::setParam4f(alsoRed, none);
    // Through the handle taken before the reload.
    cpr::Render::setParam4f(color, sBlueRGBA);
    triangle.draw();
    // Red comes only from uAlsoRed now: blue + green.
    EXPECT_EQ(corvane_test::readPixel(1, 1), (std::vector<uint8_t>{255, 255, 0, 255}));
    cpr::Render::setShader(nullptr);
}

TEST_F(ShaderResourceGL, AFailedReloadKeepsTheShader)
{
    const SmartReference<ShaderResource> shader = create(mDesc);
    ASSERT_TRUE(shader);
    // With the pixel file gone and the code cache cleared, the reload cannot read its stage.
    std::filesystem::remove(path("mat.frag"));
    Resource::clearCache(vesk::CodeResource::sType);
    corvane_test::LogRecorder log;
    Resource::reloadAll(ShaderResource::sType);
    EXPECT_TRUE(log.contains("Resource (" + std::string(Resource::findKey(shader.get())) + ") failed to reload!"));
    // The failed reload keeps the shader it had, which still draws white.
    EXPECT_TRUE(shader->getShader().isCreated());
    EXPECT_EQ(draw(*shader, shader->getShader().getParameter("uColor"), sBlueRGBA),
              (std::vector<uint8_t>{255, 255, 255, 255}));
}

// A shader missing part of its text is not built, however deep the gap lies;
// a snippet that a stage lacks is no gap. Whoever listens hears of each
// shader that does not build, by its key, whatever the reason.
TEST_F(ShaderResourceGL, AShaderThatDoesNotBuildIsHeardOfByItsKey)
{
    // files are written over the fixture's copies. folder is replaced by an empty folder.
    // extraSubroutine is added to the description. built says whether a shader is expected.
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        // A folder where a file of the variant would stand.
        const char* folder;
        const char* extraSubroutine;
        bool built;
    };
    const Case cases[] = {
        {"a snippet absent for every stage", {}, nullptr, "sub/absent", true},
        {"a stage's include is gone", {{"mat.frag", std::string("#include \"gone.h\"\n") + sPixel}}, nullptr, nullptr,
         false},
        {"a snippet's include is gone", {{"sub/broken.frag", "#include \"../gone.h\"\n"}}, nullptr, "sub/broken", false},
        {"a snippet includes itself", {{"sub/broken.frag", "#include \"broken.frag\"\n"}}, nullptr, "sub/broken",
         false},
        {"a snippet is a folder", {}, "sub/broken.frag", "sub/broken", false},
        {"a stage is a folder", {}, "mat.vert", nullptr, false},
        {"a snippet does not compile", {{"sub/green.frag", "this is not code\n"}}, nullptr, nullptr, false},
    };
    std::vector<std::string> heard;
    // The sink gets the failing key and the user pointer given here, so failures are collected in
    // heard.
    ShaderResource::setFailureSink(
        [](const char* key, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(key); }, &heard);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case in a folder of its own, from the files of the fixture.
        const std::string row = std::string(c.name) + "/";
        // Each case gets its own copy of the fixture files, so cached code from one case never
        // answers for another.
        for (const char* name : {"mat.vert", "mat.frag", "sub/red.frag", "sub/green.frag"})
            write(row + name, corvane_test::readFile(path(name)));
        for (const auto& file : c.files)
            write(row + file.first, file.second);
        if (c.folder) {
            // The file is removed first, since a folder cannot be made where a file stands.
            std::filesystem::remove(path(row + c.folder));
            std::filesystem::create_directory(path(row + c.folder));
        }
        ShaderResourceDesc desc = mDesc;
        if (c.extraSubroutine)
            desc.subroutines.emplace_back(c.extraSubroutine);
        heard.clear();
        corvane_test::ErrorRecorder errors;
        const std::string vertex = path(row + "mat.vert"), pixel = path(row + "mat.frag");
        const SmartReference<ShaderResource> shader = ShaderResource::create(vertex.c_str(), pixel.c_str(), desc);
        EXPECT_EQ(bool(shader), c.built);
        // Asked for again: a built shader comes from the cache, one that
        // failed is tried and heard of again.
        EXPECT_EQ(ShaderResource::create(vertex.c_str(), pixel.c_str(), desc), shader);
        const char* const paths[vesk::ShaderText::sStageCount] = {vertex.c_str(), nullptr, nullptr, nullptr,
                                                                  pixel.c_str(),  nullptr};
        const std::string key = vesk::ShaderText::makeKey(paths, desc);
        // A built shader is never reported. A failing one is reported with its key once per
        // create, so twice.
        EXPECT_EQ(heard, std::vector<std::string>(c.built ? 0 : 2, key));
    }
    // The sink is cleared before heard goes out of scope.
    ShaderResource::setFailureSink(nullptr, nullptr);
}
