/*
 * Tests the material subroutine layer without a device: finding slots by name, the table of
 * registered classes, building subroutines by class or display name, their pass and topology
 * masks, looking up and copying fields, and clamping colours, strengths and factors to the
 * brightness bound. FieldHolder and initFor give the tests a subroutine with hand-added fields and
 * an Init naming a material and a slot. The GL fixture at the end checks the same bounds on real
 * shader input. It parses material text, binds each pass that has a shader, and reads back every
 * float uniform and the blend colour.
 */
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "corvane/material/fields/MatFieldBool.h"
#include "corvane/material/fields/MatFieldFloat.h"
#include "corvane/material/core/MaterialResource.h"
#include "corvane/material/core/MaterialSubroutine.h"
#include "corvane/material/core/SubroutineRegistry.h"
#include "corvane/material/frame/BrightnessBound.h"
#include "cpr/src/Render.h"
#include "material/MaterialGL.h"
#include "support/FieldBoundCases.h"
#include "support/UniformReadBack.h"

using vesk::MaterialResource;
using vesk::MaterialSubroutine;
using vesk::MaterialSubroutineSlot;
using vesk::SmartReference;
using Floats = std::vector<float>;

namespace {

// Role given to every float field these tests build by hand.
constexpr vesk::MatField::Role sValue = vesk::MatField::ROLE_VALUE;

// A subroutine with the fields a test gives it.
class FieldHolder : public MaterialSubroutine
{
public:
    // Built from a default Init, so it belongs to no registered class; DisplayNameOfTheClass
    // expects an empty display name from it.
    FieldHolder() : MaterialSubroutine(Init()) {}

    // Fields are built over these members and read and write them, so copyFields is checked by
    // reading the members back.
    float mGloss = 0.0f;
    float mColor = 0.0f;
    bool mColorSwitch = false;
};

// Sets only the material and the slot. AllocationNeedsAMaterialAndASlot shows that allocation
// fails when either is missing or out of range.
MaterialSubroutine::Init initFor(MaterialResource& material, MaterialSubroutineSlot slot)
{
    MaterialSubroutine::Init init;
    init.material = &material;
    init.slot = slot;
    return init;
}

} // namespace

// Names are matched case-sensitively, so "srmerge" misses while "SRMerge" gives 12. Several names
// can share a slot: "Albedo" and "Diffuse" both give 4.
TEST(MaterialSubroutine, FindSlotTriesNamesThenDisplayNamesThenOlderNames)
{
    const struct {
        const char* name;
        bool found;
        int slot;
    } cases[] = {
        {"SRSubdivision", true, 0},  {"SRMerge", true, 12},        {"SRExtra", true, 13},
        {"Secondary Reflection", true, 8}, {"Albedo", true, 4},    {"Diffuse", true, 4},
        {"Diffuse Light", true, 5},  {"Specular", true, 6},        {"Specular Light", true, 7},
        {"srmerge", false, 0},       {"Nothing", false, 0},        {"", false, 0},
    };
    for (const auto& c : cases) {
        MaterialSubroutineSlot slot = vesk::SLOT_NONE;
        EXPECT_EQ(MaterialSubroutine::findSlot(c.name, slot), c.found) << c.name;
        // The slot is checked only on a hit; what findSlot leaves in it on a miss is not part of
        // what this test pins.
        if (c.found) {
            EXPECT_EQ(slot, c.slot) << c.name;
        }
    }
    MaterialSubroutineSlot slot = vesk::SLOT_NONE;
    // A null name is a miss rather than a crash.
    EXPECT_FALSE(MaterialSubroutine::findSlot(nullptr, slot));
}

