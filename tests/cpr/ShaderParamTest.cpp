/*
 * Tests that ShaderParam keeps its own copy of a name and can clear it twice in a row. Also tests
 * that copyFrom hands over the name pointer, class and GL location and unit, leaving the source
 * with an empty name.
 */
#include <gtest/gtest.h>

#include "cpr/src/ShaderParam.h"

using cpr::ShaderParam;

TEST(ShaderParam, NamesAreOwnedCopies)
{
    ShaderParam entry;
    EXPECT_STREQ(entry.getName(), "");
    char name[] = "uColor";
    ASSERT_TRUE(entry.setName(name));
    // Changing the caller's buffer after setName leaves the stored name untouched.
    name[1] = 'X';
    EXPECT_STREQ(entry.getName(), "uColor");
    ASSERT_TRUE(entry.setName("uOther"));
    EXPECT_STREQ(entry.getName(), "uOther");
    entry.clearName();
    EXPECT_STREQ(entry.getName(), "");
    entry.clearName();
    EXPECT_STREQ(entry.getName(), "");
}

TEST(ShaderParam, CopyFromTakesTheEntryOver)
{
    ShaderParam from, to;
    ASSERT_TRUE(from.setName("tAlbedo"));
    ASSERT_TRUE(to.setName("uOld"));
    from.info = {cpr::SHADER_PARAM_SAMPLER, 0};
    from.gl.location = 5;
    from.gl.unit = 3;
    const char* name = from.getName();
    to.copyFrom(from);
    EXPECT_EQ(to.getName(), name);
    EXPECT_EQ(to.info.paramClass, cpr::SHADER_PARAM_SAMPLER);
    EXPECT_EQ(to.gl.location, 5);
    EXPECT_EQ(to.gl.unit, 3);
    EXPECT_STREQ(from.getName(), "");
}
