// The render tool draws a saved scene, or a model file, into a picture file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "corvane/platform/core/AxisBounds.h"
#include "corvane/platform/core/FileStream.h"
#include "corvane/platform/core/MathUtil.h"
#include "corvane/platform/core/Serializer.h"
#include "corvane/platform/image/ImageLoader.h"
#include "corvane/material/core/MaterialResource.h"
#include "corvane/scene/objects/CameraSceneObject.h"
#include "corvane/scene/objects/DocumentSceneObject.h"
#include "corvane/scene/objects/LightSceneObject.h"
#include "corvane/scene/objects/MeshSceneObject.h"
#include "corvane/scene/objects/ModelLoader.h"
#include "corvane/scene/objects/Scene.h"
#include "corvane/scene/objects/SkyBoxSceneObject.h"
#include "support/ChildProcess.h"
#include "support/CrashingModels.h"
#include "support/FakePrograms.h"
#include "support/FieldBoundCases.h"
#include "support/GLTest.h"
#include "support/ImageFiles.h"
#include "support/Picture.h"
#include "cpr/src/PixelFormat.h"
#include "support/TempFolder.h"
#include "support/ToolRunning.h"

namespace vesk {
namespace {

using corvane_test::ChildProcess;
using corvane_test::Picture;

const std::string sRenderTool = std::string(CORVANE_TOOLS_DIR) + "/render";
const std::string sSphere = std::string(CORVANE_BINARY_DIR) + "/data/mesh/sphere.mesh";
using corvane_test::sLeakSuppressions;
// One level of an 8-bit channel, as a picture reads it.
constexpr float sLevel = 1.0f / 255.0f;

// Scenes build their materials and skies from "data", which the test build
// links into its top folder; the tool runs there too.
class render : public corvane_test::GLTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(chdir(CORVANE_BINARY_DIR), 0);
        GLTest::SetUp();
    }

    std::vector<std::string> run(const std::vector<std::string>& arguments, int expectedStatus)
    {
        ChildProcess child(toolCommand(arguments));
        return finish(child, arguments, expectedStatus);
    }

    // The tool run with each list of arguments, all at once (each writes a
    // few lines, far less than a pipe holds while it waits its turn).
    void runTogether(const std::vector<std::vector<std::string>>& runs, int expectedStatus)
    {
        std::vector<std::unique_ptr<ChildProcess>> children;
        for (const auto& arguments : runs)
            children.push_back(std::make_unique<ChildProcess>(toolCommand(arguments)));
        for (size_t i = 0; i < runs.size(); ++i)
            finish(*children[i], runs[i], expectedStatus);
    }

    // The sphere at the origin framed by the main camera, at a small capture
    // size; the sphere hidden for the empty version. The edit changes the
    // scene before it is saved.
    std::string writeScene(const std::string& name, bool sphereShown,
                           const std::function<void(Scene&)>& edit = [](Scene&) {})
    {
        const std::string path = mFolder.file(name);
        SmartReference<Scene> scene = new Scene();
        const SmartReference<SceneObject> group = ModelLoader::readFile(sSphere.c_str(), scene.get(), 0);
        EXPECT_TRUE(group);
        if (!group)
            return path;
        scene->addObject(group);
        AxisBounds bounds;
        scene->findBounds(bounds);
        scene->mMainCamera->frameBounds(bounds);
        group->setHidden(!sphereShown, true);
        scene->mDocument->mCaptureWidth = 96;
        scene->mDocument->mCaptureHeight = 64;
        edit(*scene);
        FileStream file(path.c_str(), FileStream::OPEN_MODE_WRITE);
        Serializer out(file);
        EXPECT_TRUE(scene->write(out));
        return path;
    }

    static std::vector<std::string> toolCommand(const std::vector<std::string>& arguments)
    {
        // The software GL driver loses memory of its own over a capture's
        // many frames; LeakSanitizer leaves that out of the tool's report.
        std::vector<std::string> command = {"/usr/bin/env", sLeakSuppressions, sRenderTool};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return command;
    }

    // The child's lines, once its exit status has been checked.
    static std::vector<std::string> finish(ChildProcess& child, const std::vector<std::string>& arguments,
                                           int expectedStatus)
    {
        std::vector<std::string> lines = child.readLines();
        EXPECT_EQ(child.wait(), expectedStatus) << arguments[0];
        return lines;
    }

    // The 8-bit picture the file holds; empty when it does not read.
    Picture picture(const std::string& path)
    {
        const SmartReference<Image> image = ImageLoader::readFile(path.c_str());
        EXPECT_TRUE(image) << path;
        return image ? Picture::of(*image) : Picture();
    }

