#pragma once

#include <cstdint>

namespace vesk {

// The file types the system knows: one table row per type with its
// extensions and description, shared by every loader, file panel and folder
// listing, and lists of types that filter them.
class FileType
{
public:
    enum Type : uint32_t {
        TYPE_UNKNOWN, TYPE_TGA, TYPE_BMP, TYPE_DDS, TYPE_PSD, TYPE_PSB, TYPE_TIF, TYPE_PNG, TYPE_JPG,
        TYPE_PFM, TYPE_HDR, TYPE_EXR, TYPE_MESH, TYPE_FBX, TYPE_OBJ, TYPE_DAE, TYPE_DXF, TYPE_3DS,
        TYPE_CVMAT, TYPE_SBSAR, TYPE_VMT, TYPE_CVSKY, TYPE_CVPOST, TYPE_CVSCENE,
        TYPE_COUNT
    };

    // Extensions are lower case; ext2 is empty when a type has only one.
    struct Desc {
        char ext1[8];
        char ext2[8];
        char description[56];
    };

    // Up to 31 types; a list of none accepts every file.
    struct TypeList {
        static constexpr uint32_t CAPACITY = 31;

        uint32_t types[CAPACITY] = {};
        uint8_t count = 0;

        constexpr TypeList() = default;
        constexpr TypeList(Type type) : count(1) { types[0] = type; }
        template <uint32_t N>
        constexpr TypeList(const Type (&list)[N]) : count(N)
        {
            static_assert(N <= CAPACITY, "a type list holds at most 31 types");
            for (uint32_t i = 0; i < N; ++i)
                types[i] = list[i];
        }
    };

    static const TypeList ANY;
    static const TypeList IMAGE_ALL;
    static const TypeList MODEL_ALL;
    static const TypeList MATERIAL_ALL;

    // The table row of a type; the Unknown row for a value outside the table.
    static const Desc& getDescription(Type type);

    // False for a null path; true for any path when the list is empty;
    // otherwise whether the text after the path's last '.' names a listed
    // type, ignoring the case of ASCII letters.
    static bool fileIsOfType(const char* path, const TypeList& types);

private:
    static bool extensionMatches(const char* extension, const char* candidate);

    static const Desc sDescs[TYPE_COUNT];
    static constexpr Type sImageAll[] = {TYPE_TGA, TYPE_BMP, TYPE_DDS, TYPE_PSD, TYPE_PSB, TYPE_TIF,
                                         TYPE_PNG, TYPE_JPG, TYPE_PFM, TYPE_HDR, TYPE_EXR};
    static constexpr Type sModelAll[] = {TYPE_MESH, TYPE_FBX, TYPE_OBJ, TYPE_DAE, TYPE_DXF, TYPE_3DS};
    static constexpr Type sMaterialAll[] = {TYPE_CVMAT, TYPE_SBSAR, TYPE_VMT};
};

} // namespace vesk
