/*
 * Tests Shader on a GL context. It covers parameter lookup by name into a growing table, texture
 * units for samplers in lookup order, and indices kept across reloads under retention. It also
 * covers building programs from texts or compiled stages, refusal when the driver's reserve is
 * short, and reaching uniforms and textures through Render's setters. getParameter adds an entry
 * the first time a name is asked for, and the setters take that index. With
 * setRetainParameters(true), a later create re-attaches the same names, so earlier indices stay
 * valid. GLCallRecorder shows which GL calls a step makes, so many checks assert a step made none.
 */
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <functional>
#include <string>
#include <vector>

#include "cpr/src/AddressSpace.h"
#include "cpr/src/DriverGate.h"
#include "cpr/src/Render.h"
#include "cpr/src/Shader.h"
#include "cpr/src/ShaderCode.h"
#include "cpr/src/Texture.h"
#include "support/AddressSpaceLimit.h"
#include "support/DeviceObjects.h"
#include "support/DrawObjects.h"
#include "support/ErrorRecorder.h"
#include "support/GLCallRecorder.h"
#include "support/GLTest.h"
#include "support/InstalledAddressSpace.h"
#include "support/TempFolder.h"

using cpr::Render;
using cpr::Shader;
using cpr::ShaderCode;
using corvane_test::ErrorRecorder;
using corvane_test::GLCallRecorder;
using corvane_test::kPositionVertex;
using corvane_test::makeShader;
using Strings = std::vector<std::string>;

namespace {

// Fixture with helpers that read GL state directly, so checks do not rest only on what the shader
// says about itself.
class ShaderGL : public corvane_test::GLTest
{
protected:
    static GLint currentProgram()
    {
        GLint program = -1;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        return program;
    }

    static GLint samplerUnit(const Shader& shader, int16_t index)
    {
        GLint unit = -1;
        // Reads the sampler's unit from the program's uniform, at the location held in the
        // parameter table.
        glGetUniformiv(shader.getDelegate().getProgram(), shader.getParam(index)->gl.location, &unit);
        return unit;
    }
};

// A pixel stage that adds up the given declarations' uses, so the
// compiler keeps every uniform.
std::string pixelUsing(const std::string& declarations, const std::string& sum)
{
    // The stage has no inputs; its one colour output is the given sum expression.
    return declarations +
        "BEGIN_PARAMS\n"
        "OUTPUT_COLOR0(float4)\n"
        "END_PARAMS\n"
        "{\n"
        "    OUT_COLOR0 = " +
        sum + ";\n}\n";
}

// Eight uniforms of different kinds. ParametersAreLookedUpByNameOnce lists the class and byte size
// expected for each.
const std::string kUniforms = "uniform float4 uColor;\n"
                              "uniform float uScale;\n"
                              "uniform float4x4 uMatrix;\n"
                              "uniform float4 uArray[3];\n"
                              "uniform int uCount;\n"
                              "uniform bool uFlag;\n"
                              "uniform float2 uPair;\n"
                              "uniform float3 uTriple;\n";
const std::string kUniformSum = "uColor * uScale + mul(uMatrix, uArray[0] + uArray[1] + uArray[2]) + "
                                "float4(uPair, float(uCount), uFlag ? 1.0 : 0.0) + float4(uTriple, 0.0)";

// Textures of one red and one green texel.
void makeRedAndGreen(cpr::Texture& red, cpr::Texture& green)
{
    // Texel bytes are given as stored; the drawing tests compare read-back pixels with these same
    // byte values.
    const uint8_t redTexel[] = {0, 0, 255, 255}, greenTexel[] = {0, 255, 0, 255};
    ASSERT_TRUE(red.create(corvane_test::textureDesc(1, 1), redTexel));
    ASSERT_TRUE(green.create(corvane_test::textureDesc(1, 1), greenTexel));
}

// Samplers named t<name>, used in the given order.
std::string samplerPixel(const Strings& names)
{
    // Starting the sum with a zero vector lets every name append its term the same way. The order
    // of the names sets the order of both declaration and use.
    std::string declarations, sum = "float4(0.0)";
    for (const std::string& name : names) {
        declarations += "USE_TEXTURE2D(t" + name + ");\n";
        sum += " + tex2D(t" + name + ", float2(0.5, 0.5))";
    }
    return pixelUsing(declarations, sum);
}

} // namespace