TEST(MaterialSubroutine, EveryClassHasItsDisplayNameBesideIt)
{
    using vesk::SubroutineRegistry;
    // The count is pinned at 35, so adding or removing a class fails here first.
    ASSERT_EQ(SubroutineRegistry::sClassCount, 35);
    int perSlot[vesk::SLOT_COUNT] = {};
    // Starting at 0 and requiring each row's slot to be no lower than the last keeps each slot's
    // rows together in ascending order. For example, slots 0, 0, 1 pass, but 1, 0 fails.
    int lastSlot = 0;
    for (int i = 0; i < SubroutineRegistry::sClassCount; ++i) {
        const vesk::SubroutineClass& row = SubroutineRegistry::sClasses[i];
        ASSERT_GE(row.slot, 0);
        ASSERT_LT(row.slot, vesk::SLOT_COUNT);
        // Each slot's rows stand together, the slots in order.
        EXPECT_GE(row.slot, lastSlot) << row.className;
        lastSlot = row.slot;
        ++perSlot[row.slot];
        ASSERT_NE(row.className, nullptr);
        EXPECT_NE(row.displayName, nullptr) << row.className;
        EXPECT_NE(row.make, nullptr) << row.className;
    }
    // No slot offers more than five classes, and none offers none.
    for (int count : perSlot) {
        EXPECT_GE(count, 1);
        EXPECT_LE(count, 5);
    }
    // The name is compared byte for byte. Its size of 10 also pins that the last byte is kept as
    // it stands.
    const char* const substance = SubroutineRegistry::findDisplayName("SRExtraSubstance");
    EXPECT_STREQ(substance, "Substance\x99");
    EXPECT_EQ(std::string(substance).size(), 10u);
    EXPECT_STREQ(SubroutineRegistry::findDisplayName("SRReflectionNewtonsRings"), "Newton's Rings");
    // The reverse lookup works only within one slot's row, here the second reflection slot.
    EXPECT_STREQ(SubroutineRegistry::findClassInRow(vesk::SLOT_REFLECTION2, "Newton's Rings"),
                 "SRReflectionNewtonsRings");
}

TEST(MaterialSubroutine, AllocationByClassOrDisplayName)
{
    MaterialResource material;
    const struct {
        MaterialSubroutineSlot slot;
        const char* name;
        bool byDisplayName;
        const char* className; // null: nothing is made
    } cases[] = {
        {vesk::SLOT_ALBEDO, "SRAlbedoMap", false, "SRAlbedoMap"},
        {vesk::SLOT_ALBEDO, "Albedo Map", false, "SRAlbedoMap"},
        {vesk::SLOT_ALBEDO, "albedo map", false, nullptr},
        // The class is not checked against the slot by name...
        {vesk::SLOT_ALBEDO, "SRMerge", false, "SRMerge"},
        // ...but display names resolve in the slot's own row only.
        {vesk::SLOT_ALBEDO, "Merge", true, nullptr},
        {vesk::SLOT_MERGE, "Merge", true, "SRMerge"},
        {vesk::SLOT_DIFFUSION, "Lambertian", true, "SRDiffusionLambertian"},
        {vesk::SLOT_DIFFUSION, "Unlit", false, "SRDiffusionUnlit"},
        {vesk::SLOT_DIFFUSION, "SRDiffusionUnlit", true, nullptr},
        {vesk::SLOT_REFLECTION, "Blinn-Phong", false, "SRReflectionBlinnPhong"},
        {vesk::SLOT_REFLECTION, "SRReflectionBlinnPhong", false, "SRReflectionBlinnPhong"},
        {vesk::SLOT_REFLECTION, "blinn-phong", false, nullptr},
        {vesk::SLOT_REFLECTION, "Newton's Rings", true, nullptr},
        {vesk::SLOT_REFLECTION2, "Newton's Rings", true, "SRReflectionNewtonsRings"},
        // The trade-mark sign is part of the display name.
        {vesk::SLOT_EXTRA, "Substance\x99", true, "SRExtraSubstance"},
        {vesk::SLOT_EXTRA, "Substance", true, nullptr},
        {vesk::SLOT_DIFFUSION, "Nothing", false, nullptr},
        {vesk::SLOT_DIFFUSION, nullptr, false, nullptr},
    };
    // allocByName accepts a class name or a display name, with no check that the class suits the
    // slot. allocByDisplayName accepts only display names from the slot's own row. So "Merge"
    // fails in SLOT_ALBEDO but works in SLOT_MERGE.
    for (const auto& c : cases) {
        const MaterialSubroutine::Init init = initFor(material, c.slot);
        const SmartReference<MaterialSubroutine> made = c.byDisplayName
                                                            ? MaterialSubroutine::allocByDisplayName(init, c.name)
                                                            : MaterialSubroutine::allocByName(init, c.name);
        // Keeps a null name out of the failure message stream.
        const std::string label = c.name ? c.name : "null";
        ASSERT_EQ(bool(made), c.className != nullptr) << label;
        if (!made)
            continue;
        EXPECT_STREQ(made->getClassName(), c.className) << label;
        EXPECT_EQ(made->getSlot(), c.slot);
        EXPECT_EQ(made->getMaterial(), &material);
        // A new subroutine is held only by the returned reference. Its material and slot are the
        // ones given in Init.
        EXPECT_EQ(made->getReferenceCount(), 1);
    }
}