    // A scene for drawForBlocks: what takes the sphere's place, and the lights.
    struct BlockScene
    {
        std::function<void(Scene&)> arrange;
        float brightness = 2.0f;
        std::array<float, 3> colour = {1.0f, 1.0f, 1.0f};
        float skyBrightness = 1.0f;
    };

    std::vector<Picture> drawForBlocks(const std::vector<BlockScene>& scenes);

    corvane_test::TempFolder mFolder;
};

// The model files' cases, the black-block pictures and the values past
// their range are entries of their own beside the scenes' (each suite is
// one), so that two cores share the tool's runs.
class renderModel : public render
{
};

class renderBlocks : public render
{
};

class renderRanges : public render
{
};

// A model file's first picture is drawn at the size asked before the file
// is read (see importModel in the tool): where only the failure is looked
// at, this small size keeps that picture cheap.
const std::vector<std::string> sSmallSize = {"--size", "16x16"};

const int sCorners[][2] = {{0, 0}, {95, 0}, {0, 63}, {95, 63}};

TEST_F(render, ASavedSceneShowsTheLitSphereInTheCentreBeforeTheBackground)
{
    const std::string withSphere = mFolder.file("sphere.png"), without = mFolder.file("empty.png");
    run({writeScene("sphere.cvscene", true), withSphere}, 0);
    run({writeScene("empty.cvscene", false), without}, 0);
    const Picture shown = picture(withSphere), background = picture(without);
    EXPECT_EQ(shown.width, 96);
    EXPECT_EQ(shown.height, 64);
    ASSERT_EQ(background.width, 96);
    // The lit white sphere, far brighter than the garage behind it.
    EXPECT_GT(shown.brightness(48, 32), 150 * sLevel);
    EXPECT_GT(shown.brightness(48, 32), background.brightness(48, 32) + 40 * sLevel);
    for (const auto& corner : sCorners)
        EXPECT_NEAR(shown.brightness(corner[0], corner[1]), background.brightness(corner[0], corner[1]), 2 * sLevel)
            << corner[0] << ", " << corner[1];
}

TEST_F(renderModel, AModelFileIsFramedByTheMainCameraAtTheSizeAsked)
{
    const std::string out = mFolder.file("model.png");
    run({sSphere, out, "--size", "48x32", "--camera", "Main Camera"}, 0);
    const Picture shown = picture(out);
    EXPECT_EQ(shown.width, 48);
    ASSERT_EQ(shown.height, 32);
    EXPECT_GT(shown.brightness(24, 16), 150 * sLevel);
}

TEST_F(render, AFileThatCannotBeReadExitsWithTheLogLine)
{
    const std::string missing = mFolder.file("missing.cvscene");
    const std::vector<std::string> lines = run({missing, mFolder.file("out.png")}, 1);
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), "cannot open scene file " + missing) != lines.end());
    EXPECT_NE(access(mFolder.file("out.png").c_str(), F_OK), 0) << "nothing is written";
}

TEST_F(render, BadArgumentsExitWith2)
{
    const std::string scene = writeScene("sphere.cvscene", true), out = mFolder.file("out.png");
    const std::vector<std::vector<std::string>> cases = {
        {scene},
        {scene, out, out},
        {scene, out, "--size"},
        {scene, out, "--size", "96"},
        {scene, out, "--size", "0x64"},
        {scene, out, "--size", "96x-64"},
        {scene, out, "--size", "99999x64"},
        {scene, out, "--colour", "red"},
        {scene, out, "--camera", "Nobody"},
        {scene, out, "--samples"},
        {scene, out, "--samples", "0"},
        {scene, out, "--samples", "17"},
        {scene, out, "--samples", "2", "--samples", "2"},
        {scene, out, "--16bit"},
        {scene, out, "--transparent", "--transparent"},
        {scene, mFolder.file("out.bmp")},
        {scene, mFolder.file("out")},
    };
    for (const std::vector<std::string>& arguments : cases)
        run(arguments, 2);
    EXPECT_NE(access(out.c_str(), F_OK), 0) << "nothing is written";
}

TEST_F(render, SizesPastTheEditorsLimitForCapturesAreRefused)
{
    const std::string scene = writeScene("sphere.cvscene", true), out = mFolder.file("out.png");
    const std::vector<std::string> lines = run({scene, out, "--size", "30000x30000"}, 1);
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), "capture size 30000 x 30000 refused") != lines.end());
    EXPECT_NE(access(out.c_str(), F_OK), 0) << "nothing is written";
}

