/*
 * Tests TextureDescriptor, which parses a texture text into a form and its settings and writes a
 * block back with toString. The form is nil, a plain path, an @Tex ... @EndTex block or malformed,
 * and the settings are a file path, an optional full path and five optional integers. Parsing
 * tests check the form, paths and values read from each text, and that LogRecorder caught nothing,
 * or exactly the format message for malformed text. Writing tests check the one-line layout, when
 * fileFull is included, the 'nil' result for paths that cannot be written, and that written text
 * reads back to the same settings.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "corvane/platform/resource/TextureDescriptor.h"
#include "support/LogRecorder.h"

using vesk::TextureDescriptor;

namespace {

// The single line each malformed text is expected to log.
const char sFormatMessage[] = "Incorrectly formatted TextureResource descriptor string";

// Expected settings in the order srgb, filter, mip, aniso, wrap; an empty optional means the text
// left that setting unset.
struct Values
{
    std::optional<int> srgb, filter, mip, aniso, wrap;
};

void expectValues(const TextureDescriptor& descriptor, const Values& values, const char* text)
{
    EXPECT_EQ(descriptor.srgb, values.srgb) << text;
    EXPECT_EQ(descriptor.filter, values.filter) << text;
    EXPECT_EQ(descriptor.mip, values.mip) << text;
    EXPECT_EQ(descriptor.aniso, values.aniso) << text;
    EXPECT_EQ(descriptor.wrap, values.wrap) << text;
}

// Both paths and every setting are given, so toString has a value to write for each keyword.
TextureDescriptor written(const char* file, const char* fileFull)
{
    TextureDescriptor descriptor;
    descriptor.file = file;
    descriptor.fileFull = fileFull;
    descriptor.srgb = 1;
    descriptor.filter = 1;
    descriptor.mip = 1;
    descriptor.aniso = 8;
    descriptor.wrap = 1;
    return descriptor;
}

} // namespace

TEST(TextureDescriptor, NilEmptyAndPlainPathTexts)
{
    struct Case
    {
        const char* text;
        TextureDescriptor::Form form;
        const char* file;
    };
    // Null, empty, whitespace-only and 'nil' texts all give FORM_NIL; any other text not in block
    // form is one path taken verbatim, even one that starts with '@'.
    const Case cases[] = {
        {nullptr, TextureDescriptor::FORM_NIL, ""},
        {"", TextureDescriptor::FORM_NIL, ""},
        {" \t\n", TextureDescriptor::FORM_NIL, ""},
        {"nil", TextureDescriptor::FORM_NIL, ""},
        // The whole text is the path, spaces and all.
        {"tex/old wall.png", TextureDescriptor::FORM_PATH, "tex/old wall.png"},
        {"/abs/a.png", TextureDescriptor::FORM_PATH, "/abs/a.png"},
        {"@Texture.png", TextureDescriptor::FORM_PATH, "@Texture.png"},
    };
    corvane_test::LogRecorder log;
    for (const Case& c : cases) {
        const TextureDescriptor descriptor = TextureDescriptor::parse(c.text);
        EXPECT_EQ(descriptor.form, c.form) << (c.text ? c.text : "null");
        EXPECT_EQ(descriptor.file, c.file);
        expectValues(descriptor, {}, c.text ? c.text : "null");
    }
    EXPECT_TRUE(log.lines().empty());
}

TEST(TextureDescriptor, BlocksGiveTheirPathsAndValues)
{
    struct Case
    {
        const char* text;
        const char* file;
        const char* fileFull;
        Values values;
    };
    // Each value is read as an integer after its keyword; quoted file names may hold spaces,
    // 'path' takes one unquoted word, any whitespace separates tokens, and text after @EndTex is
    // ignored.
    const Case cases[] = {
        {"@Tex file \"tex/a.png\" srgb 1 filter 0 mip 1 aniso 8 wrap 2 @EndTex", "tex/a.png", "", {1, 0, 1, 8, 2}},
        {"@Tex file \"../out/a b.png\" fileFull \"/home/u/out/a b.png\" @EndTex", "../out/a b.png",
         "/home/u/out/a b.png", {}},
        {"@Tex path tex/old.png srgb 0 @EndTex", "tex/old.png", "", {0, std::nullopt, std::nullopt, std::nullopt,
                                                                      std::nullopt}},
        // Unknown words are skipped, values keep their full range.
        {"@Tex colour red file \"a.png\" aniso 300 wrap -1 @EndTex trailing", "a.png", "",
         {std::nullopt, std::nullopt, std::nullopt, 300, -1}},
        {"@Tex\nfile\t\"a.png\"\n@EndTex", "a.png", "", {}},
        {"@Tex @EndTex", "", "", {}},
    };
    corvane_test::LogRecorder log;
    for (const Case& c : cases) {
        const TextureDescriptor descriptor = TextureDescriptor::parse(c.text);
        EXPECT_EQ(descriptor.form, TextureDescriptor::FORM_BLOCK) << c.text;
        EXPECT_EQ(descriptor.file, c.file) << c.text;
        EXPECT_EQ(descriptor.fileFull, c.fileFull) << c.text;
        expectValues(descriptor, c.values, c.text);
    }
    EXPECT_TRUE(log.lines().empty());
}

TEST(TextureDescriptor, MalformedBlocksAreLogged)
{
    // Each text breaks the block: a missing @EndTex, an unclosed quote, a non-integer or missing
    // value, or a keyword with nothing after it.
    const char* const texts[] = {
        "@Tex",
        "@Tex file \"a.png\"",
        "@Tex file \"a.png\" srgb 1",
        "@Tex file \"a.png",
        "@Tex srgb true @EndTex",
        "@Tex srgb @EndTex",
        "@Tex file \"a.png\" wrap\n",
        "@Tex file \"a.png\" mip 1 \n ",
    };
    for (const char* text : texts) {
        corvane_test::LogRecorder log;
        const TextureDescriptor descriptor = TextureDescriptor::parse(text);
        EXPECT_EQ(descriptor.form, TextureDescriptor::FORM_MALFORMED) << text;
        // A malformed block yields no file, even when a file was read before the error.
        EXPECT_EQ(descriptor.file, "") << text;
        EXPECT_EQ(log.lines(), std::vector<std::string>{sFormatMessage}) << text;
    }
}

TEST(TextureDescriptor, WrittenOnOneLine)
{
    // The file lies inside the project, so fileFull is left out although it is set.
    EXPECT_EQ(written("tex/a.png", "/p/tex/a.png").toString(),
              "@Tex file \"tex/a.png\" srgb 1 filter 1 mip 1 aniso 8 wrap 1 @EndTex");
    // Outside the project folder the absolute path goes along.
    EXPECT_EQ(written("../x/a.png", "/x/a.png").toString(),
              "@Tex file \"../x/a.png\" fileFull \"/x/a.png\" srgb 1 filter 1 mip 1 aniso 8 wrap 1 @EndTex");
    TextureDescriptor bare;
    bare.file = "a.png";
    bare.fileFull = "/p/a.png";
    // Unset settings are written as 0, and every keyword appears in the same fixed order.
    EXPECT_EQ(bare.toString(), "@Tex file \"a.png\" srgb 0 filter 0 mip 0 aniso 0 wrap 0 @EndTex");
}

TEST(TextureDescriptor, PathsThatCannotBeWrittenGiveNil)
{
    struct Case
    {
        const char* file;
        const char* fileFull;
        bool logged;
    };
    // An empty path on either side gives 'nil' without a log line; a double quote in either path
    // gives 'nil' and a log line, since paths are written between quotes.
    const Case cases[] = {
        {"", "", false},
        {"a.png", "", false},
        {"", "/p/a.png", false},
        {"say \"hi\".png", "/p/say \"hi\".png", true},
        {"a.png", "/p\"/a.png", true},
    };
    for (const Case& c : cases) {
        corvane_test::LogRecorder log;
        EXPECT_EQ(written(c.file, c.fileFull).toString(), "nil") << c.file;
        EXPECT_EQ(log.contains("texture file paths with quotes are not allowed"), c.logged) << c.file;
    }
}

TEST(TextureDescriptor, WrittenTextReadsBack)
{
    for (const TextureDescriptor& original : {written("tex/a b.png", "/p/tex/a b.png"),
                                              written("../../up/a.png", "/up/a.png")}) {
        const TextureDescriptor read = TextureDescriptor::parse(original.toString().c_str());
        EXPECT_EQ(read.form, TextureDescriptor::FORM_BLOCK);
        EXPECT_EQ(read.file, original.file);
        // fileFull survives the round trip only for a file with '..', since only then is it
        // written.
        EXPECT_EQ(read.fileFull, original.file.find("..") == std::string::npos ? "" : original.fileFull);
        expectValues(read, {1, 1, 1, 8, 1}, original.file.c_str());
    }
}