TEST_F(ShaderGL, ParametersAreLookedUpByNameOnce)
{
    Shader shader;
    makeShader(shader, kPositionVertex, pixelUsing(kUniforms, kUniformSum).c_str());
    ErrorRecorder recorder;
    // Empty, null and unknown names all give -1 and add no entry.
    EXPECT_EQ(shader.getParameter(""), -1);
    EXPECT_EQ(shader.getParameter(nullptr), -1);
    EXPECT_EQ(shader.getParameter("uMissing"), -1);
    // The table is still empty, because entries are added only when a known name is asked for.
    EXPECT_EQ(shader.getParamCount(), 0);
    // Sizes are in bytes: float4 is 16, float4x4 64, the float4[3] array 48, float3 12, while bool
    // takes 1.
    const struct {
        const char* name;
        uint16_t paramClass;
        uint16_t size;
    } cases[] = {
        {"uColor", cpr::SHADER_PARAM_FLOAT, 16}, {"uScale", cpr::SHADER_PARAM_FLOAT, 4},
        {"uMatrix", cpr::SHADER_PARAM_FLOAT, 64}, {"uArray", cpr::SHADER_PARAM_FLOAT, 48},
        {"uCount", cpr::SHADER_PARAM_INT, 4},    {"uFlag", cpr::SHADER_PARAM_BOOL, 1},
        {"uPair", cpr::SHADER_PARAM_FLOAT, 8},   {"uTriple", cpr::SHADER_PARAM_FLOAT, 12},
    };
    // Indices are handed out from 0 in lookup order, and asking a second time returns the same
    // index rather than adding an entry.
    int16_t expected = 0;
    for (const auto& test : cases) {
        const int16_t index = shader.getParameter(test.name);
        EXPECT_EQ(index, expected++) << test.name;
        const cpr::ShaderParam* entry = shader.getParam(index);
        ASSERT_NE(entry, nullptr) << test.name;
        EXPECT_STREQ(entry->getName(), test.name);
        EXPECT_EQ(entry->info.paramClass, test.paramClass) << test.name;
        EXPECT_EQ(entry->info.size, test.size) << test.name;
        // Every found uniform has a real location in the linked program.
        EXPECT_GE(entry->gl.location, 0) << test.name;
        EXPECT_EQ(shader.getParameter(test.name), index) << test.name;
    }
    EXPECT_EQ(shader.getParamCount(), 8);
    // Eight entries fit in the starting capacity of 16.
    EXPECT_EQ(shader.getParamCapacity(), 16);
    const char* names[] = {"uScale", "uMissing", "uColor"};
    int16_t indices[3] = {};
    // Each name is looked up in turn, and -1 is written for the unknown one. uScale and uColor
    // return their existing indices 1 and 0.
    shader.getParameters(names, indices, 3);
    EXPECT_EQ(std::vector<int16_t>(indices, indices + 3), (std::vector<int16_t>{1, -1, 0}));
    // None of the lookups, the unknown ones included, reports an error.
    EXPECT_TRUE(recorder.reports().empty());
}

TEST_F(ShaderGL, SeventeenEntriesGiveCapacity32)
{
    // 17 uniforms, one more than the starting capacity.
    std::string declarations, sum = "float4(0.0)";
    for (int uniform = 0; uniform < 17; ++uniform) {
        declarations += "uniform float u" + std::to_string(uniform) + ";\n";
        sum += " + float4(u" + std::to_string(uniform) + ")";
    }
    Shader shader;
    makeShader(shader, kPositionVertex, pixelUsing(declarations, sum).c_str());
    for (int uniform = 0; uniform < 17; ++uniform) {
        EXPECT_EQ(shader.getParameter(("u" + std::to_string(uniform)).c_str()), uniform);
        // The capacity stays 16 through the first sixteen lookups and becomes 32 when the
        // seventeenth entry is added.
        EXPECT_EQ(shader.getParamCapacity(), uniform < 16 ? 16 : 32);
    }
    // The entries moved to the larger table keep their names and locations.
    EXPECT_STREQ(shader.getParam(3)->getName(), "u3");
    EXPECT_EQ(shader.getParam(3)->gl.location,
              glGetUniformLocation(shader.getDelegate().getProgram(), "u3"));
}

