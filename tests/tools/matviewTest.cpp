/*
 * Runs the matview tool on material texts and checks pixel colours of the square PNG it draws: a
 * sphere in the middle over a mid-grey background. view writes the text into a temporary folder,
 * runs the tool and loads the picture it writes. at, brightness, wiggle, brightest and
 * isBackground read that picture, and glossy fills one shared glossy-material template with a
 * colour and a reflectivity class. Each test builds its material from @Sub blocks and holds pixels
 * or whole-picture statistics to fixed bounds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "corvane/platform/image/ImageLoader.h"
#include "support/ChildProcess.h"
#include "support/FakePrograms.h"
#include "support/SubroutineBlocks.h"
#include "support/TempFolder.h"

namespace {

using vesk::Image;
using vesk::SmartReference;

const std::string sMatview = std::string(CORVANE_TOOLS_DIR) + "/matview";
// Side of the square picture in pixels, passed as --size; coordinates below are fractions of it,
// e.g. sSize * 5 / 8 is pixel 60.
constexpr int sSize = 96;

struct Rgb
{
    int r, g, b;
};

// The picture matview makes of a material text.
SmartReference<Image> view(const corvane_test::TempFolder& folder, const std::string& text)
{
    // Every call writes the same m.cvmat and m.png, so a second view in one folder overwrites the
    // first's files after the first picture has been read.
    corvane_test::writeWholeFile(folder.file("m.cvmat"), text);
    const std::string out = folder.file("m.png");
    // A nonzero exit fails the test without stopping it; the caller's ASSERT_TRUE on the returned
    // picture then catches a missing output.
    EXPECT_EQ(corvane_test::ChildProcess::run({sMatview, folder.file("m.cvmat"), out, "--size", std::to_string(sSize)}),
              0);
    return vesk::ImageLoader::readFile(out.c_str());
}

// (x, y) from the bottom-left corner.
Rgb at(const Image& image, int x, int y)
{
    // Byte offset in the first plane at four bytes per pixel, with each row exactly width pixels
    // long and row 0 at the bottom. For sSize 96, pixel (48, 48) starts at byte (48 * 96 + 48) * 4
    // = 18624.
    const uint8_t* p = image.planes[0].data + (size_t(y) * image.desc.width + size_t(x)) * 4;
    // The bytes are stored blue, green, red, so they are put back in red, green, blue order; the
    // fourth byte is not read.
    return {p[2], p[1], p[0]};
}

int brightness(const Rgb& c)
{
    // Sum of the three channels, 0 to 765, so one number can rank pixels whatever their hue.
    return c.r + c.g + c.b;
}

} // namespace

TEST(matview, UnlitRedIsRedOnTheSphereAndGreyAround)
{
    const corvane_test::TempFolder folder;
    // A constant red albedo with unlit diffusion must come out pure red wherever the sphere
    // covers, whatever the lighting.
    const SmartReference<Image> picture = view(folder, "@Sub SRAlbedo = SRAlbedoMap\n    Color = 1 0 0\n@End\n"
                                                       "@Sub SRDiffusion = SRDiffusionUnlit\n@End\n"
                                                       "@Sub SRMerge = SRMerge\n@End\n");
    ASSERT_TRUE(picture);
    ASSERT_EQ(int(picture->desc.width), sSize);
    // The centre (48, 48) lies on the sphere; the corners (1, 1), (94, 94) and (1, 94) lie off it
    // and must be grey within 2 of 128.
    const Rgb centre = at(*picture, sSize / 2, sSize / 2);
    EXPECT_GE(centre.r, 250);
    EXPECT_LE(centre.g, 5);
    EXPECT_LE(centre.b, 5);
    for (const auto& corner : {at(*picture, 1, 1), at(*picture, sSize - 2, sSize - 2), at(*picture, 1, sSize - 2)}) {
        EXPECT_NEAR(corner.r, 128, 2);
        EXPECT_EQ(corner.r, corner.g);
        EXPECT_EQ(corner.g, corner.b);
    }
}

TEST(matview, LambertianIsBrighterOnTheLitSide)
{
    const corvane_test::TempFolder folder;
    const SmartReference<Image> picture = view(folder, "@Sub SRAlbedo = SRAlbedoMap\n    Color = 0.8 0.8 0.8\n@End\n"
                                                       "@Sub SRDiffusion = SRDiffusionLambertian\n@End\n"
                                                       "@Sub SRMerge = SRMerge\n@End\n");
    ASSERT_TRUE(picture);
    // The sun and the light are up, right and in front.
    const Rgb lit = at(*picture, sSize * 5 / 8, sSize * 5 / 8);
    const Rgb away = at(*picture, sSize * 3 / 8, sSize / 5);
    // More than 60 between the summed brightnesses rules out a flat, unshaded grey.
    EXPECT_GT(brightness(lit), brightness(away) + 60);
    // Grey stays grey: only the sky tints it.
    EXPECT_NEAR(lit.r, lit.g, 16);
    EXPECT_NEAR(at(*picture, 1, 1).r, 128, 2);
}

TEST(matview, WithoutAMaterialToDrawItFails)
{
    const corvane_test::TempFolder folder;
    // Three failures: an empty material file, a file that was never written, and no output path.
    // Each must end with a nonzero status.
    corvane_test::writeWholeFile(folder.file("empty.cvmat"), "");
    EXPECT_NE(corvane_test::ChildProcess::run({sMatview, folder.file("empty.cvmat"), folder.file("out.png")}), 0);
    EXPECT_NE(corvane_test::ChildProcess::run({sMatview, folder.file("missing.cvmat"), folder.file("out.png")}), 0);
    EXPECT_NE(corvane_test::ChildProcess::run({sMatview, folder.file("empty.cvmat")}), 0);
}

namespace {

// Along the sphere's equator, left of the centre to right of it: the
// brightness changes summed, less the net change. A smooth shading gradient
// goes one way; bumps go up and down.
int wiggle(const Image& picture)
{
    int total = 0;
    int previous = brightness(at(picture, sSize / 4, sSize / 2));
    const int first = previous;
    for (int x = sSize / 4 + 1; x <= sSize * 3 / 4; ++x) {
        const int b = brightness(at(picture, x, sSize / 2));
        total += std::abs(b - previous);
        previous = b;
    }
    // Example: brightnesses 100, 110, 105, 115 give steps of 10 + 5 + 10 = 25 and a net change of
    // 15, so the wiggle is 10; a steady rise 100, 105, 110, 115 gives 15 - 15 = 0. The walk runs
    // from x 24 to x 72 on row 48.
    return total - std::abs(previous - first);
}

} // namespace

TEST(matview, ANormalMapOfRidgesVariesAlongALatitude)
{
    const corvane_test::TempFolder folder;
    const std::string lit = "@Sub SRAlbedo = SRAlbedoMap\n    Color = 0.8 0.8 0.8\n@End\n"
                            "@Sub SRDiffusion = SRDiffusionLambertian\n@End\n@Sub SRMerge = SRMerge\n@End\n";
    // Without a Normal Map the surface stays smooth; the second view loads the checked-in
    // bumps.tga fixture. Both share the same lit grey material.
    const SmartReference<Image> smooth = view(folder, "@Sub SRSurface = SRSurfaceNormalMap\n@End\n" + lit);
    const SmartReference<Image> ridged =
        view(folder, "@Sub SRSurface = SRSurfaceNormalMap\n    Normal Map = " CORVANE_SOURCE_DIR
                     "/tests/material/fixtures/bumps.tga\n@End\n" +
                         lit);
    ASSERT_TRUE(smooth);
    ASSERT_TRUE(ridged);
    // Smooth shading may wiggle by up to 12 from rounding, while the ridges must add at least 100.
    EXPECT_LE(wiggle(*smooth), 12);
    EXPECT_GE(wiggle(*ridged), 100);
}

TEST(matview, VertexColourShowsTheSpheresRamp)
{
    const corvane_test::TempFolder folder;
    const SmartReference<Image> picture = view(folder, "@Sub SRAlbedo = SRAlbedoVertex\n@End\n"
                                                       "@Sub SRDiffusion = SRDiffusionUnlit\n@End\n"
                                                       "@Sub SRMerge = SRMerge\n@End\n");
    ASSERT_TRUE(picture);
    // Red at the bottom, blue at the top.
    const Rgb bottom = at(*picture, sSize / 2, sSize / 8);
    const Rgb top = at(*picture, sSize / 2, sSize * 7 / 8);
    EXPECT_GT(bottom.r, bottom.b + 50);
    EXPECT_GT(top.b, top.r + 50);
    EXPECT_LE(bottom.g + top.g, 10);
}

namespace {

// The brightest pixel on the sphere, by the sum of its channels.
struct Brightest
{
    // Stays (0, 0) and black when nothing inside the disc is brighter than black.
    int x = 0, y = 0;
    Rgb color{0, 0, 0};
};

Brightest brightest(const Image& picture)
{
    Brightest found;
    // The sphere covers a disc of about 0.85 x sSize / 2 about the centre.
    const int radius = sSize * 2 / 5;
    for (int y = 0; y < sSize; ++y) {
        for (int x = 0; x < sSize; ++x) {
            const int dx = x - sSize / 2, dy = y - sSize / 2;
            if (dx * dx + dy * dy > radius * radius)
                continue;
            const Rgb c = at(picture, x, y);
            // Strictly greater, so on a tie the first pixel scanned wins, rows bottom up and each
            // row left to right.
            if (brightness(c) > brightness(found.color))
                found = {x, y, c};
        }
    }
    return found;
}

// Two %s slots, filled in order with the albedo Color and the SRReflectivity class name; the
// highlight tests share the rest.
const char sGlossyDefault[] = "@Sub SRSurface = SRSurfaceNormalMap\n@End\n"
                              "@Sub SRMicrosurface = SRMicrosurfaceGlossMap\n    Gloss = 0.9\n@End\n"
                              "@Sub SRAlbedo = SRAlbedoMap\n    Color = %s\n@End\n"
                              "@Sub SRDiffusion = SRDiffusionLambertian\n@End\n"
                              "@Sub SRReflectivity = %s\n@End\n"
                              "@Sub SRReflection = SRReflectionBlinnPhong\n@End\n"
                              "@Sub SRMerge = SRMerge\n@End\n";

std::string glossy(const char* color, const char* reflectivity)
{
    char text[1024];
    // snprintf cuts the text at 1023 characters, so the template and both arguments must fit in
    // the buffer.
    std::snprintf(text, sizeof(text), sGlossyDefault, color, reflectivity);
    return text;
}

} // namespace

TEST(matview, TheDefaultMaterialShowsTheLightAndTheSunUpAndRight)
{
    const corvane_test::TempFolder folder;
    const SmartReference<Image> picture = view(folder, glossy("1 1 1", "SRReflectivitySpecularMap"));
    ASSERT_TRUE(picture);
    // The light and the sun patch are up, right and in front: their
    // reflection sits in the sphere's upper right, white.
    const Brightest highlight = brightest(*picture);
    // The highlight must lie right of x 52 and above y 52 but left of x 84, and be white in every
    // channel.
    EXPECT_GT(highlight.x, sSize / 2 + 4);
    EXPECT_GT(highlight.y, sSize / 2 + 4);
    EXPECT_LT(highlight.x, sSize * 7 / 8);
    EXPECT_GE(highlight.color.r, 250);
    EXPECT_GE(highlight.color.g, 250);
    EXPECT_GE(highlight.color.b, 250);
    // Away from it the sphere is its diffuse white, not blown out.
    EXPECT_LT(brightness(at(*picture, sSize * 3 / 8, sSize / 3)), 3 * 240);
}

TEST(matview, MetalTintsItsReflectionWithTheAlbedo)
{
    const corvane_test::TempFolder folder;
    const SmartReference<Image> picture = view(folder, glossy("1 0 0", "SRReflectivityMetalnessMap"));
    ASSERT_TRUE(picture);
    const Brightest highlight = brightest(*picture);
    EXPECT_GT(highlight.x, sSize / 2);
    EXPECT_GT(highlight.y, sSize / 2);
    EXPECT_GE(highlight.color.r, 200);
    // Green and blue stay under a quarter of red, e.g. under 50 when red is 200, so the reflection
    // is the albedo's red.
    EXPECT_LT(highlight.color.g, highlight.color.r / 4);
    EXPECT_LT(highlight.color.b, highlight.color.r / 4);
}

TEST(matview, ARoughSurfaceShowsOneBroadGlowOfTheSun)
{
    const corvane_test::TempFolder folder;
    std::string text = glossy("0 0 0", "SRReflectivitySpecularMap");
    // "Gloss = 0.9" is 11 characters, so only that setting becomes 0.1; a black albedo leaves only
    // the reflection to see.
    text.replace(text.find("Gloss = 0.9"), 11, "Gloss = 0.1");
    const SmartReference<Image> picture = view(folder, text);
    ASSERT_TRUE(picture);
    // Inside the sphere's rim, where grazing reflections stay out: the
    // brighter half of the range holds one peak, not an image of the sun
    // for every texel of the sky. A peak stands above each neighbour by more
    // than one channel's rounding step.
    const int radius = sSize * 3 / 8;
    auto inside = [radius](int x, int y) {
        const int dx = x - sSize / 2, dy = y - sSize / 2;
        return dx * dx + dy * dy <= radius * radius;
    };
    int darkest = 3 * 255, lightest = 0;
    for (int y = 0; y < sSize; ++y) {
        for (int x = 0; x < sSize; ++x) {
            if (inside(x, y)) {
                darkest = std::min(darkest, brightness(at(*picture, x, y)));
                lightest = std::max(lightest, brightness(at(*picture, x, y)));
            }
        }
    }
    std::vector<std::pair<int, int>> peaks;
    // The loops stop one pixel short of each edge, so every neighbour read below lies inside the
    // picture.
    for (int y = 1; y + 1 < sSize; ++y) {
        for (int x = 1; x + 1 < sSize; ++x) {
            const int value = brightness(at(*picture, x, y));
            // Only pixels above the midpoint count: with darkest 60 and lightest 300, a pixel
            // needs a sum above 180.
            if (!inside(x, y) || 2 * value <= darkest + lightest)
                continue;
            bool peak = true;
            for (int j = -1; j <= 1; ++j)
                for (int i = -1; i <= 1; ++i)
                    peak = peak && ((i == 0 && j == 0) || value > brightness(at(*picture, x + i, y + j)) + 1);
            if (peak)
                peaks.emplace_back(x, y);
        }
    }
    // Zero peaks also pass, e.g. when two or more equal pixels share the top.
    EXPECT_LE(peaks.size(), 1u);
    const Brightest highlight = brightest(*picture);
    EXPECT_GT(highlight.x, sSize / 2);
    EXPECT_GT(highlight.y, sSize / 2);
}

namespace {

using corvane_test::sLambertianLit;

bool isBackground(const Rgb& c)
{
    // Mid-grey within 3 of 128 with equal channels, one level looser than the corner checks above.
    return std::abs(c.r - 128) <= 3 && c.r == c.g && c.g == c.b;
}

} // namespace

TEST(matview, CutoutShowsTheBackgroundThroughTheStripes)
{
    const corvane_test::TempFolder folder;
    const SmartReference<Image> picture =
        view(folder, "@Sub SRAlbedo = SRAlbedoMap\n    Albedo Map = " CORVANE_SOURCE_DIR
                     "/tests/material/fixtures/stripes.tga\n    Color = 0.8 0.2 0.2\n@End\n"
                     "@Sub SRTransparency = SRTransparencyAlphaTest\n@End\n" +
                         sLambertianLit);
    ASSERT_TRUE(picture);
    // The stripes are an eighth of a turn wide, starting opaque at the
    // front: clear just left of the middle, opaque just right of it.
    EXPECT_TRUE(isBackground(at(*picture, sSize / 2 - 12, sSize / 2)));
    const Rgb opaque = at(*picture, sSize / 2 + 12, sSize / 2);
    EXPECT_GT(opaque.r, opaque.g + 40);
}

TEST(matview, GlowLightsTheDarkSide)
{
    const corvane_test::TempFolder folder;
    const std::string albedo = "@Sub SRAlbedo = SRAlbedoMap\n    Color = 0.5 0.5 0.5\n@End\n";
    const SmartReference<Image> plain = view(folder, albedo + sLambertianLit);
    const SmartReference<Image> glowing =
        view(folder, albedo + "@Sub SREmissive = SREmissiveMap\n    Glow = 0.3 0.1 0\n@End\n" + sLambertianLit);
    ASSERT_TRUE(plain);
    ASSERT_TRUE(glowing);
    // The same down-left pixel in both pictures, on the side turned from the light: the glow must
    // raise red by more than 60 and keep red above blue by more than 40.
    const Rgb dark = at(*plain, sSize * 3 / 8, sSize / 5);
    const Rgb lit = at(*glowing, sSize * 3 / 8, sSize / 5);
    EXPECT_GT(lit.r, dark.r + 60);
    EXPECT_GT(lit.r, lit.b + 40);
}

TEST(matview, AddLetsTheBackgroundShowThroughBrightened)
{
    const corvane_test::TempFolder folder;
    const SmartReference<Image> picture =
        view(folder, "@Sub SRAlbedo = SRAlbedoMap\n    Color = 0.3 0.3 1\n@End\n"
                     "@Sub SRTransparency = SRTransparencyAdd\n    Include Diffuse = 1\n    Alpha = 0.8\n@End\n" +
                         sLambertianLit);
    ASSERT_TRUE(picture);
    const Rgb centre = at(*picture, sSize / 2, sSize / 2);
    // Grey behind, blue light added: brighter than the background in every
    // channel, most in blue.
    EXPECT_GT(centre.r, 135);
    EXPECT_GT(centre.b, centre.r + 20);
    // The corner stays plain background, since only the sphere adds light.
    EXPECT_TRUE(isBackground(at(*picture, 1, 1)));
}
