/*
 * Turns shader text into a compiled GL stage. Text written with names such as float4, lerp, tex2D
 * and INPUT0 gets a prelude of GLSL 1.50 macros and helper functions in front of it, then a block
 * for its stage, and the joined copy goes to the GL delegate. create checks the description and
 * device support, drops any earlier stage, asks DriverGate for leave, builds the text, compiles it
 * inside a DriverWork step and frees the copy. Assembly input is copied with a closing NUL
 * instead. The sampling block maps tex2D-style calls onto GLSL's overloaded texture functions and
 * defines gather flags by version. logSourceWithLineNumbers reports a text with its lines
 * numbered.
 */
#include "cpr/src/ShaderCode.h"

#include <cstdio>
#include <cstring>

#include "cpr/src/DriverGate.h"
#include "cpr/src/DriverWork.h"
#include "cpr/src/Capabilities.h"
#include "cpr/src/ErrorCallback.h"
#include "cpr/src/LibraryBlock.h"

namespace cpr {

// The prelude: one definition per line. The numbered parameter macros come
// from one line each, repeated for every slot.
#define CPR_EACH8(LINE) LINE(0) LINE(1) LINE(2) LINE(3) LINE(4) LINE(5) LINE(6) LINE(7)
// Each expansion is a string literal, so the results for slots 0 to 15 join into one string when
// compiled.
#define CPR_EACH16(LINE) CPR_EACH8(LINE) LINE(8) LINE(9) LINE(10) LINE(11) LINE(12) LINE(13) LINE(14) LINE(15)

// GLSL requires #version before anything else, which is why prepareSource puts this part first.
// The extensions use enable rather than require, so a driver lacking one gives a warning instead
// of failing.
const char ShaderCode::sPrefix[] = "#version 150\n"
                                   "#extension GL_ARB_explicit_attrib_location : enable\n"
                                   "#extension GL_ARB_texture_gather : enable\n";

// Lets shader text branch on platform and API with #ifdef.
const char ShaderCode::sPlatform[] = "#define CPR_LINUX\n"
                                     "#define CPR_OPENGL\n";

// Qualifiers and loop or branch hints that GLSL lacks are defined away to nothing, and INSTANCE_ID
// maps to the GL built-in. Outside GL ES the precision qualifiers vanish too, while under GL ES
// floats default to highp.
const char ShaderCode::sKeyWords[] = "#define volatile\n"
                                     "#define extern\n"
                                     "#define static\n"
                                     "#define INSTANCE_ID gl_InstanceID\n"
                                     "#define RENDERTARGET_Y_UP\n"
                                     "#define HINT_UNROLL\n"
                                     "#define HINT_UNROLL_COUNT(n)\n"
                                     "#define HINT_LOOP\n"
                                     "#define HINT_BRANCH\n"
                                     "#define HINT_FLATTEN\n"
                                     "#define START_VOLATILE\n"
                                     "#define END_VOLATILE\n"
                                     "#ifdef GL_ES\n"
                                     "precision highp float;\n"
                                     "#else\n"
                                     "#define lowp\n"
                                     "#define mediump\n"
                                     "#define highp\n"
                                     "#endif\n";

// Types are replaced token by token, so float4x4 becomes mat4 wherever it appears. half maps to
// float unless __GLSL_CG_DATA_TYPES is defined, and the double names map to single-precision
// types.
const char ShaderCode::sTypeNames[] = "#define float2 vec2\n"
                                      "#define float3 vec3\n"
                                      "#define float4 vec4\n"
                                      "#define bool2 bvec2\n"
                                      "#define bool3 bvec3\n"
                                      "#define bool4 bvec4\n"
                                      "#define int2 ivec2\n"
                                      "#define int3 ivec3\n"
                                      "#define int4 ivec4\n"
                                      "#define uint2 ivec2\n"
                                      "#define uint3 ivec3\n"
                                      "#define uint4 ivec4\n"
                                      "#ifndef __GLSL_CG_DATA_TYPES\n"
                                      "#define half float\n"
                                      "#define half2 vec2\n"
                                      "#define half3 vec3\n"
                                      "#define half4 vec4\n"
                                      "#endif\n"
                                      "#define double float\n"
                                      "#define double2 vec2\n"
                                      "#define double3 vec3\n"
                                      "#define double4 vec4\n"
                                      "#define float2x2 mat2\n"
                                      "#define float2x3 mat2x3\n"
                                      "#define float2x4 mat2x4\n"
                                      "#define float3x2 mat3x2\n"
                                      "#define float3x3 mat3\n"
                                      "#define float3x4 mat3x4\n"
                                      "#define float4x2 mat4x2\n"
                                      "#define float4x3 mat4x3\n"
                                      "#define float4x4 mat4\n";

// The old sampling names map onto the overloaded functions of GLSL 1.50.
// Gathering one component other than red needs GLSL 4.00.
const char ShaderCode::sTextureSample[] = "#define USE_TEXTURE1D(name) uniform sampler1D name\n"
                                          "#define USE_TEXTURE2D(name) uniform sampler2D name\n"
                                          "#define USE_TEXTURE3D(name) uniform sampler3D name\n"
                                          "#define USE_TEXTURECUBE(name) uniform samplerCube name\n"
                                          "#define USE_TEXTURE2DSHADOW(name) uniform sampler2DShadow name\n"
                                          "#define tex1D(s,t) texture1D(s,(t).x)\n"
                                          "#define tex1Dbias(s,t) texture1D(s,(t).x,(t).w)\n"
                                          "#define tex1Dlod(s,t) texture1DLod(s,(t).x,(t).w)\n"
                                          "#define tex1Dproj(s,t) texture1DProj(s,t)\n"
                                          "#define tex1Dgrad(s,t,dx,dy) texture1DGrad(s,t,dx,dy)\n"
                                          "#define tex2D(s,t) texture2D(s,(t).xy)\n"
                                          "#define tex2Dbias(s,t) texture2D(s,(t).xy,(t).w)\n"
                                          "#define tex2Dlod(s,t) texture2DLod(s,(t).xy,(t).w)\n"
                                          "#define tex2Dproj(s,t) texture2DProj(s,t)\n"
                                          "#define tex2Dgrad(s,t,dx,dy) textureGrad(s,t,dx,dy)\n"
                                          "#define tex3D(s,t) texture3D(s,(t).xyz)\n"
                                          "#define tex3Dbias(s,t) texture3D(s,(t).xyz,(t).w)\n"
                                          "#define tex3Dlod(s,t) texture3DLod(s,(t).xyz,(t).w)\n"
                                          "#define tex3Dproj(s,t) texture3DProj(s,t)\n"
                                          "#define tex3Dgrad(s,t,dx,dy) textureGrad(s,t,dx,dy)\n"
                                          "#define texCUBE(s,t) textureCube(s,(t).xyz)\n"
                                          "#define texCUBEbias(s,t) textureCube(s,(t).xyz,(t).w)\n"
                                          "#define texCUBElod(s,t) textureCubeLod(s,(t).xyz,(t).w)\n"
                                          "#define texCUBEproj(s,t) textureCube(s,(t).xyz/(t).w)\n"
                                          "#define texCUBEgrad(s,t,dx,dy) textureGrad(s,t,dx,dy)\n"
                                          "#define texture1D texture\n"
                                          "#define texture2D texture\n"
                                          "#define texture3D texture\n"
                                          "#define textureCube texture\n"
                                          "#define texture1DLod textureLod\n"
                                          "#define texture2DLod textureLod\n"
                                          "#define texture3DLod textureLod\n"
                                          "#define textureCubeLod textureLod\n"
                                          "#define texture1DProj textureProj\n"
                                          "#define texture2DProj textureProj\n"
                                          "#define texture3DProj textureProj\n"
                                          "#define textureCubeProj textureProj\n"
                                          "#define texture1DGrad textureGrad\n"
                                          "#define texture2DGrad textureGrad\n"
                                          "#define texture3DGrad textureGrad\n"
                                          "#define textureCubeGrad textureGrad\n"
                                          "#define textureGatherRed(s,t) textureGather(s,t)\n"
                                          "#if defined(GL_ARB_texture_gather) || __VERSION__ >= 400\n"
                                          "#define TEXTURE_GATHER\n"
                                          "#endif\n"
                                          "#if __VERSION__ >= 400\n"
                                          "#define TEXTURE_GATHER_RGBA\n"
                                          "#define textureGatherGreen(s,t) textureGather(s,t,1)\n"
                                          "#define textureGatherBlue(s,t) textureGather(s,t,2)\n"
                                          "#define textureGatherAlpha(s,t) textureGather(s,t,3)\n"
                                          "#endif\n";

// Functions become GLSL calls or expressions: mul is a plain product, saturate clamps to 0..1 and
// lerp is mix. Macro arguments are bracketed so an argument such as a+b stays whole. rcp and round
// are real overloads from float to vec4; round is floor(x+0.5), so round(-2.5) gives floor(-2.0) =
// -2.
const char ShaderCode::sIntrinsics[] = "#define mul(x,y) ((x)*(y))\n"
                                       "#define rsqrt(x) inversesqrt(x)\n"
                                       "float rcp(float x) { return 1.0/x; }\n"
                                       "vec2 rcp(vec2 x) { return vec2(1.0,1.0)/x; }\n"
                                       "vec3 rcp(vec3 x) { return vec3(1.0,1.0,1.0)/x; }\n"
                                       "vec4 rcp(vec4 x) { return vec4(1.0,1.0,1.0,1.0)/x; }\n"
                                       "#define atan2(y,x) atan(y,x)\n"
                                       "#define ddx(x) dFdx(x)\n"
                                       "#define ddy(x) dFdy(x)\n"
                                       "#define lerp(x,y,t) mix(x,y,t)\n"
                                       "#define saturate(x) clamp(x,0.0,1.0)\n"
                                       "#define ldexp(x,y) ((x) * exp2(y))\n"
                                       "#define isfinite(x) (true)\n"
                                       "#define isinf(x) (false)\n"
                                       "#define isnan(x) (false)\n"
                                       "#define log10(x) (log(x)/2.30258509)\n"
                                       "#define clip(x) { if( (x) < 0.0 ) { discard; } }\n"
                                       "#define fmod(x,y) mod(x,y)\n"
                                       "#define trunc(x) ((x)-fract(x))\n"
                                       "#define frac(x) fract(x)\n"
                                       "#define sincos(val,s,c) { s = sin(val); c = cos(val); }\n"
                                       "#define degrees(x) ((x)*57.2957795)\n"
                                       "#define radians(x) ((x)*0.01745329)\n"
                                       "#define sinh(x) ((exp(x)-exp(-(x)))*0.5)\n"
                                       "#define cosh(x) ((exp(x)+exp(-(x)))*0.5)\n"
                                       "#define tanh(x) ((exp(2.0*(x))-1.0)/(exp(2.0*(x))+1.0))\n"
                                       "float round(float x) { return floor( x + 0.5 ); }\n"
                                       "vec2 round(vec2 x) { return floor( x + vec2(0.5,0.5) ); }\n"
                                       "vec3 round(vec3 x) { return floor( x + vec3(0.5,0.5,0.5) ); }\n"
                                       "vec4 round(vec4 x) { return floor( x + vec4(0.5,0.5,0.5,0.5) ); }\n"
                                       "#define col0(mat) (mat)[0]\n"
                                       "#define col1(mat) (mat)[1]\n"
                                       "#define col2(mat) (mat)[2]\n"
                                       "#define col3(mat) (mat)[3]\n";

// Vertex input slot n declares a GL attribute with the fixed name cpr_vattribn, then a global of
// the user's name initialised from it: INPUT3(vec4,pos) gives in vec4 cpr_vattrib3; vec4 pos =
// cpr_vattrib3;.
#define CPR_VERTEX_INPUT(n) "#define INPUT" #n "(type,name) in type cpr_vattrib" #n "; type name = cpr_vattrib" #n ";\n"
// Output slot n declares a plain out variable under the user's name, so the next stage's input of
// the same name links to it.
#define CPR_OUTPUT(n) "#define OUTPUT" #n "(type,name) out type name;\n"

// BEGIN_PARAMS expands to nothing and END_PARAMS to void main(), so the parameter block stays at
// global scope and the body after it becomes main. The vertex and instance IDs are copied into
// ints of the user's name.
const char ShaderCode::sVertex[] = "#define BEGIN_PARAMS\n" CPR_EACH16(CPR_VERTEX_INPUT)
    "#define INPUT_VERTEXID(name) int name = gl_VertexID;\n"
    "#define INPUT_INSTANCEID(name) int name = gl_InstanceID;\n" CPR_EACH16(CPR_OUTPUT)
    "#define OUT_POSITION gl_Position\n"
    "#define END_PARAMS void main()\n";

// Geometry inputs are arrays with one element per input vertex, read through IN(name,index).
#define CPR_GEOMETRY_INPUT(n) "#define INPUT" #n "(type,name) in type name[];\n"

// GEOMETRY(TRIANGLES_IN, TRIANGLES_OUT, 3) expands to layout(triangles) in; layout(triangle_strip,
// max_vertices = 3) out; void main( void ), so the following block becomes main. The begin and end
// markers expand to nothing.
const char ShaderCode::sGeometry[] = "#define BEGIN_INPUTS\n"
                                     "#define END_INPUTS\n"
                                     "#define BEGIN_OUTPUTS\n"
                                     "#define END_OUTPUTS\n" CPR_EACH16(CPR_GEOMETRY_INPUT)
    "#define IN(name,index) name[index]\n"
    "#define IN_POSITION(index) gl_in[index].gl_Position\n"
    "#define PRIMITIVE_ID gl_PrimitiveIDIn\n" CPR_EACH16(CPR_OUTPUT)
    "#define OUT(name) name\n"
    "#define OUT_POSITION gl_Position\n"
    "#define OUT_PRIMITIVE_ID gl_PrimitiveID\n"
    "#define POINTS_IN points\n"
    "#define LINES_IN lines\n"
    "#define LINES_ADJ_IN lines_adjacency\n"
    "#define TRIANGLES_IN triangles\n"
    "#define TRIANGLES_ADJ_IN triangles_adjacency\n"
    "#define POINTS_OUT points\n"
    "#define LINES_OUT line_strip\n"
    "#define TRIANGLES_OUT triangle_strip\n"
    "#define GEOMETRY(inDecl,outDecl,maxVerts) layout(inDecl) in; layout(outDecl, max_vertices = maxVerts) out; "
    "void main( void )\n"
    "#define EMIT_VERTEX EmitVertex()\n"
    "#define END_PRIMITIVE EndPrimitive()\n";

// Pixel inputs are plain in variables named like the outputs they match.
#define CPR_PIXEL_INPUT(n) "#define INPUT" #n "(type,name) in type name;\n"
// Colour output n is bound to output location n under the fixed name cpr_frag_outn:
// OUTPUT_COLOR1(vec4) gives layout (location = 1) out vec4 cpr_frag_out1;.
#define CPR_COLOR_OUTPUT(n) "#define OUTPUT_COLOR" #n "(type) layout (location = " #n ") out type cpr_frag_out" #n ";\n"
// OUT_COLORn lets the body write that fixed name without spelling it.
#define CPR_COLOR_OUT(n) "#define OUT_COLOR" #n " cpr_frag_out" #n "\n"

// There are eight colour slots against sixteen inputs. OUTPUT_DEPTH declares nothing because
// gl_FragDepth is built in, and OUT_DEPTH writes it.
const char ShaderCode::sPixel[] = "#define BEGIN_PARAMS\n" CPR_EACH16(CPR_PIXEL_INPUT)
    "#define IN_FRONTFACING gl_FrontFacing\n"
    "#define IN_POSITION gl_FragCoord\n" CPR_EACH8(CPR_COLOR_OUTPUT)
    "#define OUTPUT_DEPTH(type)\n" CPR_EACH8(CPR_COLOR_OUT)
    "#define OUT_DEPTH gl_FragDepth\n"
    "#define END_PARAMS void main()\n";

#undef CPR_COLOR_OUT
#undef CPR_COLOR_OUTPUT
#undef CPR_PIXEL_INPUT
#undef CPR_GEOMETRY_INPUT
#undef CPR_OUTPUT
#undef CPR_VERTEX_INPUT
#undef CPR_EACH16
#undef CPR_EACH8

namespace {

// A text copied into a library block of its length plus the NUL.
char* copyText(const char* const* parts, size_t partCount)
{
    // Two passes: the lengths are summed first so that one block fits every part, then the parts
    // are copied end to end.
    size_t length = 0;
    for (size_t part = 0; part < partCount; ++part)
        length += strlen(parts[part]);
    // The size is given as a count of one-byte elements, and the extra element holds the NUL.
    char* text = static_cast<char*>(LibraryBlock::allocate(uint32_t(length + 1), 1));
    // Null goes back to the caller, which create reports as out of memory.
    if (!text)
        return nullptr;
    char* end = text;
    for (size_t part = 0; part < partCount; ++part) {
        const size_t partLength = strlen(parts[part]);
        memcpy(end, parts[part], partLength);
        end += partLength;
    }
    *end = '\0';
    return text;
}

const char* stageBlock(uint16_t type)
{
    // The stage block sits last in the prelude, just before the text. Tessellation stages get a
    // lone newline and unknown types an empty string.
    switch (type) {
    case SHADER_VERTEX: return ShaderCode::sVertex;
    case SHADER_GEOMETRY: return ShaderCode::sGeometry;
    case SHADER_PIXEL: return ShaderCode::sPixel;
    case SHADER_TESS_CONTROL:
    case SHADER_TESS_EVAL: return "\n";
    default: return "";
    }
}

// Whether the device can compile the stage; reports when it cannot.
bool stageSupported(uint16_t type)
{
    // Each missing feature gets its own report; vertex, pixel and any other type pass.
    const Context& context = Capabilities::get();
    if (type == SHADER_GEOMETRY && !context.geometryShaders) {
        CPR_REPORT("create", "geometry shader not supported");
        return false;
    }
    if ((type == SHADER_TESS_CONTROL || type == SHADER_TESS_EVAL) && !context.tessellationShaders) {
        CPR_REPORT("create", "tesselation shaders not supported");
        return false;
    }
    if (type == SHADER_COMPUTE && !context.computeShaders) {
        CPR_REPORT("create", "compute shader not supported");
        return false;
    }
    return true;
}

// The text the GL compiler gets: source with or without the prelude, or
// the assembly, which need not end in a NUL, copied with one. owned is the
// block to free afterwards, if one was made.
const char* compiledText(const ShaderCodeDesc& desc, char*& owned)
{
    // Cleared first, so owned names a block only when this function made one.
    owned = nullptr;
    if (desc.source)
        return desc.usePrelude ? (owned = ShaderCode::prepareSource(desc.source, desc.type)) : desc.source;
    // At UINT32_MAX, assemblySize + 1 would wrap to zero in 32 bits, so such a size is refused.
    if (desc.assemblySize == UINT32_MAX)
        return nullptr; // no room for the NUL
    // A failed allocation leaves owned null, and the null result is reported by create.
    owned = static_cast<char*>(LibraryBlock::allocate(desc.assemblySize + 1, 1));
    if (owned) {
        memcpy(owned, desc.assembly, desc.assemblySize);
        owned[desc.assemblySize] = '\0';
    }
    return owned;
}

} // namespace

ShaderCode::~ShaderCode()
{
    mDelegate.onDestroy();
}

bool ShaderCode::create(const ShaderCodeDesc& desc)
{
    // Both checks come before anything is dropped, so an invalid description or an unsupported
    // stage leaves an earlier compiled stage in place and valid.
    if (!desc.valid(true)) {
        CPR_REPORT("create", "invalid ShaderCodeDesc");
        return false;
    }
    if (!stageSupported(desc.type))
        return false;
    // From here the old stage is gone. mType holds SHADER_TYPE_COUNT and mCreated is false until a
    // compile succeeds, so any failure below leaves an empty object.
    mCreated = false;
    mType = SHADER_TYPE_COUNT;
    mDelegate.onDestroy();
    // A refusal here comes after the old stage was dropped, so nothing compiled remains.
    if (!DriverGate::mayBuild("create"))
        return false;
    char* owned = nullptr;
    const char* text = compiledText(desc, owned);
    if (!text) {
        CPR_REPORT("create", "out of memory preparing the shader text");
        return false;
    }
    bool compiled = false;
    {
        // The DriverWork step covers only the compile. The text copy is freed after the step ends,
        // on success and failure alike.
        const DriverWork work;
        compiled = mDelegate.onCreate(text, desc.type);
    }
    freeSource(owned);
    if (!compiled)
        return false;
    mType = desc.type;
    mCreated = true;
    return true;
}

bool ShaderCode::create(const char* text, uint16_t type)
{
    // Every other field keeps its ShaderCodeDesc default.
    ShaderCodeDesc desc;
    desc.source = text;
    desc.type = type;
    return create(desc);
}

char* ShaderCode::prepareSource(const char* text, uint16_t type)
{
    const Context& context = Capabilities::get();
    // The version line comes first, then platform and capability flags, the shared macros and the
    // stage block, with the caller's text last so that it sees every definition. A null text
    // yields the prelude alone.
    const char* parts[] = {
        sPrefix,
        sPlatform,
        context.geometryShaders ? "#define CPR_GEOMETRY_SHADER_SUPPORT\n" : "",
        context.tessellationShaders ? "#define CPR_TESSELLATION_SHADER_SUPPORT\n" : "",
        sKeyWords,
        sTypeNames,
        sTextureSample,
        sIntrinsics,
        stageBlock(type),
        text ? text : "",
    };
    // The part count comes from the array itself, ten entries here.
    return copyText(parts, sizeof(parts) / sizeof(parts[0]));
}

void ShaderCode::freeSource(char* text)
{
    // Both prepareSource blocks and assembly copies were allocated with an element size of 1, and
    // they are released the same way.
    LibraryBlock::release(text, 1);
}

// Reports a shader text as one message, each line prefixed by its number and a bar.
void logSourceWithLineNumbers(const char* text)
{
    // Each line gains its number (at most 10 digits) and the bar.
    size_t lines = 1;
    // Lines are counted as newlines plus one, so a text ending in a newline counts one line more
    // than it prints; that only leaves spare room.
    for (const char* at = text; *at; ++at)
        lines += *at == '\n';
    // "a\nb" needs 3 + 2*11 + 1 = 26 bytes, of which "001|a\n002|b" uses 11 and the NUL one.
    const size_t capacity = strlen(text) + lines * 11 + 1;
    char* listing = static_cast<char*>(LibraryBlock::allocate(uint32_t(capacity), 1));
    if (!listing) {
        CPR_REPORT("logSourceWithLineNumbers", "out of memory listing the shader text");
        return;
    }
    char* end = listing;
    unsigned number = 1;
    // An empty text skips the loop and reports an empty listing.
    for (const char* line = text; *line; ++number) {
        const char* next = strchr(line, '\n');
        // Each line keeps its newline; the last line, which has none, runs to the end of the text.
        const size_t length = next ? size_t(next - line) + 1 : strlen(line);
        // Numbers pad to three digits and can grow longer. The limit of 12 fits ten digits, the
        // bar and the NUL, which the memcpy then overwrites.
        end += snprintf(end, 12, "%03u|", number);
        memcpy(end, line, length);
        end += length;
        line += length;
    }
    *end = '\0';
    CPR_REPORT("logSourceWithLineNumbers", listing);
    // The listing block is freed once the report has been made.
    LibraryBlock::release(listing, 1);
}

} // namespace cpr