TEST_F(ShaderGL, SamplersTakeUnitsInLookupOrderAndKeepThemThroughAReload)
{
    const std::string pixel = samplerPixel({"A", "B", "C"});
    Shader shader;
    // Retention is set before the first create, so the reload below keeps the table.
    shader.setRetainParameters(true);
    makeShader(shader, kPositionVertex, pixel.c_str());
    const char* names[] = {"tC", "tA", "tB"};
    int16_t indices[3];
    // The order of the lookups, not the order of declaration, decides the units. Asked in the
    // order C, A, B, tC takes unit 0, tA unit 1 and tB unit 2.
    shader.getParameters(names, indices, 3);
    for (int lookup = 0; lookup < 3; ++lookup) {
        // A sampler entry has the sampler class and a size of 0.
        EXPECT_EQ(shader.getParam(indices[lookup])->info.paramClass, cpr::SHADER_PARAM_SAMPLER);
        EXPECT_EQ(shader.getParam(indices[lookup])->info.size, 0);
        EXPECT_EQ(shader.getParam(indices[lookup])->gl.unit, lookup) << names[lookup];
        EXPECT_EQ(samplerUnit(shader, indices[lookup]), lookup) << names[lookup];
    }
    const GLint program = currentProgram();
    ErrorRecorder recorder;
    // The reload declares the samplers in yet another order. Each name must still map to its
    // earlier index and unit, with no report.
    makeShader(shader, kPositionVertex, samplerPixel({"B", "C", "A"}).c_str());
    EXPECT_TRUE(recorder.reports().empty());
    for (int lookup = 0; lookup < 3; ++lookup) {
        EXPECT_EQ(shader.getParameter(names[lookup]), indices[lookup]);
        EXPECT_EQ(shader.getParam(indices[lookup])->gl.unit, lookup) << names[lookup];
        EXPECT_EQ(samplerUnit(shader, indices[lookup]), lookup) << names[lookup];
    }
    // Pointing the samplers at their units left the program in use alone.
    EXPECT_EQ(currentProgram(), program);
}

TEST_F(ShaderGL, ASeventeenthSamplerIsRefused)
{
    // Split over two stages, as GL 3.2 promises only 16 units per stage.
    std::string vertex, sum = "float4(0.0)";
    // Nine samplers in the vertex stage and eight in the pixel stage make seventeen, with neither
    // stage over 16.
    for (int sampler = 0; sampler < 9; ++sampler) {
        const std::string name = "tV" + std::to_string(sampler);
        vertex += "USE_TEXTURE2D(" + name + ");\n";
        sum += " + tex2Dlod(" + name + ", float4(0.5, 0.5, 0.0, 0.0))";
    }
    vertex += "BEGIN_PARAMS\n"
              "INPUT0(float2, vPosition)\n"
              "END_PARAMS\n"
              "{\n"
              "    OUT_POSITION = float4(vPosition, 0.0, 1.0) + " +
        sum + ";\n}\n";
    Strings pixelSamplers;
    for (int sampler = 0; sampler < 8; ++sampler)
        pixelSamplers.push_back("P" + std::to_string(sampler));
    Shader shader;
    makeShader(shader, vertex.c_str(), samplerPixel(pixelSamplers).c_str());
    ErrorRecorder recorder;
    // Lookups 0 to 8 take tV0 to tV8, and lookups 9 to 15 take tP0 to tP6; lookup 9, for example,
    // is "tP0". Each gets the unit equal to its lookup number.
    for (int sampler = 0; sampler < 16; ++sampler) {
        const std::string name = sampler < 9 ? "tV" + std::to_string(sampler) : "tP" + std::to_string(sampler - 9);
        const int16_t index = shader.getParameter(name.c_str());
        ASSERT_GE(index, 0) << name;
        EXPECT_EQ(shader.getParam(index)->gl.unit, sampler);
    }
    // tP7 would need a seventeenth unit, so it is refused with one report and adds no entry,
    // leaving the count at 16.
    EXPECT_EQ(shader.getParameter("tP7"), -1);
    EXPECT_EQ(recorder.messages(), Strings{"cannot attach sampler tP7, a shader can use at most 16 texture units"});
    EXPECT_EQ(shader.getParamCount(), 16);
}