TEST(MaterialSubroutine, AllocationNeedsAMaterialAndASlot)
{
    MaterialResource material;
    // A default Init with only the slot set has no material, so even a valid class name is
    // refused.
    MaterialSubroutine::Init noMaterial;
    noMaterial.slot = vesk::SLOT_MERGE;
    EXPECT_FALSE(MaterialSubroutine::allocByName(noMaterial, "SRMerge"));
    // Both allocators refuse a slot below 0 or past the registered slots, even for a class name
    // they otherwise accept.
    for (int slot : {-1, 14, 99}) {
        const MaterialSubroutine::Init init = initFor(material, MaterialSubroutineSlot(slot));
        EXPECT_FALSE(MaterialSubroutine::allocByName(init, "SRMerge")) << slot;
        EXPECT_FALSE(MaterialSubroutine::allocByDisplayName(init, "Merge")) << slot;
    }
}

TEST(MaterialSubroutine, PassMasksOfTheBuiltClasses)
{
    MaterialResource material;
    const struct {
        const char* className;
        int desired;
        int topology;
    } cases[] = {{"SRMerge", 0x31, 0},
                 {"SRDiffusionUnlit", 2, 0},
                 {"SRDiffusionLambertian", 6, 0},
                 {"SRDiffusionMicrofiber", 6, 0},
                 {"SRDiffusionSkin", 6, 0},
                 {"SRAlbedoMap", 0, 0},
                 {"SRAlbedoVertex", 0, 0},
                 {"SRSurfaceNormalMap", 0, 0},
                 {"SRSurfaceParallaxMap", 0, 0},
                 {"SRSurfaceDetailNormalMap", 0, 0},
                 {"SRMicrosurfaceGlossMap", 0, 0},
                 {"SRSubdivisionFlat", 0, 2},
                 {"SRSubdivisionPN", 0, 2},
                 {"SRDisplacementHeight", 0, 2},
                 {"SRDisplacementVector", 0, 2},
                 {"SRReflectivitySpecularMap", 0, 0},
                 {"SRReflectivityMetalnessMap", 0, 0},
                 {"SRReflectivityIOR", 0, 0},
                 {"SRReflectionMirror", 0x0e, 0},
                 {"SRReflectionBlinnPhong", 0x0e, 0},
                 {"SRReflectionAnisotropic", 0x0e, 0},
                 {"SRReflectionNewtonsRings", 0x06, 0},
                 {"SROcclusionMap", 0, 0},
                 {"SREmissiveMap", 2, 0},
                 {"SREmissiveHeat", 2, 0},
                 {"SRTransparencyAlphaTest", 0, 0},
                 {"SRTransparencyDither", 0, 0},
                 {"SRTransparencyAdd", 0, 0},
                 {"SRAlbedoDota", 0, 0},
                 {"SRDiffusionDota", 6, 0},
                 {"SRReflectivityDota", 0, 0}};
    // Every class is built in SLOT_EXTRA, since allocByName does not check the class against the
    // slot. This lets one slot serve all 31 listed classes. The masks are compared as whole
    // numbers.
    for (const auto& c : cases) {
        const SmartReference<MaterialSubroutine> made =
            MaterialSubroutine::allocByName(initFor(material, vesk::SLOT_EXTRA), c.className);
        ASSERT_TRUE(made) << c.className;
        EXPECT_STREQ(made->getClassName(), c.className);
        EXPECT_EQ(made->getDesiredPasses(), c.desired) << c.className;
        // Only additive transparency keeps its material out of passes.
        const bool add = std::string(c.className) == "SRTransparencyAdd";
        // SRTransparencyAdd is the one class here with ignored passes (0x21); every other class
        // reports 0.
        EXPECT_EQ(made->getIgnoredPasses(), add ? 0x21 : 0) << c.className;
        EXPECT_EQ(made->getDesiredTopology(), c.topology) << c.className;
    }
}

