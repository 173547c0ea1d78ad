#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "corvane/gui/GUI.h"
#include "corvane/gui/ValueTracker.h"
#include "support/GUIFrameTest.h"

using vesk::SmartReference;
using vesk::ValueTracker;

namespace {

// A widget that counts the bindings it was told about and refreshes from its
// variable when someone else changed it, as the editing widgets do.
class Watcher : public ValueTracker
{
public:
    void trackNewValue() override { ++mBindings; }
    void animateSelf() override
    {
        ValueTracker::animateSelf();
        if (mConverter->detectChange())
            ++mRefreshes;
    }

    int mBindings = 0;
    int mRefreshes = 0;
};

} // namespace

class ValueTrackerTest : public corvane_test::GUIFrameTest
{
};

TEST_F(ValueTrackerTest, ATrackerStartsBoundToItsOwnFloat)
{
    SmartReference<ValueTracker> tracker = new ValueTracker;
    ASSERT_TRUE(tracker->getConverter());
    tracker->getConverter()->fromFloat(0.25f);
    EXPECT_EQ(tracker->getConverter()->toFloat(), 0.25f);
    char text[16];
    EXPECT_TRUE(tracker->getConverter()->toString(text, sizeof(text)));
    EXPECT_STREQ(text, "0.250000");
}

// The seven kinds through the converter a binding makes: numbers written
// count as seen, a text written does not (the widget then shows it in its
// canonical form), and a refused text changes nothing.
TEST_F(ValueTrackerTest, EachKindOfVariableConvertsThroughItsBinding)
{
    float f = 1.0f;
    int i = 7;
    unsigned int u = 3;
    unsigned char b = 9;
    bool flag = false;
    ValueTracker::HexInt hex{255};
    std::string s = "text";

    const struct {
        const char* kind;
        std::function<void(Watcher&)> bind;
        const char* shown; // null: no text form
        const char* typed; // a valid text for the kind
        float typedValue;
        float fromFloat;
        float afterFloat;
    } cases[] = {
        {"float", [&](Watcher& w) { w.trackValue(f); }, "1.000000", "2.5", 2.5f, 2.9f, 2.9f},
        {"int", [&](Watcher& w) { w.trackValue(i); }, "7", "12", 12.0f, 2.9f, 2.0f},
        {"unsigned int", [&](Watcher& w) { w.trackValue(u); }, "3", "12", 12.0f, -1.0f, 4294967295.0f},
        {"unsigned char", [&](Watcher& w) { w.trackValue(b); }, nullptr, nullptr, 0.0f, -1.0f, 255.0f},
        {"bool", [&](Watcher& w) { w.trackValue(flag); }, "0", "2", 1.0f, 2.9f, 1.0f},
        {"HexInt", [&](Watcher& w) { w.trackValue(hex); }, "0000ff", "ff0", 4080.0f, 2.9f, 2.0f},
        {"string", [&](Watcher& w) { w.trackValue(s); }, "text", "12.5", 12.5f, 0.5f, 0.5f},
    };
    for (const auto& entry : cases) {
        SmartReference<Watcher> watcher = new Watcher;
        entry.bind(*watcher);
        EXPECT_EQ(watcher->mBindings, 1) << entry.kind;
        ValueTracker::TypedConverterBase& converter = *watcher->getConverter();
        char text[32] = {};
        EXPECT_EQ(converter.toString(text, sizeof(text)), entry.shown != nullptr) << entry.kind;
        if (entry.shown) {
            EXPECT_STREQ(text, entry.shown) << entry.kind;
        }
        EXPECT_FALSE(converter.detectChange()) << entry.kind;

        // Any text is a string; no other kind reads this one.
        const float before = converter.toFloat();
        if (std::string(entry.kind) != "string") {
            EXPECT_FALSE(converter.fromString("not a number")) << entry.kind;
            EXPECT_EQ(converter.toFloat(), before) << entry.kind;
        }
        if (entry.typed) {
            EXPECT_TRUE(converter.fromString(entry.typed)) << entry.kind;
            EXPECT_EQ(converter.toFloat(), entry.typedValue) << entry.kind;
            EXPECT_TRUE(converter.detectChange()) << entry.kind;
            EXPECT_FALSE(converter.detectChange()) << entry.kind;
        }
        converter.fromFloat(entry.fromFloat);
        EXPECT_EQ(converter.toFloat(), entry.afterFloat) << entry.kind;
        EXPECT_FALSE(converter.detectChange()) << entry.kind;
        converter.fromBool(false);
        EXPECT_FALSE(converter.toBool()) << entry.kind;
        converter.fromInt(1);
        EXPECT_EQ(converter.toInt(), 1) << entry.kind;
        EXPECT_FALSE(converter.detectChange()) << entry.kind;
    }
}

TEST_F(ValueTrackerTest, FloatTextThatIsNotFiniteLeavesTheVariable)
{
    float value = 4.0f;
    SmartReference<ValueTracker> tracker = new ValueTracker;
    tracker->trackValue(value);
    for (const char* text : {"nan", "inf", "-inf", "1e39"}) {
        EXPECT_FALSE(tracker->getConverter()->fromString(text)) << text;
        EXPECT_EQ(value, 4.0f) << text;
    }
    // A variable that became not-a-number elsewhere reports a change every
    // time, so the widget keeps showing what it holds.
    value = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(tracker->getConverter()->detectChange());
    EXPECT_TRUE(tracker->getConverter()->detectChange());
}

TEST_F(ValueTrackerTest, TheBoundWidgetNoticesAnOutsideChangeOnce)
{
    int value = 7;
    SmartReference<Watcher> watcher = new Watcher;
    watcher->trackValue(value);
    vesk::GUI::setRoot(watcher);
    mDriver.frame();
    EXPECT_EQ(watcher->mRefreshes, 0);
    value = 8;
    mDriver.frame();
    mDriver.frame();
    EXPECT_EQ(watcher->mRefreshes, 1);

    // Text typed into the widget is shown again in its canonical form.
    EXPECT_TRUE(watcher->getConverter()->fromString("012"));
    EXPECT_EQ(value, 10);
    mDriver.frame();
    EXPECT_EQ(watcher->mRefreshes, 2);

    // Rebinding replaces the converter and tells the widget.
    int other = 1;
    watcher->trackValue(other);
    EXPECT_EQ(watcher->mBindings, 2);
    watcher->getConverter()->fromInt(5);
    EXPECT_EQ(other, 5);
    EXPECT_EQ(value, 10);
}