TEST_F(render, EachFormatComesFromTheExtension)
{
    const std::string scene = writeScene("sphere.cvscene", true);
    struct Case
    {
        const char* name;
        std::vector<std::string> options;
        uint8_t format;
    } cases[] = {
        {"out.jpg", {}, cpr::PIXEL_FORMAT_BGRA8},
        {"out.png", {}, cpr::PIXEL_FORMAT_BGRA8},
        {"out.TGA", {}, cpr::PIXEL_FORMAT_BGRA8},
        {"out.psd", {}, cpr::PIXEL_FORMAT_BGRA8},
        {"out16.psd", {"--16bit"}, cpr::PIXEL_FORMAT_RGBA16},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {scene, mFolder.file(c.name), "--samples", "3", "--size", "48x32"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        run(arguments, 0);
        const SmartReference<Image> shown = ImageLoader::readFile(mFolder.file(c.name).c_str());
        ASSERT_TRUE(shown) << c.name;
        EXPECT_EQ(shown->desc.width, 48u) << c.name;
        EXPECT_EQ(shown->desc.height, 32u) << c.name;
        EXPECT_EQ(shown->desc.format, c.format) << c.name;
    }
}

// The alpha of the transparent PSD the tool writes for the scene.
std::vector<int> transparentAlpha(const std::string& path)
{
    const std::vector<int> alpha = corvane_test::psdLayerAlpha(corvane_test::readFile(path));
    EXPECT_EQ(alpha.size(), 96u * 64u) << path;
    return alpha;
}

TEST_F(render, ATransparentCaptureClearsTheBackgroundAndSmoothsTheSpheresEdge)
{
    const std::string scene = writeScene("sphere.cvscene", true);
    const std::string one = mFolder.file("one.psd"), nine = mFolder.file("nine.psd");
    run({scene, one, "--samples", "1", "--transparent"}, 0);
    run({scene, nine, "--samples", "3", "--transparent"}, 0);
    const std::vector<int> sharp = transparentAlpha(one), smooth = transparentAlpha(nine);
    ASSERT_FALSE(sharp.empty() || smooth.empty());
    for (const auto& corner : sCorners)
        EXPECT_EQ(smooth[corner[1] * 96 + corner[0]], 0) << corner[0] << ", " << corner[1];
    EXPECT_EQ(smooth[32 * 96 + 48], 255);
    // Partly covered pixels of the upper half, above the logo's
    // translucent letters.
    auto partial = [](const std::vector<int>& alpha) {
        return std::count_if(alpha.begin() + 32 * 96, alpha.end(), [](int a) { return a > 16 && a < 239; });
    };
    EXPECT_LT(partial(sharp), 10);
    EXPECT_GT(partial(smooth), 20);
}

// Over white, the transparent capture's soft edge is at least as light as
// the sphere's rim laid over white at the edge's coverage: the colour beside
// the alpha is straight, in the PNG and in the PSD alike.
TEST_F(render, ATransparentEdgeOverWhiteShowsNoDarkHalo)
{
    const std::string scene = writeScene("sphere.cvscene", true);
    const std::string png = mFolder.file("edge.png"), psd = mFolder.file("edge.psd");
    run({scene, png, "--samples", "3", "--transparent"}, 0);
    run({scene, psd, "--samples", "3", "--transparent"}, 0);
    const Picture fromPNG = picture(png), fromPSD = picture(psd);
    const std::vector<int> psdAlpha = transparentAlpha(psd);
    ASSERT_TRUE(fromPNG.width == 96 && fromPSD.width == 96 && !psdAlpha.empty());
    // Straight colour and alpha of a pixel: the PNG reader premultiplies,
    // the PSD's merged picture holds the layer's colour.
    struct Read
    {
        const char* name;
        std::function<void(int, int, float&, float&)> pixel;
    } reads[] = {
        {"png",
         [&](int x, int y, float& colour, float& alpha) {
             alpha = fromPNG.at(x, y)[3] * 255.0f;
             colour = alpha > 0.0f ? fromPNG.brightness(x, y) * 255.0f * 255.0f / alpha : 0.0f;
         }},
        {"psd",
         [&](int x, int y, float& colour, float& alpha) {
             alpha = float(psdAlpha[size_t(y) * 96 + size_t(x)]);
             colour = fromPSD.brightness(x, y) * 255.0f;
         }},
    };
    for (const Read& read : reads) {
        SCOPED_TRACE(read.name);
        // The rim: opaque pixels beside a soft one, over the upper half
        // (the logo's letters lie below).
        float rim = 0.0f, composite = 0.0f, expected = 0.0f;
        int rimCount = 0, edgeCount = 0;
        for (int y = 33; y < 63; ++y)
            for (int x = 1; x < 95; ++x) {
                float colour, alpha, left, leftAlpha, right, rightAlpha;
                read.pixel(x, y, colour, alpha);
                read.pixel(x - 1, y, left, leftAlpha);
                read.pixel(x + 1, y, right, rightAlpha);
                if (alpha == 255.0f && ((leftAlpha > 16 && leftAlpha < 239) || (rightAlpha > 16 && rightAlpha < 239))) {
                    rim += colour;
                    ++rimCount;
                }
            }
        ASSERT_GT(rimCount, 10);
        rim /= float(rimCount);
        for (int y = 33; y < 64; ++y)
            for (int x = 0; x < 96; ++x) {
                float colour, alpha;
                read.pixel(x, y, colour, alpha);
                if (alpha <= 16 || alpha >= 239)
                    continue;
                const float a = alpha / 255.0f;
                composite += colour * a + 255.0f * (1.0f - a);
                expected += rim * a + 255.0f * (1.0f - a);
                ++edgeCount;
            }
        ASSERT_GT(edgeCount, 20);
        // Brighter where the lit side's rim is lighter than the mean; a dark
        // halo falls far below.
        EXPECT_GT(composite / float(edgeCount), expected / float(edgeCount) - 6.0f) << "rim " << rim;
    }
}

// A closed box of side 3 with its corner at (offset, 0, 0), as a Wavefront
// file.
std::string boxModel(float offset)
{
    std::string text;
    for (int corner = 0; corner < 8; ++corner)
        text += "v " + std::to_string(offset + 3.0f * float(corner & 1)) + " " + std::to_string(3 * ((corner >> 1) & 1)) +
                " " + std::to_string(3 * (corner >> 2)) + "\n";
    return text + "f 1 3 4 2\nf 5 6 8 7\nf 1 2 6 5\nf 3 7 8 4\nf 1 5 7 3\nf 2 4 8 6\n";
}

TEST_F(renderModel, AModelFarFromTheOriginFillsThePictureAsAtTheOrigin)
{
    int atOrigin = 0;
    for (float offset : {0.0f, 25.0f, 2500.0f}) {
        SCOPED_TRACE(offset);
        const std::string model = mFolder.file("box.obj"), out = mFolder.file("box.png");
        corvane_test::writeWholeFile(model, boxModel(offset));
        run({model, out, "--size", "96x64", "--samples", "1", "--transparent"}, 0);
        const Picture shown = picture(out);
        ASSERT_EQ(shown.width, 96);
        // The pixels the transparent capture covers at least half.
        const int covered = shown.covered(128 * sLevel);
        if (offset == 0.0f)
            atOrigin = covered;
        EXPECT_GT(covered, 96 * 64 / 10);
        EXPECT_NEAR(covered, atOrigin, atOrigin / 20);
    }
}

// The scene meshimport writes of a model shows the model as render of the
// model file shows it: its camera frames the model, wherever it lies.
TEST_F(renderModel, TheSceneMeshimportWritesShowsWhatTheModelFileShows)
{
    for (float offset : {0.0f, 25.0f}) {
        SCOPED_TRACE(offset);
        const std::string model = mFolder.file("box.obj"), scene = mFolder.file("box.cvscene");
        corvane_test::writeWholeFile(model, boxModel(offset));
        ChildProcess import({std::string(CORVANE_TOOLS_DIR) + "/meshimport", model, scene});
        while (!import.readLine().empty()) {
        }
        ASSERT_EQ(import.wait(), 0);
        const std::string outs[2] = {mFolder.file("model.png"), mFolder.file("scene.png")};
        runTogether({{model, outs[0], "--size", "96x64", "--samples", "1", "--transparent"},
                     {scene, outs[1], "--size", "96x64", "--samples", "1", "--transparent"}},
                    0);
        int covered[2] = {};
        for (int i = 0; i < 2; ++i) {
            const Picture shown = picture(outs[i]);
            ASSERT_EQ(shown.width, 96);
            covered[i] = shown.covered(128 * sLevel);
        }
        EXPECT_GT(covered[0], 96 * 64 / 10);
        EXPECT_NEAR(covered[1], covered[0], covered[0] / 20);
    }
}

// A model whose node transform is not finite, as written or as composed,
// shows as the same model with none: the node stands where its parent does
// and the camera frames it.
TEST_F(renderModel, AModelWhoseTransformIsNotFiniteShowsWhereItsParentStands)
{
    const corvane_test::ColladaNodes transforms[] = {
        {},
        {"", "<translate>nan 0 0</translate>"},
        {"", "<scale>1e20 1e20 1e20</scale><translate>1e20 0 0</translate>"},
        {"<translate>2 0 0</translate>", "<translate>nan 0 0</translate>"},
    };
    int plain = 0;
    for (const auto& nodes : transforms) {
        SCOPED_TRACE(nodes.outer + nodes.inner);
        const std::string model = mFolder.file("tri.dae"), out = mFolder.file("tri.png");
        corvane_test::writeWholeFile(model, corvane_test::colladaTriangle(nodes));
        run({model, out, "--size", "96x64", "--samples", "1", "--transparent"}, 0);
        const Picture shown = picture(out);
        ASSERT_EQ(shown.width, 96);
        const int covered = shown.covered(128 * sLevel);
        if (nodes.inner.empty())
            plain = covered;
        EXPECT_GT(covered, 96 * 64 / 20);
        EXPECT_NEAR(covered, plain, plain / 20);
    }
}

TEST_F(renderModel, AModelWithNothingToDrawExitsWithALineThatSaysSo)
{
    const struct
    {
        const char* name;
        const char* text;
    } cases[] = {
        {"empty.obj", ""},
        {"points.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\n"},
        {"flat.obj", "v 0 0 0\nv 1 0 0\nv 2 0 0\nf 1 2 3\n"},
    };
    for (const auto& c : cases) {
        const std::string model = mFolder.file(c.name), out = mFolder.file("nothing.png");
        corvane_test::writeWholeFile(model, c.text);
        std::vector<std::string> arguments = {model, out};
        arguments.insert(arguments.end(), sSmallSize.begin(), sSmallSize.end());
        const std::vector<std::string> lines = run(arguments, 1);
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [](const std::string& line) { return line.find("nothing to draw") != std::string::npos; }))
            << c.name;
        EXPECT_NE(access(out.c_str(), F_OK), 0) << c.name << ": nothing is written";
    }
}

