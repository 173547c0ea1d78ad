/*
 * Tests ShaderText's text helpers: cache keys, the define prelude, stage assembly from subroutine
 * snippets and #include expansion. Each helper that needs file text takes a ShaderText::Source, a
 * callback that fills a string for a name and returns whether it had one. Here that callback is
 * built by filesOf from a name-to-text map, or is a lambda that records the names asked for.
 * Assembled stage text is the prelude, then each subroutine's snippet from last to first wrapped
 * in its own #define and #undef lines, then the stage body. A missing include makes expansion fail
 * and logs one line.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "corvane/platform/resource/ShaderText.h"
#include "support/LogRecorder.h"

using vesk::ShaderResourceDesc;
using vesk::ShaderText;

namespace {

using Define = ShaderResourceDesc::Define;
using Subroutine = ShaderResourceDesc::Subroutine;

// Files by name, as a code cache would give them.
ShaderText::Source filesOf(const std::map<std::string, std::string>& files)
{
    // The map is captured by value, so the returned Source stays valid after the caller's
    // temporary map is gone; on a miss the output text is left untouched.
    return [files](const std::string& name, std::string& text) {
        const auto found = files.find(name);
        if (found == files.end())
            return false;
        text = found->second;
        return true;
    };
}

// Subroutine is constructed from a name only, so its defines are moved in afterwards.
Subroutine subroutine(const char* name, std::vector<Define> defines)
{
    Subroutine entry(name);
    entry.defines = std::move(defines);
    return entry;
}

// Stage file names are indexed in the same order as sShaderExtensions: slot 0 is the vertex file,
// slot 4 the fragment file, and null slots are unused stages.
const char* const sVertexAndFragment[ShaderText::sStageCount] = {"s.vert", nullptr, nullptr, nullptr, "s.frag",
                                                                 nullptr};

} // namespace

TEST(ShaderText, DefineRecordsTakeNullAsEmpty)
{
    // Null name and value read as empty strings, and a name holding a space is kept whole rather
    // than split into name and value.
    const Define define(nullptr, nullptr);
    EXPECT_EQ(define.name, "");
    EXPECT_EQ(define.value, "");
    EXPECT_EQ(Define("BLOOM_SAMPLES 64", nullptr).name, "BLOOM_SAMPLES 64");
    EXPECT_TRUE(Subroutine("albedo/albedoMap").defines.empty());
}

TEST(ShaderText, StageExtensionsInStageOrder)
{
    const std::vector<std::string> extensions(ShaderText::sShaderExtensions,
                                              ShaderText::sShaderExtensions + ShaderText::sStageCount);
    // This order is the index order for stage-name arrays such as sVertexAndFragment.
    EXPECT_EQ(extensions, (std::vector<std::string>{"vert", "hull", "dom", "geom", "frag", "comp"}));
}

TEST(ShaderText, KeysNamePathsDefinesAndSubroutinesInOrder)
{
    struct Case
    {
        ShaderResourceDesc desc;
        const char* key;
    };
    ShaderResourceDesc defines;
    // The empty-named define is dropped from the key, and a null value writes no '=' part, so this
    // desc keys as -DA=1-DB.
    defines.defines = {Define("A", "1"), Define("", "skipped"), Define("B", nullptr)};
    ShaderResourceDesc swapped;
    // Define order is kept, not sorted, so swapping the two defines gives a different key.
    swapped.defines = {Define("B", nullptr), Define("A", "1")};
    ShaderResourceDesc subroutines;
    subroutines.defines = {Define("A", nullptr)};
    // The empty-named subroutine is left out; each kept one appears as '|name' followed by its own
    // defines, even a nameless one, which gives a bare -D.
    subroutines.subroutines = {subroutine("merge/m", {Define("N", "2"), Define("", nullptr)}), Subroutine(""),
                               Subroutine("albedo/map")};
    const Case cases[] = {
        {ShaderResourceDesc(), "ShaderResource:s.vert,s.frag,"},
        {defines, "ShaderResource:s.vert,s.frag,-DA=1-DB"},
        {swapped, "ShaderResource:s.vert,s.frag,-DB-DA=1"},
        // A subroutine's nameless define still counts in the key.
        {subroutines, "ShaderResource:s.vert,s.frag,-DA|merge/m-DN=2-D|albedo/map"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShaderText::makeKey(sVertexAndFragment, c.desc), c.key);

    // Only non-null stage names enter the key, each followed by a comma, so the trailing comma
    // stays even with no defines.
    const char* const geometry[ShaderText::sStageCount] = {"v", nullptr, nullptr, "g", "f", nullptr};
    EXPECT_EQ(ShaderText::makeKey(geometry, ShaderResourceDesc()), "ShaderResource:v,g,f,");
}

TEST(ShaderText, PreludeDefinesEveryNamedDefine)
{
    const std::vector<Define> defines = {Define("A", "1"), Define("", "x"), Define("B", ""),
                                         Define("BLOOM_SAMPLES 64", nullptr)};
    // Each named define becomes '#define name value' on its own line; an empty or null value gives
    // just '#define name', and an empty name is skipped.
    EXPECT_EQ(ShaderText::makePrelude(defines), "#define A 1\n#define B\n#define BLOOM_SAMPLES 64\n");
    EXPECT_EQ(ShaderText::makePrelude({}), "");
}

TEST(ShaderText, WithoutDefinesOrSubroutinesTheStageTextIsUnchanged)
{
    // With an empty prelude and no subroutines the source is never consulted and the stage text
    // comes back as it was.
    EXPECT_EQ(ShaderText::assembleStage("", "void main() {}\n", {}, filesOf({})), "void main() {}\n");
}

TEST(ShaderText, TheLastSubroutineComesFirstAndThePreludeBeforeAll)
{
    // Traced: the prelude first, then 'b' (last in the list) with B_N 3 around its text, then 'a'
    // with A_ON, then the stage; the nameless subroutine and b's nameless define add nothing.
    const std::vector<Subroutine> subroutines = {subroutine("a", {Define("A_ON", nullptr)}), Subroutine(""),
                                                 subroutine("b", {Define("B_N", "3"), Define("", "x")})};
    const std::string text =
        ShaderText::assembleStage("#define P\n", "STAGE\n", subroutines, filesOf({{"a", "A TEXT"}, {"b", "B TEXT"}}));
    EXPECT_EQ(text, "#define P\n"
                    "#define B_N 3\nB TEXT\n#undef B_N\n"
                    "#define A_ON\nA TEXT\n#undef A_ON\n"
                    "STAGE\n");
}

TEST(ShaderText, AMissingSnippetLeavesItsDefinesAndUndefines)
{
    // As in a vertex stage whose subroutine has a fragment snippet only.
    const std::vector<Subroutine> subroutines = {subroutine("albedo/map", {Define("MAP", "1")})};
    // The source has no 'albedo/map', so only MAP's define and undef are written, with no snippet
    // line between them.
    EXPECT_EQ(ShaderText::assembleStage("", "STAGE", subroutines, filesOf({})), "#define MAP 1\n#undef MAP\nSTAGE");
}

TEST(ShaderText, SnippetsAreAskedForByName)
{
    std::vector<std::string> asked;
    // Records each requested name and reports every lookup as missing.
    const ShaderText::Source record = [&asked](const std::string& name, std::string&) {
        asked.push_back(name);
        return false;
    };
    ShaderText::assembleStage("", "", {Subroutine("x/one"), Subroutine(""), Subroutine("two")}, record);
    // Names are asked for last-first, and the empty-named subroutine is never looked up.
    EXPECT_EQ(asked, (std::vector<std::string>{"two", "x/one"}));
}

TEST(ShaderText, IncludesInQuotesAndAngleBracketsAreReplaced)
{
    struct Case
    {
        const char* text;
        const char* expanded;
    };
    // Both quote styles are accepted, as are tabs and spaces around the name, a CRLF ending, an
    // include at the very end and one after other text on its line; spaces inside a name are
    // dropped, so 'co mmon.h' finds common.h.
    const Case cases[] = {
        {"#include \"common.h\"\nmain", "COMMON\nmain"},
        {"#include <common.h>\nmain", "COMMON\nmain"},
        {"a\n#include\t< common.h >\r\nb", "a\nCOMMON\r\nb"},
        {"#include \"common.h\"", "COMMON"},
        {"#include \"co mmon.h\"\n#include <other.h>\n", "COMMON\nOTHER\n"},
        {"x #include \"other.h\"\nz", "x OTHER\nz"},
        {"no includes", "no includes"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        // Every include in these cases has text, so expansion must succeed.
        EXPECT_TRUE(ShaderText::expandIncludes(text, filesOf({{"common.h", "COMMON"}, {"other.h", "OTHER"}})));
        EXPECT_EQ(text, c.expanded) << c.text;
    }
}

// A text without one of its includes is not a text to build from: the first
// name without text ends the expansion, logged, and no later one is asked for.
TEST(ShaderText, AnIncludeWithoutTextFailsTheTextAtItsName)
{
    struct Case
    {
        const char* text;
        const char* missing;
        std::vector<std::string> asked;
    };
    // The second case shows the include before the failing one resolved and 'other.h' never asked
    // for; a bare '#include' asks for the empty name; lookups are case-sensitive.
    const Case cases[] = {
        {"#include \"missing.h\"\n#include <common.h>\nmain", "missing.h", {"missing.h"}},
        {"#include <common.h>\r\nx #include < ../common/gone.h >\n#include \"other.h\"", "../common/gone.h",
         {"common.h", "../common/gone.h"}},
        {"main\n#include", "", {""}},
        {"#include \"COMMON.H\"", "COMMON.H", {"COMMON.H"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> asked;
        const ShaderText::Source files = filesOf({{"common.h", "COMMON"}, {"other.h", "OTHER"}});
        corvane_test::LogRecorder log;
        std::string text = c.text;
        // Records each name before passing the lookup on to the map-backed source.
        EXPECT_FALSE(ShaderText::expandIncludes(text, [&](const std::string& name, std::string& included) {
            asked.push_back(name);
            return files(name, included);
        })) << c.text;
        EXPECT_EQ(asked, c.asked) << c.text;
        // Exactly one log line, naming the first include that had no text.
        EXPECT_EQ(log.lines(), std::vector<std::string>{std::string("cannot open #include file '") + c.missing + "'"});
    }
}
