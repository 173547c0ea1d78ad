/*
 * Tests the bool, float, colour and enum field kinds through their shared MatField interface. Each
 * field is built over one member of a fresh Values record, so a case can check exactly which
 * member a read, write or copy touched. Writing goes through writeValue into a StringParse and is
 * compared with the text printf's %g would give. Reading goes through readValue, which must report
 * success or failure and leave the bound value alone on any rejected text. Copying, range and the
 * enabled flag are checked with the same factories.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "corvane/material/fields/MatFieldBool.h"
#include "corvane/material/fields/MatFieldColor.h"
#include "corvane/material/fields/MatFieldComment.h"
#include "corvane/material/fields/MatFieldEnum.h"
#include "corvane/material/fields/MatFieldFloat.h"

using vesk::MatField;
using vesk::StringParse;

namespace {

// Every value kind over one record of values, so a case can see which
// value a field touched.
struct Values
{
    bool flag = false;
    float number = 0.0f;
    float color[3] = {0.0f, 0.0f, 0.0f};
    int choice = 0;
};

// Items are four names followed by a null entry; the enum cases below write and read the index, so
// the text "G" is refused rather than taken as item 1.
const char* const sItems[] = {"R", "G", "B", "A", nullptr};

using Make = std::function<std::unique_ptr<MatField>(Values&)>;

const Make sBool = [](Values& v) { return std::make_unique<vesk::MatFieldBool>("Flag", v.flag); };
const Make sFloat = [](Values& v) {
    // Minimum 0, maximum 10, log scale 2 and the role, in the order
    // AFloatKeepsItsRangeAndEnabledFlag reads them back.
    return std::make_unique<vesk::MatFieldFloat>("Number", v.number, 0.0f, 10.0f, 2.0f, MatField::ROLE_VALUE);
};
const Make sColor = [](Values& v) {
    return std::make_unique<vesk::MatFieldColor>("Color", v.color, MatField::ROLE_COLOR);
};
const Make sEnum = [](Values& v) { return std::make_unique<vesk::MatFieldEnum>("Channel", v.choice, sItems); };

// Writes only the value part, without the indented "name = " that write() adds, so cases compare
// bare value text.
std::string valueText(const MatField& field)
{
    StringParse out;
    field.writeValue(out);
    return out.str();
}

} // namespace

TEST(MatFieldKinds, ValuesAreWrittenLikePrintfG)
{
    // make refers to one of the file-scope factories, which live for the whole run. %g keeps six
    // significant digits: 1234567 becomes 1.23457e+06, and 1e-5 turns to exponent form because its
    // exponent is below -4, while 0.0001 stays fixed.
    const struct {
        const Make& make;
        std::function<void(Values&)> set;
        const char* text;
    } cases[] = {
        {sFloat, [](Values& v) { v.number = 0.25f; }, "0.25"},
        {sFloat, [](Values& v) { v.number = 2048.0f; }, "2048"},
        {sFloat, [](Values& v) { v.number = 1e-5f; }, "1e-05"},
        {sFloat, [](Values& v) { v.number = 0.0001f; }, "0.0001"},
        {sFloat, [](Values& v) { v.number = 1234567.0f; }, "1.23457e+06"},
        {sColor, [](Values& v) { v.color[0] = 1.0f, v.color[1] = 0.5f, v.color[2] = 0.125f; }, "1 0.5 0.125"},
        {sBool, [](Values& v) { v.flag = true; }, "1"},
        {sBool, [](Values& v) { v.flag = false; }, "0"},
        // The index, not the item's name.
        {sEnum, [](Values& v) { v.choice = 2; }, "2"},
    };
    for (const auto& c : cases) {
        Values values;
        const std::unique_ptr<MatField> field = c.make(values);
        // The value is set after the field is built, so each case shows the field writing the
        // member's current value.
        c.set(values);
        EXPECT_EQ(valueText(*field), c.text);
    }
}

TEST(MatFieldKinds, ReadingCommitsOnlyAWholeValue)
{
    const struct {
        const Make& make;
        const char* text;
        bool read;
        std::function<bool(const Values&)> holds;
    } cases[] = {
        {sFloat, "1e-05", true, [](const Values& v) { return v.number == 1e-5f; }},
        {sFloat, "  3.5  ", true, [](const Values& v) { return v.number == 3.5f; }},
        {sFloat, "abc", false, [](const Values& v) { return v.number == 7.0f; }},
        {sFloat, "1e39", false, [](const Values& v) { return v.number == 7.0f; }},
        {sFloat, "0.5abc", false, [](const Values& v) { return v.number == 7.0f; }},
        {sFloat, "", false, [](const Values& v) { return v.number == 7.0f; }},
        {sBool, "1", true, [](const Values& v) { return v.flag; }},
        {sBool, "2", false, [](const Values& v) { return !v.flag; }},
        {sBool, "true", false, [](const Values& v) { return !v.flag; }},
        {sColor, "0.1 0.2 0.3", true,
         [](const Values& v) { return v.color[0] == 0.1f && v.color[1] == 0.2f && v.color[2] == 0.3f; }},
        {sColor, "0.1 0.2", false, [](const Values& v) { return v.color[0] == 7.0f && v.color[1] == 7.0f; }},
        {sColor, "0.1 x 0.3", false, [](const Values& v) { return v.color[0] == 7.0f; }},
        {sEnum, "3", true, [](const Values& v) { return v.choice == 3; }},
        {sEnum, "G", false, [](const Values& v) { return v.choice == 7; }},
    };
    for (const auto& c : cases) {
        Values values;
        // Every member but the flag starts at 7, so a failed read that committed even part of a
        // value would show. "0.5abc" fails on its trailing text, "1e39" is past float range, "0.1
        // 0.2" lacks a third component, and the bool takes only "0" or "1".
        values.number = 7.0f;
        values.color[0] = values.color[1] = values.color[2] = 7.0f;
        values.choice = 7;
        const std::unique_ptr<MatField> field = c.make(values);
        StringParse in(c.text);
        EXPECT_EQ(field->readValue(in), c.read) << c.text;
        EXPECT_TRUE(c.holds(values)) << c.text;
    }
}

// Six digits give about 1e-5 relative error. For example, 12345.678 writes as "12345.7", which is
// off by 0.022, well inside 12345.678 * 1e-5 ≈ 0.12. Likewise 1/3 writes as "0.333333", off by
// about 3e-7.
TEST(MatFieldKinds, WrittenValuesReadBackToSixDigits)
{
    Values source;
    source.color[0] = 0.123456789f;
    source.color[1] = 1.0f / 3.0f;
    source.color[2] = 12345.678f;
    Values target;
    const std::unique_ptr<MatField> from = sColor(source);
    const std::unique_ptr<MatField> to = sColor(target);
    StringParse text(valueText(*from));
    ASSERT_TRUE(to->readValue(text));
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(target.color[c], source.color[c], std::abs(source.color[c]) * 1e-5f);
}

TEST(MatFieldKinds, CopyTakesTheValueOfALikeFieldOnly)
{
    Values source;
    source.flag = true;
    source.number = 4.0f;
    source.color[1] = 0.5f;
    source.choice = 3;
    // For each kind, a copy between two fields from the same factory leaves the target writing the
    // source's exact text.
    for (const Make* make : {&sBool, &sFloat, &sColor, &sEnum}) {
        Values target;
        const std::unique_ptr<MatField> from = (*make)(source);
        const std::unique_ptr<MatField> to = (*make)(target);
        to->copyFrom(from.get());
        EXPECT_EQ(valueText(*to), valueText(*from));
    }
    // A field of another kind is no source.
    Values target;
    const std::unique_ptr<MatField> number = sFloat(target);
    const std::unique_ptr<MatField> flag = sBool(source);
    // Neither a bool source nor null changes the float, which keeps its default 0.
    number->copyFrom(flag.get());
    number->copyFrom(nullptr);
    EXPECT_EQ(target.number, 0.0f);
}

TEST(MatFieldKinds, AFloatKeepsItsRangeAndEnabledFlag)
{
    float value = 1.0f;
    vesk::MatFieldFloat field("Intensity", value, 0.0f, 10.0f, 3.0f, vesk::MatField::ROLE_STRENGTH);
    EXPECT_EQ(field.getMinimum(), 0.0f);
    EXPECT_EQ(field.getMaximum(), 10.0f);
    EXPECT_EQ(field.getLogScale(), 3.0f);
    EXPECT_TRUE(field.isEnabled());
    field.setEnabled(false);
    EXPECT_FALSE(field.isEnabled());
    // The float kind's type tag is the four-character code "DFLT".
    EXPECT_EQ(field.getType(), vesk::fourCC("DFLT"));
}