// The import library runs in the model reader: a file it crashes on ends the
// import with the reason, and the tool with status 1.
TEST_F(renderModel, AModelTheImportLibraryCrashesOnExitsWithTheReason)
{
    for (const corvane_test::CrashingModel& c : corvane_test::crashingModels()) {
        const std::string model = mFolder.file(c.name), out = mFolder.file("crash.png");
        corvane_test::writeWholeFile(model, c.text);
        std::vector<std::string> arguments = {model, out};
        arguments.insert(arguments.end(), sSmallSize.begin(), sSmallSize.end());
        const std::vector<std::string> lines = run(arguments, 1);
        EXPECT_TRUE(std::find(lines.begin(), lines.end(), "cannot import model " + model + ": " + c.reason) != lines.end())
            << c.name;
        EXPECT_NE(access(out.c_str(), F_OK), 0) << c.name << ": nothing is written";
    }
}

TEST_F(render, GuidesAreDrawnOnlyWhenAsked)
{
    // A light up and to the left in front of the sphere.
    const std::string scene = writeScene("lit.cvscene", true, [](Scene& lit) {
        LightSceneObject* light = new LightSceneObject(&lit);
        lit.mRoot->addChild(light);
        matrix at;
        at[12] = -1.2f;
        at[13] = 0.8f;
        at[14] = 1.0f;
        light->setWorldTransform(at);
    });
    const std::string plain = mFolder.file("plain.png"), guided = mFolder.file("guided.png");
    run({scene, plain, "--samples", "1"}, 0);
    run({scene, guided, "--samples", "1", "--guides"}, 0);
    const Picture without = picture(plain), with = picture(guided);
    ASSERT_EQ(without.width, 96);
    EXPECT_GT(with.differing(without, 8.5f * sLevel), 20);
}

