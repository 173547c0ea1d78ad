/*
 * Holds one row for each Type, in enum order, so that a Type value indexes sDescs directly. It
 * also matches a path's extension against the rows of a TypeList: fileIsOfType takes the text
 * after the path's last '.', then compares it with each listed type's ext1 and, when there is one,
 * its ext2 through extensionMatches.
 */
#include "corvane/platform/core/FileType.h"

#include <cstring>

namespace vesk {

// Rows must follow the order of the Type enum, since getDescription looks a row up by the type's
// value.
const FileType::Desc FileType::sDescs[TYPE_COUNT] = {
    {"???", "", "Unknown"},
    {"tga", "", "Targa Image"},
    {"bmp", "", "Bitmap Image"},
    {"dds", "", "DirectDraw Surface"},
    {"psd", "", "Photoshop Document"},
    {"psb", "", "Photoshop Large Document"},
    {"tif", "tiff", "TIFF Image"},
    {"png", "", "Portable Network Graphics"},
    {"jpg", "jpeg", "JPEG Image"},
    {"pfm", "pbm", "Portable Float Map"},
    {"hdr", "rgbe", "Radiance HDR"},
    {"exr", "", "OpenEXR"},
    {"mesh", "", "Veskarin Mesh"},
    {"fbx", "", "Autodesk FBX"},
    {"obj", "", "Wavefront Object"},
    {"dae", "", "COLLADA Model"},
    {"dxf", "", "AutoCAD DXF"},
    {"3ds", "", "3D Studio"},
    {"cvmat", "", "Corvane Material"},
    {"sbsar", "", "Substance Archive"},
    {"vmt", "", "Valve Material Type"},
    {"cvsky", "", "Corvane Sky Box"},
    {"cvpost", "", "Corvane Post Effect"},
    {"cvscene", "", "Corvane Scene"},
};

// Constant-initialised, so loaders may read them from their own static set-up.
constexpr FileType::TypeList FileType::ANY;
constexpr FileType::TypeList FileType::IMAGE_ALL(FileType::sImageAll);
constexpr FileType::TypeList FileType::MODEL_ALL(FileType::sModelAll);
constexpr FileType::TypeList FileType::MATERIAL_ALL(FileType::sMaterialAll);

const FileType::Desc& FileType::getDescription(Type type)
{
    // Only values at or past TYPE_COUNT can fall outside the table, since the enum is unsigned.
    return type < TYPE_COUNT ? sDescs[type] : sDescs[TYPE_UNKNOWN];
}

bool FileType::fileIsOfType(const char* path, const TypeList& types)
{
    if (!path)
        return false;
    if (types.count == 0)
        return true;
    const char* dot = std::strrchr(path, '.');
    if (!dot)
        return false;
    for (uint32_t i = 0; i < types.count; ++i) {
        const Desc& desc = getDescription(static_cast<Type>(types.types[i]));
        // For example, "Photo.JPEG" folds to "jpeg", misses ext1 "jpg" and matches the ext2 of
        // TYPE_JPG. The ext2[0] test keeps a path that ends in '.' from matching every type that
        // has only one extension.
        if (extensionMatches(dot + 1, desc.ext1) || (desc.ext2[0] && extensionMatches(dot + 1, desc.ext2)))
            return true;
    }
    return false;
}

bool FileType::extensionMatches(const char* extension, const char* candidate)
{
    // ASCII folding only: the locale must not change which files a loader accepts.
    for (;; ++extension, ++candidate) {
        char c = *extension;
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != *candidate)
            return false;
        if (!c)
            return true;
    }
}

} // namespace vesk