TEST_F(ShaderGL, ASamplerRemovedByAReloadLosesItsUnit)
{
    cpr::Texture red, green;
    makeRedAndGreen(red, green);
    Shader shader;
    shader.setRetainParameters(true);
    // Retention keeps both indices through the reload below.
    makeShader(shader, kPositionVertex, samplerPixel({"First", "Second"}).c_str());
    const int16_t first = shader.getParameter("tFirst");
    const int16_t second = shader.getParameter("tSecond");
    ASSERT_EQ(shader.getParam(first)->gl.unit, 0);
    ErrorRecorder recorder;
    // The reload drops the first sampler; the second takes unit 0 now.
    makeShader(shader, kPositionVertex, samplerPixel({"Second"}).c_str());
    EXPECT_EQ(recorder.messages(), Strings{"cannot re-attach parameter tFirst; may have been removed from shader"});
    // The dropped sampler keeps its index, but its unit becomes -1.
    EXPECT_EQ(shader.getParam(first)->gl.unit, -1);
    EXPECT_EQ(shader.getParam(second)->gl.unit, 0);
    corvane_test::ColorTarget target(4, 4);
    corvane_test::CoverTriangle triangle(shader);
    Render::setShader(&shader);
    // Green goes to unit 0, which the second sampler now uses.
    Render::setParamTex(second, &green);
    // Setting the removed sampler binds nothing, over the second's unit least of all.
    EXPECT_TRUE(GLCallRecorder::during([&] { Render::setParamTex(first, &red); }).empty());
    EXPECT_EQ(Render::getBoundTexture(0), &green);
    triangle.draw();
    // The centre pixel shows the green texel, so the removed sampler's red texture never reached a
    // unit the drawing used.
    EXPECT_EQ(corvane_test::readPixel(2, 2), (std::vector<uint8_t>{0, 255, 0, 255}));
}

TEST_F(ShaderGL, AUniformRemovedByAReloadKeepsItsIndex)
{
    Shader shader;
    shader.setRetainParameters(true);
    makeShader(shader, kPositionVertex, pixelUsing("uniform float uGone;\nuniform float uKept;\n",
                                                   "float4(uGone + uKept)").c_str());
    const int16_t gone = shader.getParameter("uGone");
    const int16_t kept = shader.getParameter("uKept");
    ErrorRecorder recorder;
    makeShader(shader, kPositionVertex, pixelUsing("uniform float uKept;\n", "float4(uKept)").c_str());
    EXPECT_EQ(recorder.messages(), Strings{"cannot re-attach parameter uGone; may have been removed from shader"});
    // The removed uniform keeps its index with location -1, while the kept one keeps its earlier
    // index too.
    EXPECT_EQ(shader.getParameter("uGone"), gone);
    EXPECT_EQ(shader.getParam(gone)->gl.location, -1);
    EXPECT_EQ(shader.getParameter("uKept"), kept);
    Render::setShader(&shader);
    // Setting the removed uniform is accepted and must not disturb the kept one, which reads back
    // as 7.
    Render::setParam1f(gone, 5.0f);
    Render::setParam1f(kept, 7.0f);
    GLfloat value = 0;
    glGetUniformfv(shader.getDelegate().getProgram(), shader.getParam(kept)->gl.location, &value);
    EXPECT_EQ(value, 7.0f);
    // Without retention a reload forgets the table.
    shader.setRetainParameters(false);
    // This reload runs with retention off.
    makeShader(shader, kPositionVertex, pixelUsing("uniform float uKept;\n", "float4(uKept)").c_str());
    EXPECT_EQ(shader.getParamCount(), 0);
    // The emptied table enters uKept again, at index 0.
    EXPECT_EQ(shader.getParameter("uKept"), 0);
}

TEST_F(ShaderGL, AStageThatFailsLeavesNoProgram)
{
    Shader shader;
    makeShader(shader, kPositionVertex, corvane_test::kUniformColorPixel);
    const GLuint previous = shader.getDelegate().getProgram();
    ErrorRecorder recorder;
    GLCallRecorder calls;
    // The pixel text fails to compile. Both stage objects are still created, and both are deleted
    // afterwards.
    EXPECT_FALSE(shader.create(kPositionVertex, "this is not a pixel stage"));
    EXPECT_EQ(calls.count("glCreateShader"), 2u);
    EXPECT_EQ(calls.count("glDeleteShader"), 2u);
    EXPECT_FALSE(shader.isCreated());
    EXPECT_EQ(shader.getDelegate().getProgram(), 0u);
    // The previous program was destroyed by this create even though the create failed.
    EXPECT_FALSE(glIsProgram(previous));
    ASSERT_EQ(recorder.reports().size(), 2u);
    EXPECT_EQ(recorder.reports()[0].function, "printCompileError");
    recorder.clear();
    // A failed shader is invalid, but only with reporting on does it say so.
    EXPECT_FALSE(shader.valid(false));
    EXPECT_TRUE(recorder.reports().empty());
    EXPECT_FALSE(shader.valid(true));
    EXPECT_EQ(recorder.messages(), Strings{"shader has not been created successfully"});
    // Without a program, no parameter can be looked up.
    EXPECT_EQ(shader.getParameter("uColor"), -1);
}