// Whether an 8 x 8 window lying wholly on the model (pixels a transparent
// capture covers at least half) is black in every pixel; the first such
// window's corner.
bool findBlackBlock(const Picture& shown, int& blockX, int& blockY)
{
    constexpr int side = 8;
    const auto onModel = [&](int x, int y) { return shown.at(x, y)[3] >= 0.5f; };
    const auto black = [&](int x, int y) { return shown.brightness(x, y) < 4 * sLevel; };
    for (blockY = 0; blockY + side <= shown.height; ++blockY)
        for (blockX = 0; blockX + side <= shown.width; ++blockX) {
            bool whole = true, dark = true;
            for (int y = blockY; y < blockY + side; ++y)
                for (int x = blockX; x < blockX + side; ++x) {
                    whole = whole && onModel(x, y);
                    dark = dark && black(x, y);
                }
            if (whole && dark)
                return true;
        }
    return false;
}

// The transparent pictures of scenes drawn where a value past its bound
// would show as black blocks: with every pass that spreads a pixel over a
// block. Each scene is the sphere, or what its arrangement puts in its
// place, and then three shadowed lights beside the camera (their highlights
// in the middle of a model), occlusion, and depth of field focused at the
// origin.
std::vector<Picture> render::drawForBlocks(const std::vector<BlockScene>& scenes)
{
    // The scenes' sky is the cached default one, which every later scene of
    // this process shares: it is put back once each scene is written.
    const SmartReference<SkyBoxResource> sharedSky = SkyBoxResource::create(SkyBoxSceneObject::sDefaultSkyPath);
    EXPECT_TRUE(sharedSky);
    if (!sharedSky)
        return {};
    const float sharedBrightness = sharedSky->mBrightness;
    std::vector<std::vector<std::string>> runs;
    for (const BlockScene& blockScene : scenes) {
        const std::string name = "blocks" + std::to_string(runs.size());
        const std::string scene = writeScene(name + ".cvscene", true, [&](Scene& lit) {
            if (blockScene.arrange)
                blockScene.arrange(lit);
            const matrix camera = lit.mMainCamera->getWorldTransform();
            for (int n = 0; n < 3; ++n) {
                LightSceneObject* light = new LightSceneObject(&lit);
                lit.mRoot->addChild(light);
                light->mLight->mBrightness = blockScene.brightness;
                std::copy(blockScene.colour.begin(), blockScene.colour.end(), light->mLight->mColor);
                light->mLight->mCastShadows = true;
                matrix at = camera;
                at[12] += 0.3f * float(n - 1);
                light->setWorldTransform(at);
            }
            lit.mSky->mSkyBox->mBrightness = blockScene.skyBrightness;
            lit.mDocument->mRenderOptions.mOcclusion = true;
            DepthOfField& dof = lit.mMainCamera->mDOF;
            dof.mEnabled = true;
            dof.mFocusDistance = camera.getColumn(3).length();
        });
        sharedSky->mBrightness = sharedBrightness;
        runs.push_back({scene, mFolder.file(name + ".png"), "--samples", "1", "--transparent"});
    }
    runTogether(runs, 0);
    std::vector<Picture> pictures;
    for (const std::vector<std::string>& run : runs)
        pictures.push_back(picture(run[1]));
    return pictures;
}

