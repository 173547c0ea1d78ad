/*
 * Tests the text form of PostEffect. toString prints every field as a key and its values, one line
 * each ending in CRLF. fromString reads keys and values back from white-space separated tokens,
 * and fromFile and toFile do the same through a file. The cases cover a round trip through the
 * text, which defaults survive parsing, where parsing stops, independence from the process locale,
 * numbers that are not finite, and a preset ending at a NUL byte. Each case builds its own
 * PostEffect, and the file cases write into a TempFolder that each case creates for itself.
 */
#include "corvane/scene/view/PostEffect.h"

#include <gtest/gtest.h>

#include <fstream>
#include <locale>
#include <string>
#include <vector>

#include "support/LogRecorder.h"
#include "support/TempFolder.h"

namespace vesk {
namespace {

// The defaults print in this fixed key order. Each number takes its shortest form, such as "1",
// "0.5" or "0.0625", with no trailing zeros.
const char* const kDefaultText =
    "toneMap 0\r\n"
    "brightness 1 1 1 1\r\n"
    "contrast 1 1 1 1\r\n"
    "bias 1 1 1 0.5\r\n"
    "saturation 1 1 1 1\r\n"
    "sharpen 0\r\n"
    "sharpenLimit 0.23\r\n"
    "bloomColor 1 1 1 0\r\n"
    "bloomSize 0.0625\r\n"
    "vignette 0 0 0 0\r\n"
    "vignetteCurve 0\r\n"
    "grain 0.04\r\n"
    "grainSharpness 1\r\n";

// Checks each component separately, so a failure names the component that differs; EXPECT_FLOAT_EQ
// allows a difference of four units in the last place.
void expectColor(const vect& v, float x, float y, float z, float w)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
    EXPECT_FLOAT_EQ(v.w, w);
}

TEST(PostEffect, DefaultsPrintAsThirteenLines)
{
    std::string text;
    EXPECT_TRUE(PostEffect().toString(text));
    EXPECT_EQ(text, kDefaultText);
}

TEST(PostEffect, PrintedTextReadsBackEveryField)
{
    PostEffect effect;
    effect.mToneMap = 1;
    effect.mBrightness = vect(0.5f, 0.25f, 2.0f, 1.5f);
    effect.mContrast = vect(1.1f, 1.2f, 1.3f, 0.7f);
    effect.mBias = vect(0.9f, 0.8f, 0.7f, 0.333333f);
    effect.mSaturation = vect(0.0f, 1.0f, 2.0f, 0.5f);
    effect.mSharpen = 0.75f;
    effect.mSharpenLimit = 0.1f;
    effect.mBloomColor = vect(1.0f, 0.9f, 0.8f, 0.2f);
    // 1e-7 and 12345678 test the printed precision: the first needs an exponent, and the second
    // has more than six significant digits, so it reads back rounded.
    effect.mBloomSize = 1e-7f;
    effect.mVignette = vect(0.1f, 0.2f, 0.3f, 12345678.0f);
    effect.mVignetteCurve = -3.5f;
    effect.mGrain = 0.0f;
    effect.mGrainSharpness = 0.123456f;
    std::string text;
    effect.toString(text);

    PostEffect back;
    back.fromString(text);
    std::string again;
    back.toString(again);
    // Printing the read-back effect gives the same text again, so the text is stable even where a
    // value was rounded on the first print.
    EXPECT_EQ(again, text);
    EXPECT_EQ(back.mToneMap, 1);
    expectColor(back.mBrightness, 0.5f, 0.25f, 2.0f, 1.5f);
    // Six significant digits: within half a unit of the sixth.
    EXPECT_NEAR(back.mVignette.w, 12345678.0f, 12345678.0f * 5e-6f);
    // A tolerance of 1e-13 on 1e-7 is a relative error of one part in a million.
    EXPECT_NEAR(back.mBloomSize, 1e-7f, 1e-13f);
}

TEST(PostEffect, ParsingKeepsDefaultsAndStopsAtTheFirstBadValue)
{
    PostEffect effect;
    effect.fromString("toneMap 1");
    EXPECT_EQ(effect.mToneMap, 1);
    EXPECT_FLOAT_EQ(effect.mGrain, 0.04f);

    // An unknown key and its number are skipped one token at a time.
    effect.fromString("exposure 3 grain 0.5");
    // mToneMap is 0 here although the call before set it to 1, so each fromString starts again
    // from the defaults. "exposure" and then "3" are each taken as an unknown key and skipped.
    EXPECT_EQ(effect.mToneMap, 0);
    EXPECT_FLOAT_EQ(effect.mGrain, 0.5f);

    // Cut inside a colour: the components given stay, parsing ends there.
    effect.fromString("grain 0.2 brightness 0.5 0.25 sharpen 2");
    // The third component fails on the token "sharpen", so brightness keeps 0.5 and 0.25 with
    // defaults after them. Parsing stops there, so "sharpen 2" is never read and sharpen stays 0.
    expectColor(effect.mBrightness, 0.5f, 0.25f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(effect.mGrain, 0.2f);
    EXPECT_FLOAT_EQ(effect.mSharpen, 0.0f);

    // A value that is not a number keeps the default rather than zero.
    effect.fromString("grain x sharpen 2");
    // "x" is not a number, so grain keeps 0.04, and since parsing stops there sharpen stays at its
    // default of 0.
    EXPECT_FLOAT_EQ(effect.mGrain, 0.04f);
    EXPECT_FLOAT_EQ(effect.mSharpen, 0.0f);

    // Keys are case-sensitive; the last of a repeated key wins; any
    // white space separates.
    effect.fromString("Grain 0.5\tGRAIN 0.6\rsharpen 1\nsharpen 3");
    // "Grain" and "GRAIN" are not keys, so grain keeps its default. Of the two sharpen lines the
    // later one, 3, is the value kept.
    EXPECT_FLOAT_EQ(effect.mGrain, 0.04f);
    EXPECT_FLOAT_EQ(effect.mSharpen, 3.0f);

    // An empty string leaves every field at its default, so the text printed afterwards matches
    // kDefaultText exactly.
    effect.fromString("");
    std::string text;
    effect.toString(text);
    EXPECT_EQ(text, kDefaultText);
}

// A numeric punctuation with a decimal comma, as some desktops set up the
// process locale.
struct CommaDecimal : std::numpunct<char>
{
    // Makes the decimal point a comma, so any number formatted or parsed through the global locale
    // would use "0,5".
    char do_decimal_point() const override { return ','; }
};

TEST(PostEffect, TextIgnoresTheProcessLocale)
{
    // std::locale::global returns the locale it replaces. That locale is put back right after the
    // calls under test, so later cases do not run with a comma decimal.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    PostEffect effect;
    effect.fromString("grain 0.5");
    std::string text;
    effect.toString(text);
    std::locale::global(previous);
    EXPECT_FLOAT_EQ(effect.mGrain, 0.5f);
    // The default bias still prints with a period, so toString does not follow the global locale.
    EXPECT_NE(text.find("bias 1 1 1 0.5\r\n"), std::string::npos);
}

TEST(PostEffect, NumbersThatAreNotFiniteKeepTheirDefaultsAndTheRestReads)
{
    corvane_test::TempFolder folder;
    const std::string path = folder.file("glow.cvpost");
    // "1e39" and "-1e39" lie outside the range of float, so they count as not finite, just as nan
    // and inf do.
    for (const char* bad : {"nan", "inf", "-inf", "1e39", "-1e39"}) {
        {
            // Binary mode keeps the CRLF bytes as written. The inner block closes the stream,
            // flushing it, before fromFile reads the file.
            std::ofstream file(path, std::ios::binary);
            file << "grain " << bad << "\r\nbloomColor 0.5 " << bad << " 0.5 0.5\r\nsharpen 2\r\n";
        }
        corvane_test::LogRecorder log;
        PostEffect effect;
        ASSERT_TRUE(effect.fromFile(path.c_str()));
        EXPECT_FLOAT_EQ(effect.mGrain, 0.04f) << bad;
        // Only the bad second component keeps its default of 1. The components after it are still
        // read, unlike a token that is not a number, which ends parsing.
        expectColor(effect.mBloomColor, 0.5f, 1.0f, 0.5f, 0.5f);
        EXPECT_FLOAT_EQ(effect.mSharpen, 2.0f) << bad;
        // Exactly one log line per field, even when only one component of a colour is bad; the
        // line names the key and the file's path.
        EXPECT_EQ(log.lines(), (std::vector<std::string>{"ignoring field 'grain' in " + path + ": not a finite number",
                                                         "ignoring field 'bloomColor' in " + path +
                                                             ": not a finite number"}))
            << bad;
    }
}

TEST(PostEffect, PresetFilesReadUpToTheirFirstNulByte)
{
    corvane_test::TempFolder folder;
    const std::string path = folder.file("warm.cvpost");
    {
        std::ofstream file(path, std::ios::binary);
        // Everything after the NUL is ignored, so grain keeps its default of 0.04.
        file << "sharpen 0.5\r\n" << '\0' << "grain 0.9\r\n";
    }
    PostEffect effect;
    ASSERT_TRUE(effect.fromFile(path.c_str()));
    EXPECT_FLOAT_EQ(effect.mSharpen, 0.5f);
    EXPECT_FLOAT_EQ(effect.mGrain, 0.04f);

    // An unreadable preset changes nothing, not even back to the defaults.
    EXPECT_FALSE(effect.fromFile(folder.file("missing.cvpost").c_str()));
    // A failed read leaves the 0.5 set from the earlier file in place.
    EXPECT_FLOAT_EQ(effect.mSharpen, 0.5f);

    // toFile writes the current values over the preset, and fromFile reads sharpen back from it.
    ASSERT_TRUE(effect.toFile(path.c_str()));
    PostEffect back;
    back.fromFile(path.c_str());
    EXPECT_FLOAT_EQ(back.mSharpen, 0.5f);
}

} // namespace
} // namespace vesk