TEST(MaterialSubroutine, DisplayNameOfTheClass)
{
    MaterialResource material;
    // allocByName also takes the display name "Lambertian" and builds the class behind it.
    const SmartReference<MaterialSubroutine> lambert =
        MaterialSubroutine::allocByName(initFor(material, vesk::SLOT_DIFFUSION), "Lambertian");
    EXPECT_STREQ(lambert->getClassDisplayName(), "Lambertian");
    EXPECT_STREQ(FieldHolder().getClassDisplayName(), "");
    // The display name belongs to the class, not the slot: SRReflectionMirror reports "Mirror" in
    // either reflection slot.
    for (MaterialSubroutineSlot slot : {vesk::SLOT_REFLECTION, vesk::SLOT_REFLECTION2})
        EXPECT_STREQ(MaterialSubroutine::allocByName(initFor(material, slot), "SRReflectionMirror")->getClassDisplayName(),
                     "Mirror");
}

TEST(MaterialSubroutine, FieldsAreFoundByTheirFullName)
{
    FieldHolder holder;
    // A null field is dropped, so only the next two count and index 0 is "Gloss".
    holder.addField(nullptr, true, false);
    holder.addField(new vesk::MatFieldFloat("Gloss", holder.mGloss, 0.0f, 1.0f, 1.0f, sValue), false, true);
    holder.addField(new vesk::MatFieldFloat("Channel;occlusion", holder.mColor, 0.0f, 1.0f, 1.0f, sValue), true, false);
    ASSERT_EQ(holder.getFieldCount(), 2u);
    // The two flags after the field set mLineBreak and then mHideLabel. "Gloss" was added with
    // false, true, so it breaks no line and hides its label.
    EXPECT_FALSE(holder.getField(size_t(0))->mLineBreak);
    EXPECT_TRUE(holder.getField(size_t(0))->mHideLabel);
    // An index past the end gives null rather than failing.
    EXPECT_FALSE(holder.getField(size_t(2)));
    EXPECT_EQ(holder.getField("Gloss"), holder.getField(size_t(0)));
    EXPECT_EQ(holder.getField("Channel;occlusion"), holder.getField(size_t(1)));
    // Lookup needs the whole name: the part before ';' does not find "Channel;occlusion". A null
    // name finds nothing.
    EXPECT_FALSE(holder.getField("Channel"));
    EXPECT_FALSE(holder.getField(nullptr));
}

TEST(MaterialSubroutine, CopyFieldsPairsByNameAndKind)
{
    FieldHolder from, to;
    from.mGloss = 0.75f;
    from.mColorSwitch = true;
    from.addField(new vesk::MatFieldFloat("Gloss", from.mGloss, 0.0f, 1.0f, 1.0f, sValue), true, false);
    from.addField(new vesk::MatFieldBool("Color", from.mColorSwitch), true, false);
    to.addField(new vesk::MatFieldFloat("Gloss", to.mGloss, 0.0f, 1.0f, 1.0f, sValue), true, false);
    // Same name, another kind: left alone.
    to.addField(new vesk::MatFieldFloat("Color", to.mColor, 0.0f, 1.0f, 1.0f, sValue), true, false);
    // Set after the field exists, so an unwanted copy of the bool would have overwritten it.
    to.mColor = 0.5f;
    to.copyFields(from);
    // Only the float pair named "Gloss" copies across. The two "Color" fields differ in kind, so
    // 0.5 stays.
    EXPECT_EQ(to.mGloss, 0.75f);
    EXPECT_EQ(to.mColor, 0.5f);
}

