/*
 * Checks the text MatField::write gives: four spaces, the full name, " = " and the value, then a
 * newline. A comment field writes nothing at all, yet keeps its text and its "DCOM" type tag.
 */
#include <gtest/gtest.h>

#include "corvane/material/fields/MatFieldComment.h"
#include "corvane/material/fields/MatFieldFloat.h"

using vesk::MatFieldComment;
using vesk::MatFieldFloat;
using vesk::StringParse;

namespace {

std::string written(const vesk::MatField& field)
{
    StringParse out;
    field.write(out);
    return out.str();
}

} // namespace

TEST(MatField, AFieldLineIsIndentedNameEqualsValue)
{
    float value = 0.25f;
    const MatFieldFloat field("Flip X;detail", value, 0.0f, 1.0f, 1.0f, vesk::MatField::ROLE_FACTOR);
    // The suffix only tells labels apart: it is shown cut, written whole.
    EXPECT_EQ(field.getDisplayName(), "Flip X");
    EXPECT_EQ(written(field), "    Flip X;detail = 0.25\n");
    const MatFieldFloat plain("Gloss", value, 0.0f, 1.0f, 1.0f, vesk::MatField::ROLE_FACTOR);
    EXPECT_EQ(plain.getDisplayName(), "Gloss");
}

TEST(MatField, ACommentIsNeverWritten)
{
    const MatFieldComment comment("Uses the second UV set.", true);
    EXPECT_EQ(written(comment), "");
    EXPECT_EQ(comment.getText(), "Uses the second UV set.");
    EXPECT_EQ(comment.getType(), vesk::fourCC("DCOM"));
}