// Under an address-space limit the driver compiles and links out of the
// reserve the device keeps for it: with less than that left, neither a
// stage nor a program is handed to the driver, and the refusal says that
// memory ran out; with the reserve free, both are built.
TEST_F(ShaderGL, WithoutTheDriversReserveNoStageOrProgramIsBuilt)
{
    constexpr int64_t sMiB = int64_t(1) << 20;
    const corvane_test::TempFolder folder;
    const std::string statm = folder.file("statm");
    // An address-space limit of 1 << 30 bytes, that is 1 GiB.
    const corvane_test::AddressSpaceLimit limit(uint64_t(1) << 30);
    const corvane_test::InstalledAddressSpace installed(statm.c_str());
    // Compiled before any room is taken away, so step 1 can link from it in every row.
    ShaderCode compiled;
    ASSERT_TRUE(compiled.create(kPositionVertex, cpr::SHADER_VERTEX));
    // Room is counted in bytes above the reserve. Being 1 byte or 64 MiB short refuses every step,
    // while exactly the reserve, or 1 MiB more, builds.
    const struct {
        int64_t room; // left over the reserve
        bool built;
    } rows[] = {{-1, false}, {-64 * sMiB, false}, {0, true}, {sMiB, true}};
    // Step 0 compiles one stage, step 1 links a program from the stage compiled above, and step 2
    // compiles two texts and links them.
    const std::function<bool()> steps[] = {
        [] { return ShaderCode().create(kPositionVertex, cpr::SHADER_VERTEX); },
        [&] { return Shader().create(&compiled, 1); },
        [] { return Shader().create(kPositionVertex, corvane_test::kUniformColorPixel); },
    };
    for (const auto& row : rows) {
        for (size_t step = 0; step < std::size(steps); ++step) {
            SCOPED_TRACE(testing::Message() << "room " << row.room << ", step " << step);
            // The room is set again before every step, so each step starts from the row's amount.
            corvane_test::InstalledAddressSpace::leaveRoom(statm, limit.limit(), row.room);
            ErrorRecorder recorder;
            GLCallRecorder calls;
            EXPECT_EQ(steps[step](), row.built);
            // A refused step never reaches the driver: no shader is created and no program is
            // linked.
            EXPECT_EQ(calls.count("glCreateShader") + calls.count("glLinkProgram") > 0, row.built);
            // A refused step reports only the no-room message, and a built one reports nothing.
            EXPECT_EQ(recorder.messages(), row.built ? Strings{} : Strings{cpr::DriverGate::sNoDriverRoom});
        }
    }
}

TEST_F(ShaderGL, ALinkErrorReportsTheLinkersLog)
{
    // The stages disagree on the type of the varying between them.
    const char vertex[] = "BEGIN_PARAMS\n"
                          "INPUT0(float2, vPosition)\n"
                          "OUTPUT0(float4, fMismatch)\n"
                          "END_PARAMS\n"
                          "{\n"
                          "    OUT_POSITION = float4(vPosition, 0.0, 1.0);\n"
                          "    fMismatch = OUT_POSITION;\n"
                          "}\n";
    const char pixel[] = "BEGIN_PARAMS\n"
                         "INPUT0(float3, fMismatch)\n"
                         "OUTPUT_COLOR0(float4)\n"
                         "END_PARAMS\n"
                         "{\n"
                         "    OUT_COLOR0 = float4(fMismatch, 1.0);\n"
                         "}\n";
    ErrorRecorder recorder;
    Shader shader;
    // Each stage compiles on its own; the failure comes only when the program is linked.
    EXPECT_FALSE(shader.create(vertex, pixel));
    ASSERT_EQ(recorder.reports().size(), 2u);
    // The first report is the linker's log, from finalize, and it names the mismatched varying.
    // The second is the abort message.
    EXPECT_EQ(recorder.reports()[0].function, "finalize");
    EXPECT_NE(recorder.reports()[0].message.find("fMismatch"), std::string::npos) << recorder.reports()[0].message;
    EXPECT_EQ(recorder.reports()[1].message, "cannot finalize shader, aborting creation");
    EXPECT_FALSE(shader.isCreated());
    EXPECT_EQ(shader.getDelegate().getProgram(), 0u);
}

