#include "corvane/scene/objects/PartsLeftOut.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/RepeatedText.h"

using vesk::PartsLeftOut;

TEST(PartsLeftOut, NamesFromAFileComeWithinOneLineOfTheBox)
{
    const struct {
        const char* label;
        std::string name;
        std::string shown;
    } cases[] = {
        {"a plain name", "LOD3sp", "the mesh of \"LOD3sp\""},
        {"an empty name", "", "the mesh of \"\""},
        {"control characters", "Du\nck\t\x7f\r", "the mesh of \"Du?ck???\""},
        {"as long as allowed", corvane_test::repeated("a", 48), "the mesh of \"" + corvane_test::repeated("a", 48) + "\""},
        {"longer", corvane_test::repeated("a", 1000000), "the mesh of \"" + corvane_test::repeated("a", 48) + "...\""},
        {"characters, not bytes", corvane_test::repeated("\xC3\xA9", 60), "the mesh of \"" + corvane_test::repeated("\xC3\xA9", 48) + "...\""},
    };
    for (const auto& c : cases) {
        PartsLeftOut parts;
        parts.note("the mesh of", c.name);
        EXPECT_EQ(parts.named(), std::vector<std::string>{c.shown}) << c.label;
    }
}

TEST(PartsLeftOut, TheFirstFewAreNamedAndEveryOneCounted)
{
    PartsLeftOut parts;
    EXPECT_TRUE(parts.empty());
    parts.note("an object record without its type");
    for (int i = 1; i <= 5; ++i)
        parts.note("the mesh of", "Mesh " + std::to_string(i));
    EXPECT_FALSE(parts.empty());
    EXPECT_EQ(parts.count(), 6u);
    EXPECT_EQ(parts.named(), (std::vector<std::string>{"an object record without its type", "the mesh of \"Mesh 1\"",
                                                        "the mesh of \"Mesh 2\"", "the mesh of \"Mesh 3\""}));
}
