/*
 * Checks the file type table through FileType's static lookups: each type's two extensions and
 * description, the fixed type lists, and how fileIsOfType matches a path's extension against a
 * list without regard to case. The type numbers are pinned here. The lists' first values and
 * counts put images at 1 to 11, models at 12 to 17 and materials at 18 to 20, with TYPE_CVSCENE at
 * 23.
 */
#include <gtest/gtest.h>

#include "corvane/platform/core/FileType.h"

using vesk::FileType;

TEST(FileType, TableRowsHoldExtensionsAndDescriptions)
{
    // A sample of rows, not every type; an empty ext2 means the type has a single extension.
    const struct { FileType::Type type; const char* ext1; const char* ext2; const char* description; } rows[] = {
        {FileType::TYPE_UNKNOWN, "???", "", "Unknown"},
        {FileType::TYPE_TIF, "tif", "tiff", "TIFF Image"},
        {FileType::TYPE_JPG, "jpg", "jpeg", "JPEG Image"},
        {FileType::TYPE_PFM, "pfm", "pbm", "Portable Float Map"},
        {FileType::TYPE_HDR, "hdr", "rgbe", "Radiance HDR"},
        {FileType::TYPE_3DS, "3ds", "", "3D Studio"},
        {FileType::TYPE_CVSCENE, "cvscene", "", "Corvane Scene"},
    };
    for (const auto& row : rows) {
        const FileType::Desc& desc = FileType::getDescription(row.type);
        EXPECT_STREQ(desc.ext1, row.ext1);
        EXPECT_STREQ(desc.ext2, row.ext2);
        EXPECT_STREQ(desc.description, row.description);
    }
    // TYPE_CVSCENE is the highest number pinned, and asking for 24, one past it, returns the
    // Unknown row.
    EXPECT_EQ(FileType::TYPE_CVSCENE, 23u);
    EXPECT_STREQ(FileType::getDescription(static_cast<FileType::Type>(24)).description, "Unknown");
}

TEST(FileType, StaticListsHoldTheirTypesInOrder)
{
    // ANY holds no types; the path cases show that this empty list matches any non-null path.
    EXPECT_EQ(FileType::ANY.count, 0);
    const struct { const FileType::TypeList& list; uint32_t first, count; } lists[] = {
        {FileType::IMAGE_ALL, 1, 11}, {FileType::MODEL_ALL, 12, 6}, {FileType::MATERIAL_ALL, 18, 3}};
    for (const auto& l : lists) {
        ASSERT_EQ(l.list.count, l.count);
        for (uint32_t i = 0; i < l.count; ++i)
            EXPECT_EQ(l.list.types[i], l.first + i);
    }
    // A TypeList built from one Type holds just that type, which is how the cases below can pass
    // TYPE_JPG where a list is expected.
    const FileType::TypeList one(FileType::TYPE_PNG);
    EXPECT_EQ(one.count, 1);
    EXPECT_EQ(one.types[0], FileType::TYPE_PNG);
}

TEST(FileType, PathsMatchListedExtensionsIgnoringCase)
{
    // Only the text after the last dot of the file name counts: "dir.obj/model" has no extension
    // and "name." an empty one. Either extension of a type matches, in any case, but only whole,
    // so "jp" and "jpegs" fail.
    const struct { const char* path; FileType::TypeList types; bool expected; } cases[] = {
        {"/a/b.PNG", FileType::IMAGE_ALL, true},
        {"/a/b.png.txt", FileType::IMAGE_ALL, false},
        {"/a/b", FileType::IMAGE_ALL, false},
        {"/a/b", FileType::MODEL_ALL, false},
        {"/a/b", FileType::ANY, true},
        {"name.", FileType::IMAGE_ALL, false},
        {"x.jpeg", FileType::TYPE_JPG, true},
        {"x.JPG", FileType::TYPE_JPG, true},
        {"x.jp", FileType::TYPE_JPG, false},
        {"x.jpegs", FileType::TYPE_JPG, false},
        {"x.TiFf", FileType::IMAGE_ALL, true},
        {"dir.obj/model", FileType::MODEL_ALL, false},
        {"a.b/model.3DS", FileType::MODEL_ALL, true},
        {"m.cvmat", FileType::MATERIAL_ALL, true},
        {"m.cvmat", FileType::MODEL_ALL, false},
        {"", FileType::ANY, true},
        {"", FileType::IMAGE_ALL, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileType::fileIsOfType(c.path, c.types), c.expected) << c.path;
    // A null path matches nothing, not even ANY, which an empty path does match.
    EXPECT_FALSE(FileType::fileIsOfType(nullptr, FileType::ANY));
    EXPECT_FALSE(FileType::fileIsOfType(nullptr, FileType::IMAGE_ALL));
}