TEST_F(ShaderGL, ProgramsAreLinkedFromCompiledStages)
{
    ShaderCode stages[2];
    ASSERT_TRUE(stages[0].create(kPositionVertex, cpr::SHADER_VERTEX));
    ASSERT_TRUE(stages[1].create(corvane_test::kUniformColorPixel, cpr::SHADER_PIXEL));
    ShaderCode notCreated;
    // The list ends at its null entry, so notCreated after it is never looked at. withNotCreated
    // has it in the middle, which makes the create fail.
    const ShaderCode* list[] = {&stages[0], &stages[1], nullptr, &notCreated};
    const ShaderCode* withNotCreated[] = {&stages[0], &notCreated, &stages[1]};
    const ShaderCode* none[] = {nullptr};
    // 65 stage objects, one over the limit of 64.
    std::vector<ShaderCode> many(65);
    const struct {
        const char* name;
        std::function<bool(Shader&)> create;
        Strings messages;
    } cases[] = {
        {"array", [&](Shader& shader) { return shader.create(stages, 2); }, {}},
        // The list ends at its null entry.
        {"list", [&](Shader& shader) { return shader.create(list, 4); }, {}},
        {"too many", [&](Shader& shader) { return shader.create(many.data(), 65); },
         {"too many ShaderCode objects, maximum is 64"}},
        {"none", [&](Shader& shader) { return shader.create(none, 1); },
         {"no code objects successfully attached, aborting creation"}},
        {"not created", [&](Shader& shader) { return shader.create(withNotCreated, 3); },
         {"cannot attach code object"}},
        {"tessellation", [&](Shader& shader) {
             // An empty but non-null tessellation control text still asks for that stage, and the
             // stage is refused.
             return shader.create(kPositionVertex, "", nullptr, nullptr, corvane_test::kUniformColorPixel);
         },
         {"tesselation shaders not supported"}},
    };
    for (const auto& test : cases) {
        ErrorRecorder recorder;
        Shader shader;
        // A case succeeds exactly when it expects no messages. Only a success leaves a created
        // shader with a program.
        EXPECT_EQ(test.create(shader), test.messages.empty()) << test.name;
        EXPECT_EQ(recorder.messages(), test.messages) << test.name;
        EXPECT_EQ(shader.isCreated(), test.messages.empty()) << test.name;
        EXPECT_EQ(shader.getDelegate().getProgram() != 0, test.messages.empty()) << test.name;
    }
}

TEST_F(ShaderGL, OnlyACreatedShaderBecomesCurrent)
{
    Shader shader, notCreated;
    makeShader(shader, kPositionVertex, corvane_test::kUniformColorPixel);
    const GLuint program = shader.getDelegate().getProgram();
    // The first setShader calls glUseProgram with the shader's program; setting the same shader
    // again makes no GL call.
    EXPECT_EQ(GLCallRecorder::during([&] { Render::setShader(&shader); }),
              Strings{GLCallRecorder::format("glUseProgram", program)});
    EXPECT_TRUE(GLCallRecorder::during([&] { Render::setShader(&shader); }).empty());
    // A shader that was never created is made current as program 0. Setting null after that makes
    // no call.
    EXPECT_EQ(GLCallRecorder::during([&] { Render::setShader(&notCreated); }),
              Strings{GLCallRecorder::format("glUseProgram", 0)});
    EXPECT_TRUE(GLCallRecorder::during([&] { Render::setShader(nullptr); }).empty());

    // Destroying the current shader makes none current.
    Render::setShader(&shader);
    shader.destroy();
    EXPECT_EQ(currentProgram(), 0);
    // With no current shader, setters and draws make no GL calls at all.
    EXPECT_TRUE(GLCallRecorder::during([&] {
                    Render::setParam1f(0, 1.0f);
                    Render::draw(3);
                }).empty());
}