TEST(MaterialSubroutine, AColourTimesAStrengthStaysWithinTheBrightnessBound)
{
    // Two strengths at the bound multiply to no more than the largest
    // finite 16-bit float.
    const float bound = vesk::BrightnessBound::sMaximum;
    EXPECT_LE(bound * bound, 65504.0f);
    const struct {
        Floats color;
        float strength;
        Floats scaled;
    } cases[] = {{{1.0f, 0.5f, 0.0f}, 2.0f, {2.0f, 1.0f, 0.0f}},
                 {{1.0f, 0.5f, 0.0f}, 1e38f, {bound, bound / 2, 0.0f}},
                 {{1.0f, 0.5f, 0.0f}, 3e38f, {bound, bound / 2, 0.0f}},
                 {{1.0f, 0.5f, 0.0f}, -1e38f, {-bound, -bound / 2, 0.0f}},
                 {{1.0f, 1e38f, 1.0f}, 2.0f, {2.0f, bound, 2.0f}},
                 {{1e38f, 1e38f, 1e38f}, 2.0f, {bound, bound, bound}},
                 {{1e38f, -3e38f, 0.5f}, 1e38f, {bound, -bound, bound / 2}},
                 {{3e38f, 1.0f, 1e-3f}, -4.0f, {-bound, -4.0f, -4e-3f}}};
    for (const auto& c : cases) {
        float out[3];
        // The cases show the colour channels and the strength each clamped to plus or minus bound,
        // then the product clamped again. For example, {1e38, -3e38, 0.5} times 1e38 becomes
        // {bound, -bound, 0.5} times bound, giving {bound, -bound, bound / 2}. The bound-squared
        // check above keeps that product finite.
        MaterialSubroutine::boundColor(c.color.data(), c.strength, out);
        EXPECT_EQ(Floats(out, out + 3), c.scaled) << c.color[0] << ", " << c.color[1] << " x " << c.strength;
    }
}

TEST(MaterialSubroutine, AStrengthAndABlendFactorStayWithinTheirBounds)
{
    const float bound = vesk::BrightnessBound::sMaximum;
    const struct {
        float value, strength, factor;
    } cases[] = {{0.5f, 0.5f, 0.5f},     {2.0f, 2.0f, 1.0f},      {-0.25f, -0.25f, 0.0f},
                 {3e38f, bound, 1.0f},   {-3e38f, -bound, 0.0f},  {1e-3f, 1e-3f, 1e-3f}};
    for (const auto& c : cases) {
        // Strength clamps to plus or minus bound, so 3e38 gives bound. The factor clamps to 0..1,
        // so 2 gives 1 and -0.25 gives 0.
        EXPECT_EQ(MaterialSubroutine::boundStrength(c.value), c.strength) << c.value;
        EXPECT_EQ(MaterialSubroutine::boundFactor(c.value), c.factor) << c.value;
    }
}

namespace {

// Runs on a live device. The helpers build a fresh material from text each time, so no state
// carries from one read to the next.
class MaterialSubroutineGL : public corvane_test::MaterialGL
{
protected:
    // Every float uniform of every pass shader, and the blend colour, as
    // binding the material for the pass leaves them.
    static std::map<std::string, Floats> whatReachesTheShaders(const std::string& text)
    {
        MaterialResource material;
        EXPECT_TRUE(material.fromString(text.c_str()));
        std::map<std::string, Floats> reached;
        // The keys are pass number, a space, then the uniform name. Two maps compare equal only if
        // the same passes bind and expose the same uniforms.
        for (int pass : passesWithShaders(material)) {
            // Cleared before each bind, so a pass that sets no blend colour reads zeros rather
            // than the previous pass's colour.
            const float clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            cpr::Render::setBlendColor(clear);
            // A pass whose bind fails adds nothing to the map, neither uniforms nor blend colour.
            if (!material.bind(vesk::MaterialPass(pass), vesk::SceneRenderState{}))
                continue;
            for (const auto& uniform : corvane_test::readFloatUniforms(shaderOf(material, vesk::MaterialPass(pass))))
                reached[std::to_string(pass) + " " + uniform.first] = uniform.second;
            Floats blendColor(4);
            glGetFloatv(GL_BLEND_COLOR, blendColor.data());
            reached[std::to_string(pass) + " blend colour"] = blendColor;
            // Each pass is unbound before the next is bound.
            material.unbind(vesk::MaterialPass(pass));
        }
        return reached;
    }