TEST_F(renderBlocks, ALightOfAnyFiniteBrightnessLeavesNoBlackBlocksOnTheSphere)
{
    // Values far past what the sliders reach.
    const struct
    {
        const char* name;
        BlockScene scene;
    } cases[] = {
        {"brightness 1e38", {nullptr, 1e38f, {1.0f, 1.0f, 1.0f}, 1.0f}},
        {"colour (1, 1e38, 1)", {nullptr, 2.0f, {1.0f, 1e38f, 1.0f}, 1.0f}},
        {"colour (1e38, 1e38, 1e38)", {nullptr, 2.0f, {1e38f, 1e38f, 1e38f}, 1.0f}},
        {"sky brightness 1e38", {nullptr, 2.0f, {1.0f, 1.0f, 1.0f}, 1e38f}},
    };
    std::vector<BlockScene> scenes;
    for (const auto& c : cases)
        scenes.push_back(c.scene);
    const std::vector<Picture> pictures = drawForBlocks(scenes);
    ASSERT_EQ(pictures.size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture& shown = pictures[size_t(&c - cases)];
        ASSERT_EQ(shown.width, 96);
        // The middle of the sphere is lit, and nowhere on it is a block black.
        float darkest = 1.0f;
        for (int y = 22; y < 42; ++y)
            for (int x = 38; x < 58; ++x)
                darkest = std::min(darkest, shown.brightness(x, y));
        EXPECT_GT(darkest, 100 * sLevel);
        int x = 0, y = 0;
        EXPECT_FALSE(findBlackBlock(shown, x, y)) << "a black block at " << x << ", " << y;
    }
}

// Spheres in rows of sGridColumns, the first at the top left, in a plane
// that faces the camera, and the camera as close as shows them all: each
// fills the middle of a square of sGridCell pixels.
constexpr int sGridColumns = 10;
constexpr int sGridCell = 32;

// A sphere of radius 1 with normals and texture coordinates, as a Wavefront
// file: 24 slices and 12 stacks are smooth at the 21 pixels it covers in
// the grid, and a grid of them reads and writes at once.
std::string sphereModel()
{
    constexpr int slices = 24, stacks = 12;
    std::ostringstream text;
    for (int stack = 0; stack <= stacks; ++stack)
        for (int slice = 0; slice <= slices; ++slice) {
            const float theta = MathUtil::sPi * float(stack) / float(stacks);
            const float phi = 2.0f * MathUtil::sPi * float(slice) / float(slices);
            const float x = std::sin(theta) * std::cos(phi), y = std::cos(theta), z = std::sin(theta) * std::sin(phi);
            text << "v " << x << " " << y << " " << z << "\nvn " << x << " " << y << " " << z << "\nvt "
                 << float(slice) / float(slices) << " " << 1.0f - float(stack) / float(stacks) << "\n";
        }
    const auto corner = [](int index) {
        const std::string i = std::to_string(index);
        return i + "/" + i + "/" + i;
    };
    for (int stack = 0; stack < stacks; ++stack)
        for (int slice = 0; slice < slices; ++slice) {
            // Counter-clockwise seen from outside: along the slices, then down.
            const int a = stack * (slices + 1) + slice + 1, b = a + 1, c = a + slices + 1, d = c + 1;
            text << "f " << corner(a) << " " << corner(b) << " " << corner(c) << "\n";
            text << "f " << corner(b) << " " << corner(d) << " " << corner(c) << "\n";
        }
    return text.str();
}