TEST_F(ShaderGL, SettersReachTheUniformsOfTheCurrentShader)
{
    Shader shader;
    makeShader(shader, kPositionVertex, pixelUsing(kUniforms, kUniformSum).c_str());
    std::vector<float> values(16);
    // The values run 0.5, 1.5, and so on up to 15.5, so every float read back is distinct and
    // nonzero.
    for (size_t value = 0; value < values.size(); ++value)
        values[value] = float(value) + 0.5f;
    const float* data = values.data();
    const struct {
        const char* name;
        std::function<void(int16_t)> set;
        size_t floats;
    } cases[] = {
        {"uScale", [&](int16_t index) { Render::setParam1f(index, data[0]); }, 1},
        {"uPair", [&](int16_t index) { Render::setParam2f(index, data); }, 2},
        {"uTriple", [&](int16_t index) { Render::setParam3f(index, data); }, 3},
        {"uColor", [&](int16_t index) { Render::setParam4f(index, data); }, 4},
        {"uArray", [&](int16_t index) { Render::setParam4f(index, data, 3); }, 12},
        {"uMatrix", [&](int16_t index) { Render::setParam44f(index, data); }, 16},
    };
    Render::setShader(&shader);
    const GLuint program = shader.getDelegate().getProgram();
    for (const auto& test : cases) {
        const int16_t index = shader.getParameter(test.name);
        ASSERT_GE(index, 0) << test.name;
        // Each setter makes exactly one GL call, including the array setter for its three
        // elements.
        EXPECT_EQ(GLCallRecorder::during([&] { test.set(index); }).size(), 1u) << test.name;
        std::vector<float> read(16, -1.0f);
        // For the 12-float array, the loop below reads element n at location + n into floats 4n to
        // 4n + 3. Every other uniform is read back whole from its location.
        const GLint location = shader.getParam(index)->gl.location;
        // An array reads back one element at a time.
        for (size_t element = 0; element * 4 < test.floats && test.floats == 12; ++element)
            glGetUniformfv(program, location + GLint(element), &read[element * 4]);
        if (test.floats != 12)
            glGetUniformfv(program, location, read.data());
        EXPECT_EQ(std::vector<float>(read.begin(), read.begin() + test.floats),
                  std::vector<float>(values.begin(), values.begin() + test.floats))
            << test.name;
        // Negative indices and indices outside the table set nothing.
        for (int16_t unknown : {int16_t(-1), int16_t(-7), int16_t(200)})
            EXPECT_TRUE(GLCallRecorder::during([&] { test.set(unknown); }).empty()) << test.name;
    }
}

TEST_F(ShaderGL, IntrinsicsComputeThroughAFloatTarget)
{
    const std::string degrees = pixelUsing("uniform float4 uInput;\n",
                                           "float4(degrees(uInput.x), radians(uInput.y), log10(uInput.z), "
                                           "rcp(uInput.w))");
    const std::string rounding = pixelUsing("uniform float4 uInput;\n", "round(uInput)");
    // degrees of pi gives 180, radians of 180 gives pi, log10 of 100 gives 2 and rcp of 4 gives
    // 0.25. The rounding case expects halves to go upward: 2.5 to 3 and -2.5 to -2.
    const struct {
        const std::string& pixel;
        std::vector<float> input;
        std::vector<float> expected;
    } cases[] = {
        {degrees, {3.14159265f, 180.0f, 100.0f, 4.0f}, {180.0f, 3.14159265f, 2.0f, 0.25f}},
        {rounding, {2.5f, -2.5f, 0.49f, -0.6f}, {3.0f, -2.0f, 0.0f, -1.0f}},
    };
    // A float target keeps results outside 0 to 1, such as 180, unclamped.
    corvane_test::ColorTarget target(4, 4, cpr::PIXEL_FORMAT_RGBAF32);
    for (const auto& test : cases) {
        // Each case gets a new shader, drawn over the same float target.
        Shader shader;
        makeShader(shader, kPositionVertex, test.pixel.c_str());
        corvane_test::CoverTriangle triangle(shader);
        Render::setShader(&shader);
        // uInput is set after setShader, because the setters reach only the current shader.
        Render::setParam4f(shader.getParameter("uInput"), test.input.data());
        triangle.draw();
        const std::vector<float> pixel = corvane_test::readPixelFloat(2, 2);
        // The tolerance is 1e-4 times the expected value once that value exceeds 1, so 180 allows
        // 0.018. Anything of 1 or below, negatives included, allows 1e-4.
        for (size_t channel = 0; channel < 4; ++channel)
            EXPECT_NEAR(pixel[channel], test.expected[channel], 1e-4f * std::max(1.0f, test.expected[channel]))
                << test.input[channel];
    }
}

