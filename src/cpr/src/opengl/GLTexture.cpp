/*
 * Creates GL textures, applies their sampler settings and binds them to texture units for drawing.
 * Creation and sampler changes go through TargetBinding, which binds the texture on the active
 * unit and then restores whatever was bound there before. Because of that restore, the per-unit
 * record sTexturesBound that onBind consults stays true to GL. onCreate must run before
 * onCreateSampler, since it sets the target, the mip flag and the depth flag that the sampler step
 * reads. uploadLevel runs only inside onCreate, once per face and level, with unpack alignment 1.
 * GL errors are cleared before each step and checked after it, so a report covers only that step.
 */
#include "cpr/src/opengl/GLTexture.h"

#include <epoxy/gl.h>

#include "cpr/src/ConstInit.h"
#include "cpr/src/CubeTextureData.h"
#include "cpr/src/TextureDesc.h"
#include "cpr/src/opengl/GLContext.h"
#include "cpr/src/opengl/GLErrorFlags.h"
#include "cpr/src/opengl/GLPixelFormat.h"

namespace cpr {

namespace {

static_assert(GLTexture::sTexture2D == GL_TEXTURE_2D, "the default target is GL_TEXTURE_2D");

struct TargetRow
{
    GLenum target;
    GLenum binding;
};

// Indexed by desc.type; each row pairs a target with the query that reads what is bound to it,
// which TargetBinding uses to save the old binding.
constexpr TargetRow kTargets[TEXTURE_TYPE_COUNT] = {
    {GL_TEXTURE_2D, GL_TEXTURE_BINDING_2D},
    {GL_TEXTURE_3D, GL_TEXTURE_BINDING_3D},
    {GL_TEXTURE_CUBE_MAP, GL_TEXTURE_BINDING_CUBE_MAP},
};

constexpr GLenum kFilters[FILTER_COUNT] = {GL_NEAREST, GL_LINEAR};
// By minify filter, then mip filter.
constexpr GLenum kMipFilters[FILTER_COUNT][FILTER_COUNT] = {
    {GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST_MIPMAP_LINEAR},
    {GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR},
};
// Indexed by each axis's sampler.wrap value; cube maps ignore this table.
constexpr GLenum kWrapModes[WRAP_MODE_COUNT] = {GL_CLAMP_TO_EDGE, GL_REPEAT, GL_MIRRORED_REPEAT,
                                                GL_MIRROR_CLAMP_TO_EDGE_EXT};
// In the order of sampler.wrap's three entries.
constexpr GLenum kWrapAxes[3] = {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R};

// Binds a texture on the active unit while it lives, then binds again what
// was bound to the target there before.
class TargetBinding
{
public:
    TargetBinding(GLenum target, GLuint name) : mTarget(target)
    {
        // A target missing from kTargets leaves mPrevious at 0, so the destructor then unbinds the
        // target instead of restoring a texture.
        for (const TargetRow& row : kTargets) {
            if (row.target == target)
                glGetIntegerv(row.binding, &mPrevious);
        }
        glBindTexture(target, name);
    }
    // Restoring the previous binding keeps sTexturesBound accurate for the active unit, which may
    // be one that onBind last used.
    ~TargetBinding() { glBindTexture(mTarget, GLuint(mPrevious)); }
    TargetBinding(const TargetBinding&) = delete;
    TargetBinding& operator=(const TargetBinding&) = delete;

private:
    GLenum mTarget;
    GLint mPrevious = 0;
};

// Whole 4 x 4 blocks: a level smaller than a block still takes one.
GLsizei compressedSize(uint32_t bits, uint32_t width, uint32_t height)
{
    // bits is per pixel, so a 16-pixel block at 4 bits takes 8 bytes; a 5 x 3 level then needs 2 x
    // 1 blocks, 16 bytes.
    const uint32_t blockBytes = bits * 16 / 8;
    return GLsizei((width + 3) / 4 * ((height + 3) / 4) * blockBytes);
}

} // namespace

// Starts all zero, so every unit counts as holding no texture until onBind records one.
CPR_CONSTINIT GLuint GLTexture::sTexturesBound[sUnitCount] = {};

bool GLTexture::onCreate(const TextureDesc& desc, const TextureData* faces)
{
    // Earlier errors are dropped so that the check below reports only what this creation raised.
    GLErrorFlags::clear("create");
    mTarget = kTargets[desc.type].target;
    mHasMipLevels = desc.mipLevels > 1;
    mDepthFormat = isDepthFormat(PixelFormat(desc.format));
    glGenTextures(1, &mName);
    {
        TargetBinding binding(mTarget, mName);
        // Without it, a texture with fewer levels than a full chain is
        // incomplete and samples black.
        glTexParameteri(mTarget, GL_TEXTURE_MAX_LEVEL, desc.mipLevels - 1);
        // Rows are read at the pitch uploadLevel sets for each level, not padded to 4 bytes.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const uint32_t faceCount = desc.type == TEXTURE_CUBE ? CUBE_FACE_COUNT : 1;
        for (uint32_t face = 0; face < faceCount; ++face) {
            for (uint32_t level = 0; level < desc.mipLevels; ++level)
                uploadLevel(desc, faces[face], face, level);
        }
        // Restores GL's default unpack state, so later uploads elsewhere are not read with this
        // texture's alignment or pitch.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }
    if (GLErrorFlags::check("create", "creating the texture"))
        return true;
    // Deletes the name so that valid() is false after a failed create.
    onDestroy();
    return false;
}

bool GLTexture::onCreateSampler(const SamplerDesc& sampler) const
{
    GLErrorFlags::clear("createSampler");
    {
        TargetBinding binding(mTarget, mName);
        // For example, minify filter 1 with mip filter 0 gives GL_LINEAR_MIPMAP_NEAREST; a texture
        // with a single level ignores the mip filter.
        const GLenum minify = mHasMipLevels ? kMipFilters[sampler.minifyFilter][sampler.mipFilter]
                                            : kFilters[sampler.minifyFilter];
        glTexParameteri(mTarget, GL_TEXTURE_MIN_FILTER, GLint(minify));
        glTexParameteri(mTarget, GL_TEXTURE_MAG_FILTER, GLint(kFilters[sampler.magnifyFilter]));
        // Cube faces meet at their edges; wrapping would sample across seams.
        const bool cube = mTarget == GL_TEXTURE_CUBE_MAP;
        for (int axis = 0; axis < 3; ++axis)
            glTexParameteri(mTarget, kWrapAxes[axis], GLint(cube ? GL_CLAMP_TO_EDGE : kWrapModes[sampler.wrap[axis]]));
        glTexParameterf(mTarget, GL_TEXTURE_LOD_BIAS, sampler.lodBias);
        glTexParameterf(mTarget, GL_TEXTURE_MIN_LOD, sampler.lodMin);
        glTexParameterf(mTarget, GL_TEXTURE_MAX_LOD, sampler.lodMax);
        if (GLContext::hasAnisotropicFiltering())
            glTexParameterf(mTarget, GL_TEXTURE_MAX_ANISOTROPY_EXT, float(sampler.anisotropy));
        // With comparison, a sample returns whether the reference is less than or equal to the
        // stored depth.
        if (sampler.depthCompare) {
            glTexParameteri(mTarget, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            glTexParameteri(mTarget, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        } else if (mDepthFormat) {
            // A depth texture without comparison is set back to plain sampling, in case an earlier
            // sampler turned comparison on.
            glTexParameteri(mTarget, GL_TEXTURE_COMPARE_MODE, GL_NONE);
        }
    }
    return GLErrorFlags::check("createSampler", "applying the sampler");
}

void GLTexture::onBind(int32_t samplerLocation, uint32_t unit) const
{
    // Applies to whichever program is current, even when the bind below is skipped.
    if (samplerLocation >= 0)
        glUniform1i(samplerLocation, GLint(unit));
    // The record is true to GL: a unit it says holds this texture does.
    if (sTexturesBound[unit] == mName)
        return;
    sTexturesBound[unit] = mName;
    // Leaves this unit active, so TargetBinding later binds on it while creating or changing a
    // texture.
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(mTarget, mName);
}

void GLTexture::onBindNone(uint32_t unit)
{
    // The next onBind on this unit then issues the GL binds again.
    sTexturesBound[unit] = 0;
}

GLuint GLTexture::getBoundName(uint32_t unit)
{
    return sTexturesBound[unit];
}

void GLTexture::onDestroy()
{
    // A zero name means never created or already deleted, so only the reset below happens.
    if (mName != 0)
        glDeleteTextures(1, &mName);
    mName = 0;
}

void GLTexture::uploadLevel(const TextureDesc& desc, const TextureData& data, uint32_t face, uint32_t level) const
{
    const PixelFormat format = PixelFormat(desc.format);
    const GLPixelFormat& layout = GLPixelFormat::get(format);
    // Falls back to the linear internal format when the layout has no sRGB one (0).
    const GLenum internalFormat =
        desc.sRGB && layout.sRGBInternalFormat != 0 ? layout.sRGBInternalFormat : layout.internalFormat;
    // The six cube face targets have consecutive values from POSITIVE_X, so face 0 to 5 maps by
    // addition.
    const GLenum target = mTarget == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : mTarget;
    const uint32_t width = TextureDesc::mipSize(desc.width, level);
    const uint32_t height = TextureDesc::mipSize(desc.height, level);
    const uint32_t bits = TextureDesc::getPixelFormatBitSize(format);
    const void* texels = data.levels[level];
    // Block-compressed formats are never 3D (validation refuses them).
    if (isCompressedFormat(format)) {
        glCompressedTexImage2D(target, GLint(level), internalFormat, GLsizei(width), GLsizei(height), 0,
                               compressedSize(bits, width, height), texels);
        return;
    }
    // Row length is in pixels: a 256-byte pitch at 32 bits gives 64, so the padding at the end of
    // each row is skipped.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(data.rowPitch[level] * 8 / bits));
    if (target == GL_TEXTURE_3D)
        glTexImage3D(target, GLint(level), GLint(internalFormat), GLsizei(width), GLsizei(height),
                     GLsizei(TextureDesc::mipSize(desc.depth, level)), 0, layout.format, layout.type, texels);
    else
        glTexImage2D(target, GLint(level), GLint(internalFormat), GLsizei(width), GLsizei(height), 0, layout.format,
                     layout.type, texels);
}

} // namespace cpr
