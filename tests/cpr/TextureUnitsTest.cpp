/*
 * Checks how Render::bindTexture keeps a per-unit record of the bound texture and its GL name, and
 * issues glActiveTexture and glBindTexture only when a unit's record changes. Each test binds the
 * fixture's two textures, captures the GL calls made with GLCallRecorder, and compares Render's
 * record with what GL reports for the unit. Recreating or destroying a texture must clear the
 * units that held it.
 */
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "cpr/src/Render.h"
#include "cpr/src/Texture.h"
#include "support/ErrorRecorder.h"
#include "support/GLCallRecorder.h"
#include "support/GLTest.h"

using cpr::GLTexture;
using cpr::Render;
using cpr::Texture;
using cpr::TextureDesc;
using corvane_test::ErrorRecorder;
using corvane_test::GLCallRecorder;
using Strings = std::vector<std::string>;

namespace {

// Gives each test two created textures and leaves every unit unbound afterwards, so a binding
// recorded by one test does not carry into the next.
class TextureUnitsGL : public corvane_test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // An assertion failure in SetUp stops the test, so the tests can rely on both textures
        // having GL names.
        ASSERT_TRUE(mFirst.create(TextureDesc(), nullptr));
        ASSERT_TRUE(mSecond.create(TextureDesc(), nullptr));
    }

    void TearDown() override
    {
        // Unbinding through Render clears its records for units 0 to sUnitCount - 1. As the
        // null-binding test shows, this makes no GL call, so GL itself may still hold the
        // textures.
        for (uint32_t unit = 0; unit < GLTexture::sUnitCount; ++unit)
            Render::bindTexture(unit, nullptr, -1);
        // boundOnUnit switches the active unit directly in GL, so unit 0 is made active again
        // before the next test.
        glActiveTexture(GL_TEXTURE0);
        GLTest::TearDown();
    }

    // Reads GL's own 2D binding for a unit, going around Render's record. It leaves that unit
    // active.
    static GLuint boundOnUnit(uint32_t unit)
    {
        GLint name = -1;
        glActiveTexture(GL_TEXTURE0 + unit);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
        return GLuint(name);
    }

    Texture mFirst;
    Texture mSecond;
};

} // namespace

TEST_F(TextureUnitsGL, BindingRecordsTheTextureAndBindsItToTheUnit)
{
    const GLuint name = mFirst.getDelegate().getName();
    const Strings calls = GLCallRecorder::during([&] { Render::bindTexture(3, &mFirst, -1); });
    EXPECT_EQ(calls, (Strings{GLCallRecorder::format("glActiveTexture", GL_TEXTURE3),
                              GLCallRecorder::format("glBindTexture", GL_TEXTURE_2D, name)}));
    EXPECT_EQ(Render::getBoundTexture(3), &mFirst);
    EXPECT_EQ(GLTexture::getBoundName(3), name);
    EXPECT_EQ(boundOnUnit(3), name);
    // Unit 2 was never bound, so both records read as empty: a null texture and name 0.
    EXPECT_EQ(Render::getBoundTexture(2), nullptr);
    EXPECT_EQ(GLTexture::getBoundName(2), 0u);
}

TEST_F(TextureUnitsGL, BindingWhatTheUnitHoldsCostsNoGLCall)
{
    Render::bindTexture(3, &mFirst, -1);
    Render::bindTexture(5, &mSecond, -1);
    // What a mesh of a pass does: the same textures on the same units again.
    GLCallRecorder recorder;
    for (int mesh = 0; mesh < 10; ++mesh) {
        Render::bindTexture(3, &mFirst, -1);
        Render::bindTexture(5, &mSecond, -1);
    }
    EXPECT_TRUE(recorder.calls().empty());
    // Another texture, and one that was forgotten, are bound again.
    Render::bindTexture(3, &mSecond, -1);
    Render::bindTexture(5, nullptr, -1);
    Render::bindTexture(5, &mSecond, -1);
    // Unit 3 changes texture and unit 5 was forgotten by the null bind, so each costs one
    // glActiveTexture and one glBindTexture. The null bind itself adds none.
    EXPECT_EQ(recorder.count("glBindTexture"), 2u);
    EXPECT_EQ(recorder.count("glActiveTexture"), 2u);
    EXPECT_EQ(boundOnUnit(3), mSecond.getDelegate().getName());
    EXPECT_EQ(boundOnUnit(5), mSecond.getDelegate().getName());
}

TEST_F(TextureUnitsGL, NullForgetsTheUnitWithoutAGLCall)
{
    Render::bindTexture(4, &mFirst, -1);
    EXPECT_TRUE(GLCallRecorder::during([&] { Render::bindTexture(4, nullptr, -1); }).empty());
    EXPECT_EQ(Render::getBoundTexture(4), nullptr);
    EXPECT_EQ(GLTexture::getBoundName(4), 0u);
    // GL still holds it; the next bind of the unit tells GL again.
    EXPECT_EQ(boundOnUnit(4), mFirst.getDelegate().getName());
}

TEST_F(TextureUnitsGL, AUnitOutOfRangeIsReported)
{
    ErrorRecorder recorder;
    // Units run from 0 to 15, so 16 is refused before any GL call and nothing is recorded for it.
    EXPECT_TRUE(GLCallRecorder::during([&] { Render::bindTexture(16, &mFirst, -1); }).empty());
    EXPECT_EQ(recorder.messages(), Strings{"invalid texture unit 16, must be from 0 to 15"});
    EXPECT_EQ(recorder.reports()[0].function, "bindTexture");
    EXPECT_EQ(Render::getBoundTexture(16), nullptr);
}

TEST_F(TextureUnitsGL, CreatingOrDestroyingATextureForgetsItsUnits)
{
    Render::bindTexture(1, &mFirst, -1);
    Render::bindTexture(6, &mFirst, -1);
    Render::bindTexture(2, &mSecond, -1);
    // Re-creating mFirst clears units 1 and 6, which held it, but leaves unit 2, which holds
    // mSecond.
    ASSERT_TRUE(mFirst.create(TextureDesc(), nullptr));
    for (uint32_t unit : {1u, 6u}) {
        EXPECT_EQ(Render::getBoundTexture(unit), nullptr) << unit;
        EXPECT_EQ(GLTexture::getBoundName(unit), 0u) << unit;
    }
    EXPECT_EQ(Render::getBoundTexture(2), &mSecond);
    {
        Texture passing;
        ASSERT_TRUE(passing.create(TextureDesc(), nullptr));
        Render::bindTexture(9, &passing, -1);
    }
    // `passing` was destroyed at the end of the block, which cleared unit 9 while unit 2 kept
    // mSecond.
    EXPECT_EQ(Render::getBoundTexture(9), nullptr);
    EXPECT_EQ(GLTexture::getBoundName(9), 0u);
    EXPECT_EQ(Render::getBoundTexture(2), &mSecond);
    EXPECT_EQ(GLTexture::getBoundName(2), mSecond.getDelegate().getName());
}
