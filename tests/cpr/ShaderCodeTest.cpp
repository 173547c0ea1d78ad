/*
 * Tests ShaderCode and its description: validating descriptions, the prelude prepareSource puts
 * before a stage's text, the numbered listing logged for a failed compile, and compiling stages on
 * a GL device. prepareSource returns a block that must go back through freeSource. The prelude is
 * the prefix, platform defines, keywords and intrinsics, followed by a per-stage block and then
 * the caller's text. The tests count its lines to map driver error lines back onto the caller's
 * text. Tests that change the context's shader-support flags keep a ContextChange alive while they
 * do.
 */
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cpr/src/LibraryBlock.h"
#include "cpr/src/Render.h"
#include "cpr/src/ShaderCode.h"
#include "support/ChildProcess.h"
#include "support/ContextChange.h"
#include "support/ErrorRecorder.h"
#include "support/GLTest.h"
#include "support/TempFolder.h"

using cpr::ShaderCode;
using cpr::ShaderCodeDesc;
using corvane_test::ContextChange;
using corvane_test::ErrorRecorder;
using Strings = std::vector<std::string>;

namespace {

// Fixture for tests that compile stages on a live GL context; it adds nothing to GLTest.
class ShaderCodeGL : public corvane_test::GLTest
{
};

// The prepared text of a stage, as a string.
std::string prepared(const char* text, uint16_t type)
{
    char* block = ShaderCode::prepareSource(text, type);
    EXPECT_NE(block, nullptr);
    // A null block fails the expectation above and yields an empty string, and the block is freed
    // before returning, so each call leaves nothing allocated.
    const std::string result = block ? block : "";
    ShaderCode::freeSource(block);
    return result;
}

// Splits at each newline and drops the newlines. A final piece without a newline is kept, but a
// trailing newline adds no empty line: "a\n\nc" gives "a", "", "c", and "a\n" gives only "a".
Strings lines(const std::string& text)
{
    Strings result;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        result.push_back(text.substr(start, end - start));
    if (start < text.size())
        result.push_back(text.substr(start));
    return result;
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(const std::string& text, const std::string& suffix)
{
    // The size check must come first: with a suffix longer than the text, the start position would
    // wrap around and compare would throw.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Minimal vertex stage in the prelude's macro form, carrying its one input slot straight to the
// position.
const char kVertexText[] = "BEGIN_PARAMS\n"
                           "INPUT0(float4, vPosition)\n"
                           "END_PARAMS\n"
                           "{\n"
                           "    OUT_POSITION = vPosition;\n"
                           "}\n";

const char kPixelText[] = "BEGIN_PARAMS\n"
                          "OUTPUT_COLOR0(float4)\n"
                          "END_PARAMS\n"
                          "{\n"
                          "    OUT_COLOR0 = float4(1.0, 0.0, 0.0, 1.0);\n"
                          "}\n";

// Uses what every stage's block defines: inputs, outputs, positions.
const char kGeometryText[] = "BEGIN_INPUTS\n"
                             "INPUT0(float3, fNormal)\n"
                             "END_INPUTS\n"
                             "BEGIN_OUTPUTS\n"
                             "OUTPUT0(float3, gNormal)\n"
                             "END_OUTPUTS\n"
                             "GEOMETRY(TRIANGLES_IN, TRIANGLES_OUT, 3)\n"
                             "{\n"
                             "    for (int i = 0; i < 3; ++i) {\n"
                             "        OUT_POSITION = IN_POSITION(i);\n"
                             "        gNormal = IN(fNormal, i);\n"
                             "        OUT_PRIMITIVE_ID = PRIMITIVE_ID;\n"
                             "        EMIT_VERTEX;\n"
                             "    }\n"
                             "    END_PRIMITIVE;\n"
                             "}\n";

// A pixel stage that uses the sampling and intrinsic macros of the prelude.
const char kPreludePixelText[] = "USE_TEXTURE2D(tColor);\n"
                                 "USE_TEXTURECUBE(tSky);\n"
                                 "uniform float uValue;\n"
                                 "uniform float4x4 uMatrix;\n"
                                 "BEGIN_PARAMS\n"
                                 "INPUT0(float3, fNormal)\n"
                                 "OUTPUT_COLOR0(float4)\n"
                                 "OUTPUT_COLOR1(half4)\n"
                                 "END_PARAMS\n"
                                 "{\n"
                                 "    float2 uv = float2(0.5, 0.5);\n"
                                 "    float4 c = tex2D(tColor, uv) + tex2Dlod(tColor, float4(uv, 0.0, 1.0));\n"
                                 "    c += tex2Dbias(tColor, float4(uv, 0.0, 1.0)) + tex2Dproj(tColor, float3(uv, 1.0));\n"
                                 "    c += tex2Dgrad(tColor, uv, ddx(uv), ddy(uv)) + texCUBE(tSky, fNormal);\n"
                                 "    c += texCUBEgrad(tSky, fNormal, ddx(fNormal), ddy(fNormal));\n"
                                 "#ifdef TEXTURE_GATHER\n"
                                 "    c += textureGatherRed(tColor, uv);\n"
                                 "#endif\n"
                                 "    clip(uValue);\n"
                                 "    float s, k;\n"
                                 "    sincos(uValue, s, k);\n"
                                 "    float3 n = saturate(lerp(fNormal, float3(s, k, 0.0), 0.5)) * rcp(2.0);\n"
                                 "    n += float3(sinh(uValue), cosh(uValue), tanh(uValue)) + frac(n) + trunc(n);\n"
                                 "    n += float3(fmod(uValue, 2.0), atan2(uValue, 1.0), rsqrt(2.0)) + round(n);\n"
                                 "    c.x += degrees(uValue) + radians(uValue) + log10(uValue) + ldexp(1.0, 2.0);\n"
                                 "    c += mul(uMatrix, col0(uMatrix)) + float4(n, 1.0);\n"
                                 "    OUT_COLOR0 = c;\n"
                                 "    OUT_COLOR1 = half4(IN_POSITION.xy, 0.0, IN_FRONTFACING ? 1.0 : 0.0);\n"
                                 "}\n";

// One stage to be compiled by both glslangValidator and the device, pairing its type with its
// text.
struct Stage
{
    uint16_t type;
    const char* text;
    const char* suffix; // of the file name glslangValidator takes the stage from
};

// Vertex, pixel and geometry are the stages checked against both compilers. The pixel entry uses
// the prelude-heavy text, so every sampling and intrinsic macro gets compiled.
const Stage kStages[] = {
    {cpr::SHADER_VERTEX, kVertexText, "vert"},
    {cpr::SHADER_PIXEL, kPreludePixelText, "frag"},
    {cpr::SHADER_GEOMETRY, kGeometryText, "geom"},
};

} // namespace

TEST(ShaderCodeDesc, InvalidDescriptionsAreReported)
{
    const char text[] = "void main() {}";
    const struct {
        const char* source;
        const void* assembly;
        uint32_t assemblySize;
        uint16_t type;
        const char* message;
    } cases[] = {
        {nullptr, nullptr, 4, cpr::SHADER_VERTEX, "no source or assembly specified, at least one must be present"},
        {nullptr, text, 0, cpr::SHADER_VERTEX, "invalid value (assemblySize)"},
        {text, nullptr, 0, cpr::SHADER_TYPE_COUNT, "invalid type"},
    };
    // Each case breaks one rule. The first has neither source nor assembly, even though a size is
    // given. The second gives assembly with size zero. The third uses the type count itself as its
    // type.
    for (const auto& test : cases) {
        ShaderCodeDesc desc;
        desc.source = test.source;
        desc.assembly = test.assembly;
        desc.assemblySize = test.assemblySize;
        desc.type = test.type;
        ErrorRecorder recorder;
        // With reporting off, validation must fail silently; with reporting on, it must add
        // exactly the case's message.
        EXPECT_FALSE(desc.valid(false));
        EXPECT_TRUE(recorder.reports().empty());
        EXPECT_FALSE(desc.valid(true));
        EXPECT_EQ(recorder.messages(), Strings{test.message});
    }
    // A description with only a source set passes, so the default type is accepted; the prelude
    // stays on unless turned off.
    ShaderCodeDesc desc;
    desc.source = text;
    EXPECT_TRUE(desc.valid(true));
    EXPECT_TRUE(desc.usePrelude);
}

TEST(ShaderCodePrelude, APreparedTextStartsWithTheVersionAndDefines)
{
    // Kept alive for the whole test while the geometry and tessellation support flags below are
    // changed.
    ContextChange restore;
    cpr::Render::getContext()->geometryShaders = true;
    const std::string text = prepared("float x;\n", cpr::SHADER_VERTEX);
    // The first six lines are the version, two extensions and three defines. The last define is
    // there only because geometry support was just turned on.
    const Strings head = {"#version 150",
                          "#extension GL_ARB_explicit_attrib_location : enable",
                          "#extension GL_ARB_texture_gather : enable",
                          "#define CPR_LINUX",
                          "#define CPR_OPENGL",
                          "#define CPR_GEOMETRY_SHADER_SUPPORT"};
    const Strings all = lines(text);
    ASSERT_GT(all.size(), head.size());
    EXPECT_EQ(Strings(all.begin(), all.begin() + head.size()), head);
    // The vertex block goes directly before the caller's text, which ends the prepared text
    // unchanged.
    EXPECT_TRUE(endsWith(text, std::string(ShaderCode::sVertex) + "float x;\n"));
    EXPECT_EQ(text.find("CPR_TESSELLATION_SHADER_SUPPORT"), std::string::npos);

    // With geometry support off, its define drops out. The keyword block then starts one line
    // earlier, at index 5, and the whole text is one line shorter.
    cpr::Render::getContext()->geometryShaders = false;
    const Strings without = lines(prepared("float x;\n", cpr::SHADER_VERTEX));
    EXPECT_EQ(without.at(5), lines(ShaderCode::sKeyWords).front());
    EXPECT_EQ(without.size(), all.size() - 1);

    cpr::Render::getContext()->tessellationShaders = true;
    // Tessellation support adds its define on a line of its own.
    EXPECT_NE(prepared("", cpr::SHADER_VERTEX).find("\n#define CPR_TESSELLATION_SHADER_SUPPORT\n"), std::string::npos);
}

TEST(ShaderCodePrelude, EachStageGetsItsOwnBlock)
{
    // A compute stage gets no stage block, so its prepared text is the common prelude alone. That
    // prelude starts with the prefix and platform defines and ends with the intrinsics.
    const std::string common = prepared("", cpr::SHADER_COMPUTE);
    EXPECT_TRUE(endsWith(common, ShaderCode::sIntrinsics));
    EXPECT_TRUE(startsWith(common, std::string(ShaderCode::sPrefix) + ShaderCode::sPlatform));
    const struct {
        uint16_t type;
        std::string block;
    } cases[] = {
        {cpr::SHADER_VERTEX, ShaderCode::sVertex},    {cpr::SHADER_PIXEL, ShaderCode::sPixel},
        {cpr::SHADER_GEOMETRY, ShaderCode::sGeometry}, {cpr::SHADER_TESS_CONTROL, "\n"},
        {cpr::SHADER_TESS_EVAL, "\n"},                 {cpr::SHADER_COMPUTE, ""},
    };
    // Every prepared text equals the common prelude, then the stage's block, then the caller's
    // text. Both tessellation stages get a single newline as their block.
    for (const auto& test : cases)
        EXPECT_EQ(prepared("text", test.type), common + test.block + "text") << test.type;
}

TEST(ShaderCodePrelude, APreparedTextIsOneBlockOfItsLengthAndNUL)
{
    // The block's count equals the string length plus one, so it holds the prepared text and its
    // NUL and nothing more.
    char* text = ShaderCode::prepareSource("abc", cpr::SHADER_PIXEL);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(cpr::LibraryBlock::getCount(text), strlen(text) + 1);
    ShaderCode::freeSource(text);
    // Freeing null must be accepted.
    ShaderCode::freeSource(nullptr);
}

TEST(ShaderCodePrelude, TheNumberedParameterMacrosCoverEverySlot)
{
    const std::string vertex = ShaderCode::sVertex, pixel = ShaderCode::sPixel, geometry = ShaderCode::sGeometry;
    // For slots 0 to 15, four things must hold. A vertex input declares a numbered attribute and
    // copies it into the named variable. Vertex and geometry outputs are plain out variables. A
    // geometry input is an unsized array with one entry per vertex. A pixel input is a plain in
    // variable.
    for (int slot = 0; slot < 16; ++slot) {
        const std::string n = std::to_string(slot);
        EXPECT_NE(vertex.find("#define INPUT" + n + "(type,name) in type cpr_vattrib" + n + "; type name = cpr_vattrib" +
                              n + ";\n"),
                  std::string::npos);
        for (const std::string& block : {vertex, geometry})
            EXPECT_NE(block.find("#define OUTPUT" + n + "(type,name) out type name;\n"), std::string::npos);
        EXPECT_NE(geometry.find("#define INPUT" + n + "(type,name) in type name[];\n"), std::string::npos);
        EXPECT_NE(pixel.find("#define INPUT" + n + "(type,name) in type name;\n"), std::string::npos);
    }
    // The pixel block has eight colour outputs. Each sits at the location of its number and is
    // reached through the OUT_COLOR macro with that same number.
    for (int slot = 0; slot < 8; ++slot) {
        const std::string n = std::to_string(slot);
        EXPECT_NE(pixel.find("#define OUTPUT_COLOR" + n + "(type) layout (location = " + n +
                             ") out type cpr_frag_out" + n + ";\n"),
                  std::string::npos);
        EXPECT_NE(pixel.find("#define OUT_COLOR" + n + " cpr_frag_out" + n + "\n"), std::string::npos);
    }
}

// A second compiler keeps the prelude valid GLSL 1.50 beyond the driver's
// reading of it.
TEST(ShaderCodePrelude, GlslangCompilesEveryStage)
{
    ContextChange restore;
    // Geometry support is on, so the prepared text carries the geometry define. Each stage is
    // written to a file whose suffix tells glslangValidator which stage it holds.
    cpr::Render::getContext()->geometryShaders = true;
    corvane_test::TempFolder folder;
    for (const Stage& stage : kStages) {
        const std::string path = folder.file(std::string("stage.") + stage.suffix);
        FILE* file = fopen(path.c_str(), "w");
        ASSERT_NE(file, nullptr);
        fputs(prepared(stage.text, stage.type).c_str(), file);
        fclose(file);
        // Everything the validator prints is gathered, so a non-zero exit shows its messages;
        // reading stops at the first empty line.
        corvane_test::ChildProcess glslang({CORVANE_GLSLANG_VALIDATOR, path});
        ASSERT_TRUE(glslang.started());
        std::string output;
        for (std::string line; !(line = glslang.readLine()).empty();)
            output += line + "\n";
        EXPECT_EQ(glslang.wait(), 0) << stage.suffix << ":\n" << output;
    }
}

TEST(ShaderCodeListing, LinesAreNumberedFromOne)
{
    // Each listing line is the line's number padded to three digits, a bar, then the line itself.
    // An empty text logs an empty listing, and a missing final newline is not added.
    const struct {
        const char* text;
        const char* listing;
    } cases[] = {
        {"a\nb\n", "001|a\n002|b\n"},
        {"a\n\nc", "001|a\n002|\n003|c"},
        {"", ""},
    };
    for (const auto& test : cases) {
        ErrorRecorder recorder;
        cpr::logSourceWithLineNumbers(test.text);
        // The whole listing goes out as one report from logSourceWithLineNumbers.
        ASSERT_EQ(recorder.reports().size(), 1u);
        EXPECT_EQ(recorder.reports()[0].message, test.listing);
        EXPECT_EQ(recorder.reports()[0].function, "logSourceWithLineNumbers");
    }
}

TEST(ShaderCodeListing, NumbersAbove999PrintInFull)
{
    std::string text;
    for (int line = 1; line <= 1002; ++line)
        text += "line" + std::to_string(line) + "\n";
    ErrorRecorder recorder;
    cpr::logSourceWithLineNumbers(text.c_str());
    ASSERT_EQ(recorder.reports().size(), 1u);
    const Strings listing = lines(recorder.reports()[0].message);
    ASSERT_EQ(listing.size(), 1002u);
    EXPECT_EQ(listing[98], "099|line99");
    EXPECT_EQ(listing[998], "999|line999");
    EXPECT_EQ(listing[999], "1000|line1000");
    EXPECT_EQ(listing[1001], "1002|line1002");
}

TEST_F(ShaderCodeGL, EveryStageOfTheDeviceCompiles)
{
    for (const Stage& stage : kStages) {
        ErrorRecorder recorder;
        ShaderCode code;
        // A stage not yet created reports the type count as its type.
        EXPECT_EQ(code.getType(), cpr::SHADER_TYPE_COUNT);
        EXPECT_TRUE(code.create(stage.text, stage.type)) << stage.suffix;
        EXPECT_EQ(recorder.messages(), Strings{}) << stage.suffix;
        EXPECT_TRUE(code.isCreated());
        EXPECT_EQ(code.getType(), stage.type);
        // The GL object must be of the matching GL stage; pixel stages become fragment shaders.
        GLint type = 0;
        glGetShaderiv(code.getDelegate().getName(), GL_SHADER_TYPE, &type);
        EXPECT_EQ(type, stage.type == cpr::SHADER_VERTEX ? GL_VERTEX_SHADER
                        : stage.type == cpr::SHADER_PIXEL ? GL_FRAGMENT_SHADER
                                                          : GL_GEOMETRY_SHADER);
    }
}

TEST_F(ShaderCodeGL, ACompileErrorListsTheTextWithTheLogsLineNumbers)
{
    const char text[] = "BEGIN_PARAMS\n"
                        "OUTPUT_COLOR0(float4)\n"
                        "float4 broken = undeclared;\n"
                        "END_PARAMS\n"
                        "{\n"
                        "    OUT_COLOR0 = broken;\n"
                        "}\n";
    const size_t preludeLines = lines(prepared("", cpr::SHADER_PIXEL)).size();
    const std::string errorLine = std::to_string(preludeLines + 3);
    ErrorRecorder recorder;
    ShaderCode code;
    EXPECT_FALSE(code.create(text, cpr::SHADER_PIXEL));
    EXPECT_FALSE(code.isCreated());
    // A failed compile leaves no GL shader name behind.
    EXPECT_EQ(code.getDelegate().getName(), 0u);
    // Two reports come out: first the driver's log, then the numbered listing of the whole
    // prepared text.
    ASSERT_EQ(recorder.reports().size(), 2u);
    // The driver's log names the line of the prepared text ("0:<line>(<column>)").
    EXPECT_EQ(recorder.reports()[0].function, "printCompileError");
    EXPECT_NE(recorder.reports()[0].message.find("0:" + errorLine + "("), std::string::npos)
        << recorder.reports()[0].message;
    EXPECT_EQ(recorder.reports()[1].function, "logSourceWithLineNumbers");
    const Strings listing = lines(recorder.reports()[1].message);
    // The listing covers the prelude plus the text's seven lines, numbered from 1. The bad line
    // therefore sits at index preludeLines + 2 and carries errorLine as its number.
    ASSERT_EQ(listing.size(), preludeLines + 7);
    EXPECT_EQ(listing.front(), "001|#version 150");
    EXPECT_EQ(listing[preludeLines + 2], errorLine + "|float4 broken = undeclared;");
}

TEST_F(ShaderCodeGL, StagesTheDeviceLacksAreRefused)
{
    const struct {
        uint16_t type;
        const char* message;
    } cases[] = {
        {cpr::SHADER_GEOMETRY, "geometry shader not supported"},
        {cpr::SHADER_TESS_CONTROL, "tesselation shaders not supported"},
        {cpr::SHADER_TESS_EVAL, "tesselation shaders not supported"},
        {cpr::SHADER_COMPUTE, "compute shader not supported"},
    };
    ContextChange restore;
    // Each stage must be refused with exactly one message, even though the text given is a
    // complete geometry stage.
    cpr::Render::getContext()->geometryShaders = false;
    for (const auto& test : cases) {
        ErrorRecorder recorder;
        ShaderCode code;
        EXPECT_FALSE(code.create(kGeometryText, test.type));
        EXPECT_EQ(recorder.messages(), Strings{test.message});
    }
}

TEST_F(ShaderCodeGL, AnInvalidDescriptionKeepsTheStageCompiledBefore)
{
    ShaderCode code;
    ASSERT_TRUE(code.create(kVertexText, cpr::SHADER_VERTEX));
    // The first compile's name is kept, to check that it survives the invalid description and is
    // gone after the failing compile.
    const GLuint name = code.getDelegate().getName();
    ErrorRecorder recorder;
    // The invalid description is refused with its own message followed by a general one, and the
    // stage compiled before stays as it was.
    EXPECT_FALSE(code.create(ShaderCodeDesc()));
    EXPECT_EQ(recorder.messages(),
              (Strings{"no source or assembly specified, at least one must be present", "invalid ShaderCodeDesc"}));
    EXPECT_TRUE(code.isCreated());
    EXPECT_EQ(code.getDelegate().getName(), name);
    // A failing compile replaces it with nothing.
    EXPECT_FALSE(code.create("not a shader", cpr::SHADER_VERTEX));
    EXPECT_FALSE(code.isCreated());
    // After the failing compile, the type is back to the type count and the earlier GL name no
    // longer names a shader.
    EXPECT_EQ(code.getType(), cpr::SHADER_TYPE_COUNT);
    EXPECT_FALSE(glIsShader(name));
}

TEST_F(ShaderCodeGL, PlainTextAndAssemblyCompileWithoutThePrelude)
{
    // Complete GLSL with its own version line, so it can only compile with the prelude off.
    const std::string glsl = "#version 150\nout vec4 color;\nvoid main() { color = vec4(1.0); }\n";
    ShaderCodeDesc plain;
    plain.source = glsl.c_str();
    plain.usePrelude = false;
    plain.type = cpr::SHADER_PIXEL;
    // Assembly need not end in a NUL: only its size counts.
    const std::string padded = glsl + "garbage that is not GLSL";
    ShaderCodeDesc assembly;
    assembly.assembly = padded.data();
    // Only the GLSL's own length is passed, so the appended garbage is never read.
    assembly.assemblySize = uint32_t(glsl.size());
    assembly.type = cpr::SHADER_PIXEL;
    ShaderCodeDesc withPrelude = plain;
    withPrelude.usePrelude = true;
    ErrorRecorder recorder;
    // Both the plain source and the assembly compile without a single report.
    for (const ShaderCodeDesc& desc : {plain, assembly}) {
        ShaderCode code;
        EXPECT_TRUE(code.create(desc));
    }
    EXPECT_TRUE(recorder.reports().empty());
    // The prelude's version line and this text's second one do not go together.
    ShaderCode code;
    EXPECT_FALSE(code.create(withPrelude));
}