    // Whether, at two values of the case's field, some uniform holds one
    // minus the value.
    static bool sentAsWeightPair(const corvane_test::FieldBoundCase& c)
    {
        // Two probes are used so that a uniform counts only if it holds 1 - x at both, 0.75 and
        // then 0.625. A uniform that merely equals 0.75 by chance does not count.
        const float probes[2] = {0.25f, 0.375f};
        std::map<std::string, Floats> reached[2];
        for (int i = 0; i < 2; ++i) {
            const std::string line = "    " + c.field + " = " + std::to_string(probes[i]) + "\n";
            // The probe line goes just before the text's last "@End", so it is read inside the
            // final block.
            reached[i] = whatReachesTheShaders(c.plainText.substr(0, c.plainText.rfind("@End")) + line + "@End\n");
        }
        for (const auto& uniform : reached[0]) {
            // at() throws if the second read lacks a uniform the first one had.
            const Floats& other = reached[1].at(uniform.first);
            for (size_t i = 0; i < uniform.second.size(); ++i)
                if (uniform.second[i] == 1.0f - probes[0] && other[i] == 1.0f - probes[1])
                    return true;
        }
        return false;
    }
};

} // namespace

TEST_F(MaterialSubroutineGL, EveryColourStrengthAndFactorFieldReachesItsShadersWithinItsBound)
{
    const float bound = vesk::BrightnessBound::sMaximum;
    const std::vector<corvane_test::FieldBoundCase> cases = corvane_test::fieldBoundCases();
    ASSERT_FALSE(cases.empty());
    // Cases can share a text and field, so each such pair is probed only once.
    std::set<std::string> probed;
    for (const corvane_test::FieldBoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.role == vesk::MatField::ROLE_VALUE) {
            // A value reaches the shaders as it stands, never as the pair
            // x, 1 - x that a shader weighs a blend by; what they make of it
            // past its range is the render tool's test to look at.
            if (probed.insert(c.plainText + c.field).second) {
                EXPECT_FALSE(sentAsWeightPair(c));
            }
            continue;
        }
        // The case's text sets the field past its range; boundText sets the field to the end of
        // the range.
        const std::map<std::string, Floats> past = whatReachesTheShaders(c.text);
        if (c.role == vesk::MatField::ROLE_FACTOR) {
            // A factor past its range blends as the end of the range does.
            EXPECT_EQ(past, whatReachesTheShaders(c.boundText));
            continue;
        }
        // A colour or a strength changes only values within the bound, and
        // changes some: the field reaches a shader.
        const std::map<std::string, Floats> plain = whatReachesTheShaders(c.plainText);
        // Both texts must expose the same uniforms. Then every entry that the out-of-range value
        // changes must be finite and within plus or minus bound.
        ASSERT_EQ(past.size(), plain.size());
        int changed = 0;
        for (const auto& uniform : past) {
            const Floats& before = plain.at(uniform.first);
            for (size_t i = 0; i < uniform.second.size(); ++i) {
                const float value = uniform.second[i];
                if (value == before[i])
                    continue;
                ++changed;
                EXPECT_TRUE(std::isfinite(value) && std::fabs(value) <= bound)
                    << uniform.first << "[" << i << "] = " << value;
            }
        }
        // At least one entry must change, or the field would never reach a shader and the bound
        // check would pass vacuously.
        EXPECT_GT(changed, 0);
    }
}