// The square of the grid's model i.
Picture gridCell(const Picture& grid, size_t i)
{
    Picture cell;
    cell.width = cell.height = sGridCell;
    const int left = int(i) % sGridColumns * sGridCell;
    const int bottom = grid.height - (int(i) / sGridColumns + 1) * sGridCell;
    for (int y = bottom; y < bottom + sGridCell; ++y)
        cell.rgba.insert(cell.rgba.end(), grid.at(left, y), grid.at(left + sGridCell, y));
    return cell;
}

// The model of each material text, in the order given, in place of the
// scene's sphere; the capture is sized to the grid.
std::function<void(Scene&)> modelGrid(const std::string& model, const std::vector<std::string>& texts,
                                      const std::string& prefix)
{
    return [model, texts, prefix](Scene& scene) {
        scene.forObjects<MeshSceneObject>([](MeshSceneObject* mesh) { mesh->setHidden(true, true); });
        const int rows = (int(texts.size()) + sGridColumns - 1) / sGridColumns;
        const matrix camera = scene.mMainCamera->getWorldTransform();
        float spacing = 0.0f;
        for (size_t i = 0; i < texts.size(); ++i) {
            const SmartReference<SceneObject> group = ModelLoader::readFile(model.c_str(), &scene, 0);
            ASSERT_TRUE(group);
            scene.addObject(group);
            const SmartReference<MaterialResource> material =
                MaterialResource::create((prefix + std::to_string(i)).c_str(), texts[i].c_str());
            AxisBounds bounds = AxisBounds::empty();
            scene.forObjects<MeshSceneObject>(
                [&](MeshSceneObject* mesh) {
                    mesh->setMaterial(material);
                    bounds.enlarge(*mesh->getBounds());
                },
                group.get());
            // A model's width of space between neighbours.
            if (spacing == 0.0f)
                spacing = 2.0f * (bounds.max[0] - bounds.min[0]);
            const float column = float(int(i) % sGridColumns) - 0.5f * float(sGridColumns - 1);
            const float row = 0.5f * float(rows - 1) - float(int(i) / sGridColumns);
            matrix at;
            const vect place = camera.getColumn(0) * (column * spacing) + camera.getColumn(1) * (row * spacing);
            at[12] = place.x;
            at[13] = place.y;
            at[14] = place.z;
            group->setWorldTransform(at);
        }
        // The grid's height fills the view's 45 degrees.
        matrix framed = camera;
        framed.setColumn(3, camera.getColumn(2) * (0.5f * float(rows) * spacing / std::tan(MathUtil::sPi / 8.0f)));
        framed[15] = 1.0f;
        scene.mMainCamera->setWorldTransform(framed);
        scene.mDocument->mWatermark.mEnabled = false;
        scene.mDocument->mCaptureWidth = sGridColumns * sGridCell;
        scene.mDocument->mCaptureHeight = rows * sGridCell;
    };
}

TEST_F(renderBlocks, AMaterialFieldPastItsBoundLeavesNoBlackBlocksOnTheSphere)
{
    // Every colour and strength of every class, each on a sphere of its
    // own. A negative colour or strength darkens the surface
    // by rights, as its bound does: such values must draw as their bounds.
    const std::vector<corvane_test::FieldBoundCase> cases = corvane_test::fieldBoundCases();
    std::vector<std::string> positive, positiveNames, negative, negativeNames, negativeBounds;
    for (const corvane_test::FieldBoundCase& c : cases) {
        // A factor past its range reaches the shaders exactly as at the end
        // of it (the material tests read it back), which draws nothing new;
        // values have a test of their own.
        if (c.role != MatField::ROLE_COLOR && c.role != MatField::ROLE_STRENGTH)
            continue;
        const bool below = c.name.find("= -") != std::string::npos;
        (below ? negative : positive).push_back(c.text);
        (below ? negativeNames : positiveNames).push_back(c.name);
        if (below)
            negativeBounds.push_back(c.boundText);
    }
    ASSERT_FALSE(positive.empty());
    ASSERT_FALSE(negative.empty());
    const std::string sphere = mFolder.file("sphere.obj");
    corvane_test::writeWholeFile(sphere, sphereModel());
    const std::vector<Picture> pictures = drawForBlocks({{modelGrid(sphere, positive, "past")},
                                                         {modelGrid(sphere, negative, "below")},
                                                         {modelGrid(sphere, negativeBounds, "bound")}});
    ASSERT_EQ(pictures.size(), 3u);
    for (const Picture& shown : pictures)
        ASSERT_EQ(shown.width, sGridColumns * sGridCell);
    for (size_t i = 0; i < positive.size(); ++i) {
        SCOPED_TRACE(positiveNames[i]);
        const Picture shown = gridCell(pictures[0], i);
        EXPECT_GT(shown.at(sGridCell / 2, sGridCell / 2)[3], 0.0f) << "the sphere is drawn";
        int x = 0, y = 0;
        EXPECT_FALSE(findBlackBlock(shown, x, y)) << "a black block at " << x << ", " << y << " of its square";
    }
    // Blocks that straddle two squares.
    int x = 0, y = 0;
    EXPECT_FALSE(findBlackBlock(pictures[0], x, y)) << "a black block at " << x << ", " << y;
    for (size_t i = 0; i < negative.size(); ++i)
        EXPECT_EQ(gridCell(pictures[1], i).differing(gridCell(pictures[2], i), 2 * sLevel), 0)
            << negativeNames[i] << " draws as its bound";
    EXPECT_GT(pictures[1].covered(0.5f), 0);
}

