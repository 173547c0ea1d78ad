#include <gtest/gtest.h>

#include "corvane/material/core/MaterialTextToken.h"

TEST(MaterialTextToken, APathIsQuotedOnlyWhenABareTokenWouldNotReadBackAsIt)
{
    const struct { const char* path; const char* token; } cases[] = {
        {"maps/wood.sbsar", "maps/wood.sbsar"},
        {"/abs/path/x.sbsar", "/abs/path/x.sbsar"},
        {"two graphs.sbsar", "\"two graphs.sbsar\""},
        {"tab\there", "\"tab\there\""},
        {"", "\"\""},
        {"\"odd", "\"\"odd\""},
        // The word for no path, as a path, is quoted; longer words are not.
        {"nil", "\"nil\""},
        {"nils", "nils"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vesk::MaterialTextToken::fromPath(c.path), c.token) << c.path;
}