TEST_F(ShaderGL, AGeometryStagePassesTrianglesOn)
{
    // Red triangles become green ones on their way through.
    const char geometry[] = "BEGIN_INPUTS\n"
                            "INPUT0(float4, fColor)\n"
                            "END_INPUTS\n"
                            "BEGIN_OUTPUTS\n"
                            "OUTPUT0(float4, gColor)\n"
                            "END_OUTPUTS\n"
                            "GEOMETRY(TRIANGLES_IN, TRIANGLES_OUT, 3)\n"
                            "{\n"
                            "    for (int i = 0; i < 3; ++i) {\n"
                            "        OUT_POSITION = IN_POSITION(i);\n"
                            "        gColor = IN(fColor, i).brga;\n"
                            "        EMIT_VERTEX;\n"
                            "    }\n"
                            "    END_PRIMITIVE;\n"
                            "}\n";
    const char pixel[] = "BEGIN_PARAMS\n"
                         "INPUT0(float4, gColor)\n"
                         "OUTPUT_COLOR0(float4)\n"
                         "END_PARAMS\n"
                         "{\n"
                         "    OUT_COLOR0 = gColor;\n"
                         "}\n";
    // Every vertex leaves the vertex stage red, as (1, 0, 0, 1).
    const char vertex[] = "BEGIN_PARAMS\n"
                          "INPUT0(float2, vPosition)\n"
                          "OUTPUT0(float4, fColor)\n"
                          "END_PARAMS\n"
                          "{\n"
                          "    OUT_POSITION = float4(vPosition, 0.0, 1.0);\n"
                          "    fColor = float4(1.0, 0.0, 0.0, 1.0);\n"
                          "}\n";
    Shader shader;
    // Both tessellation texts are null, so only vertex, geometry and pixel are linked. The
    // geometry stage's .brga swizzle turns (1, 0, 0, 1) into (0, 1, 0, 1).
    ASSERT_TRUE(shader.create(vertex, nullptr, nullptr, geometry, pixel));
    corvane_test::ColorTarget target(4, 4);
    // Clearing to transparent black first means a green pixel can only come from the drawn
    // triangle.
    Render::setClearColor(0, 0, 0, 0);
    Render::clear(cpr::CLEAR_COLOR);
    corvane_test::CoverTriangle triangle(shader);
    Render::setShader(&shader);
    triangle.draw();
    EXPECT_EQ(corvane_test::readPixel(1, 1), (std::vector<uint8_t>{0, 255, 0, 255}));
}

TEST_F(ShaderGL, TexturesReachTheUnitsOfTheirSamplers)
{
    // The pixel mixes the two samplers' texels by uMix.
    const std::string declarations = "USE_TEXTURE2D(tFirst);\nUSE_TEXTURE2D(tSecond);\nuniform float uMix;\n";
    const std::string sum = "lerp(tex2D(tFirst, float2(0.5, 0.5)), tex2D(tSecond, float2(0.5, 0.5)), uMix)";
    cpr::Texture red, green;
    makeRedAndGreen(red, green);
    Shader shader;
    shader.setRetainParameters(true);
    makeShader(shader, kPositionVertex, pixelUsing(declarations, sum).c_str());
    corvane_test::ColorTarget target(4, 4);
    // Looked up second, tFirst samples unit 1.
    const int16_t mix = shader.getParameter("uMix");
    const int16_t second = shader.getParameter("tSecond");
    const int16_t first = shader.getParameter("tFirst");
    // A retained reload with the samplers declared the other way round
    // changes nothing a drawing sees.
    for (const std::string& text : {declarations, std::string("USE_TEXTURE2D(tSecond);\nUSE_TEXTURE2D(tFirst);\n"
                                                              "uniform float uMix;\n")}) {
        makeShader(shader, kPositionVertex, pixelUsing(text, sum).c_str());
        corvane_test::CoverTriangle triangle(shader);
        Render::setShader(&shader);
        // Setting by index puts red on tFirst's unit 1 and green on tSecond's unit 0, as the bound
        // textures confirm.
        Render::setParamTex(first, &red);
        Render::setParamTex(second, &green);
        EXPECT_EQ(Render::getBoundTexture(0), &green);
        EXPECT_EQ(Render::getBoundTexture(1), &red);
        for (const auto& test : {std::pair{0.0f, std::vector<uint8_t>{0, 0, 255, 255}},
                                 std::pair{1.0f, std::vector<uint8_t>{0, 255, 0, 255}}}) {
            // uMix 0 shows tFirst's red texel, and 1 shows tSecond's green one. This shows the
            // units still match their samplers after each reload.
            Render::setParam1f(mix, test.first);
            triangle.draw();
            EXPECT_EQ(corvane_test::readPixel(2, 2), test.second) << test.first;
        }
    }
    // A parameter that is no sampler, or no parameter at all, binds nothing.
    EXPECT_TRUE(GLCallRecorder::during([&] {
                    Render::setParamTex(mix, &green);
                    Render::setParamTex(-1, &green);
                }).empty());
    // Null forgets the unit's texture without telling GL.
    EXPECT_TRUE(GLCallRecorder::during([&] { Render::setParamTex(first, nullptr); }).empty());
    // Unit 1's tracked texture is cleared.
    EXPECT_EQ(Render::getBoundTexture(1), nullptr);
    // Without a current shader nothing is bound.
    Render::setShader(nullptr);
    EXPECT_TRUE(GLCallRecorder::during([&] { Render::setParamTex(first, &red); }).empty());
    // Unit 1 stays empty, because no shader is current to own the sampler.
    EXPECT_EQ(Render::getBoundTexture(1), nullptr);
}