// The pixels of which a channel is at its brightest.
int saturatedPixels(const Picture& shown)
{
    int saturated = 0;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) {
            const std::array<int, 3> bytes = shown.bytes(x, y);
            saturated += *std::max_element(bytes.begin(), bytes.end()) == 255 ? 1 : 0;
        }
    return saturated;
}

TEST_F(renderRanges, AValuePastItsRangeBlowsTheSphereOutNoMoreThanAtTheEndOfItsRange)
{
    // Every value of every class past its panel's range, on either side,
    // each on a sphere of its own, beside the same sphere with the field at
    // the end of that range. A blend weight declared a value would reach its
    // shader unbounded, blend past either of its ends without limit and blow
    // the sphere out (or black it out in blocks). Factors need no pictures:
    // past their range they reach the shaders as at its end.
    const std::vector<corvane_test::FieldBoundCase> cases = corvane_test::fieldBoundCases();
    std::vector<std::string> past, ends, names;
    for (const corvane_test::FieldBoundCase& c : cases) {
        if (c.role != MatField::ROLE_VALUE)
            continue;
        past.push_back(c.text);
        ends.push_back(c.boundText);
        names.push_back(c.name);
    }
    ASSERT_FALSE(past.empty());
    const std::string sphere = mFolder.file("sphere.obj");
    corvane_test::writeWholeFile(sphere, sphereModel());
    // Dim lights, so that a sphere within its ranges is not blown out.
    BlockScene pastScene{modelGrid(sphere, past, "past"), 0.5f}, endScene{modelGrid(sphere, ends, "end"), 0.5f};
    const std::vector<Picture> pictures = drawForBlocks({pastScene, endScene});
    ASSERT_EQ(pictures.size(), 2u);
    // A tenth of the sphere's square.
    constexpr int tolerance = sGridCell * sGridCell / 10;
    for (size_t i = 0; i < past.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const Picture shown = gridCell(pictures[0], i);
        EXPECT_LE(saturatedPixels(shown), saturatedPixels(gridCell(pictures[1], i)) + tolerance);
        int x = 0, y = 0;
        EXPECT_FALSE(findBlackBlock(shown, x, y)) << "a black block at " << x << ", " << y << " of its square";
    }
}

// The largest step in brightness between neighbours along the middle row.
float sharpestStep(const Picture& picture)
{
    float step = 0.0f;
    for (int x = 0; x + 1 < picture.width; ++x)
        step = std::max(step, std::fabs(picture.brightness(x + 1, 32) - picture.brightness(x, 32)));
    return step;
}

TEST_F(render, ACameraWithDepthOfFieldOnBlursWhatIsOutOfFocus)
{
    const std::string sharp = mFolder.file("sharp.png"), blurred = mFolder.file("blurred.png");
    const auto focusNear = [](Scene& scene) {
        DepthOfField& dof = scene.mMainCamera->mDOF;
        dof.mFocusDistance = 0.5f;
        dof.mMaxBokehSize = 5.0f;
    };
    run({writeScene("sharp.cvscene", true, focusNear), sharp}, 0);
    run({writeScene("blurred.cvscene", true,
                    [&](Scene& scene) {
                        focusNear(scene);
                        scene.mMainCamera->mDOF.mEnabled = true;
                    }),
         blurred},
        0);
    const Picture shown = picture(sharp), soft = picture(blurred);
    ASSERT_EQ(soft.width, 96);
    // The sphere is still there, lit, but its outline is soft.
    EXPECT_GT(soft.brightness(48, 32), 120 * sLevel);
    EXPECT_LT(sharpestStep(soft) * 2, sharpestStep(shown));
}

} // namespace
} // namespace vesk
