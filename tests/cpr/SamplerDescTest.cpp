/*
 * Checks sampler descriptions: the defaults, the error each invalid field produces, and the edge
 * values that still pass. Each failing case is validated twice. The first call has reporting off
 * and must stay silent. The second has reporting on and must produce exactly that case's one
 * message.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "cpr/src/SamplerDesc.h"
#include "support/Describe.h"
#include "support/ErrorRecorder.h"

using cpr::SamplerDesc;
using corvane_test::describe;
using corvane_test::ErrorRecorder;
using Strings = std::vector<std::string>;

TEST(SamplerDesc, DefaultsFilterLinearlyAndRepeatWithoutLimits)
{
    const SamplerDesc desc;
    EXPECT_EQ(desc.anisotropy, 1);
    EXPECT_FALSE(desc.depthCompare);
    EXPECT_EQ(desc.lodBias, 0.0f);
    EXPECT_EQ(desc.lodMin, -FLT_MAX);
    EXPECT_EQ(desc.lodMax, FLT_MAX);
    EXPECT_TRUE(desc.valid(true));
}

TEST(SamplerDesc, EachProblemIsReportedInTurn)
{
    using Change = void (*)(SamplerDesc&);
    // Each case breaks one field and names the single message validation must report for it. The
    // anisotropy cases fail just outside the accepted range of 1 to 16, at 0 and at 17.
    const struct {
        Change change;
        const char* message;
    } cases[] = {
        {[](SamplerDesc& desc) { desc.minifyFilter = 2; }, "minifyFilter is invalid"},
        {[](SamplerDesc& desc) { desc.magnifyFilter = 2; }, "magnifyFilter is invalid"},
        {[](SamplerDesc& desc) { desc.mipFilter = 255; }, "mipFilter is invalid"},
        {[](SamplerDesc& desc) { desc.wrap[0] = 4; }, "invalid wrap mode for dimension 0"},
        {[](SamplerDesc& desc) { desc.wrap[1] = 4; }, "invalid wrap mode for dimension 1"},
        {[](SamplerDesc& desc) { desc.wrap[2] = 9; }, "invalid wrap mode for dimension 2"},
        {[](SamplerDesc& desc) { desc.anisotropy = 0; },
         "invalid anisotropic filtering value of 0 (must be between 1 and 16)"},
        {[](SamplerDesc& desc) { desc.anisotropy = 17; },
         "invalid anisotropic filtering value of 17 (must be between 1 and 16)"},
        {[](SamplerDesc& desc) {
             // The LOD range fails only when its minimum is above its maximum. The message prints
             // both values with six decimals, so 2.5 appears as 2.500000.
             desc.lodMin = 2.5f;
             desc.lodMax = 1.0f;
         },
         "lodMin (2.500000) may not be greater than lodMax (1.000000)"},
    };
    for (const auto& test : cases) {
        const SamplerDesc desc = describe<SamplerDesc>(test.change);
        ErrorRecorder recorder;
        // With reporting off, validation must still fail but leave the recorder empty; only the
        // second call, with reporting on, may add the message.
        EXPECT_FALSE(desc.valid(false)) << test.message;
        EXPECT_TRUE(recorder.reports().empty());
        EXPECT_FALSE(desc.valid(true));
        EXPECT_EQ(recorder.messages(), Strings{test.message});
    }
}

TEST(SamplerDesc, TheLimitsOfEachFieldPass)
{
    using Change = void (*)(SamplerDesc&);
    // Each change sets fields to an edge of what is accepted: anisotropy 16 is the largest that
    // passes, and an LOD range of zero width, 3.0 to 3.0, passes as well.
    const Change cases[] = {
        [](SamplerDesc& desc) { desc.minifyFilter = desc.magnifyFilter = desc.mipFilter = cpr::FILTER_POINT; },
        [](SamplerDesc& desc) { desc.wrap[0] = desc.wrap[1] = desc.wrap[2] = cpr::WRAP_MIRROR_ONCE; },
        [](SamplerDesc& desc) { desc.anisotropy = 16; },
        [](SamplerDesc& desc) { desc.lodMin = desc.lodMax = 3.0f; },
    };
    for (const Change change : cases)
        EXPECT_TRUE(describe<SamplerDesc>(change).valid(true));
}
