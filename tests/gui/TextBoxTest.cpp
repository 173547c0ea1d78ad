#include <gtest/gtest.h>

#include <SDL_keyboard.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "corvane/gui/GUI.h"
#include "corvane/gui/GUIDraw.h"
#include "corvane/gui/TextBox.h"
#include "corvane/platform/services/WindowSystem.h"
#include "support/CallbackCounter.h"
#include "support/GUIFrameTest.h"
#include "support/TextRunRecorder.h"

using corvane_test::CallbackCounter;
using vesk::Control;
using vesk::GUIRect;
using vesk::SmartReference;
using vesk::TextBox;
using vesk::WindowSystem;

namespace {

using corvane_test::LEFT;

// The place value of the last figure of a number's text: 1e-5 for "1.2e-4".
double lastFigure(const std::string& text)
{
    const size_t e = text.find('e');
    const std::string mantissa = text.substr(0, e);
    const int exponent = e == std::string::npos ? 0 : std::atoi(text.c_str() + e + 1);
    const size_t point = mantissa.find('.');
    const int decimals = point == std::string::npos ? 0 : int(mantissa.size() - point - 1);
    return std::pow(10.0, exponent - decimals);
}

// The shortest text of a number below one: one figure and its exponent,
// "-1e-7".
std::string oneFigure(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.0e", static_cast<double>(value));
    std::string result = text;
    const size_t digits = result.find("e-") + 2;
    while (result[digits] == '0')
        result.erase(digits, 1);
    return result;
}

} // namespace

// A text box at (10, 10)-(210, 30) of a root over the window, beside a
// plain control that can take the focus away.
class TextBoxTest : public corvane_test::GUIFrameTest
{
protected:
    template <typename T>
    SmartReference<TextBox> boxFor(T& value)
    {
        SmartReference<Control> root = new Control;
        root->setBounds(GUIRect(0, 0, 500, 400));
        mBox = new TextBox("initial");
        mBox->setBounds(GUIRect(10, 10, 210, 30));
        mBox->trackValue(value);
        root->add(mBox);
        mOther = new Control;
        mOther->setBounds(GUIRect(300, 10, 350, 30));
        root->add(mOther);
        vesk::GUI::setRoot(root);
        mCommits.listen(mBox->mCallback);
        mReturns.listen(mBox->mReturnCallback);
        return mBox;
    }

    void focus()
    {
        vesk::GUI::setFocus(SmartReference<Control>(mBox));
        mDriver.frame();
    }

    // A key pressed and released in one frame, the modifiers held from a
    // frame before (the box reads Shift as the last frame left it).
    void key(SDL_Keycode code, uint16_t modifiers = 0)
    {
        mDriver.holdModifiers(modifiers);
        mDriver.frame();
        mDriver.keyDown(code);
        mDriver.frame();
        mDriver.keyUp(code);
        mDriver.holdModifiers(0);
        mDriver.frame();
    }

    void type(const char* text) { mDriver.typeText(text); }

    // The widths the box asks for, standard and small; it stays small.
    void desiredWidths(float& standard, float& small)
    {
        float height = 0.0f;
        bool stretchWidth = false, stretchHeight = false;
        mBox->getDesiredSize(standard, height, stretchWidth, stretchHeight);
        mBox->setSmall(true);
        mBox->getDesiredSize(small, height, stretchWidth, stretchHeight);
    }

    // The text the box draws after a frame at rest or edited (the caret
    // comes after it).
    corvane_test::TextRunRecorder::Run drawnText(bool editing)
    {
        vesk::GUI::setFocus(editing ? SmartReference<Control>(mBox) : mOther);
        mDriver.frame();
        const corvane_test::TextRunRecorder recorder;
        vesk::GUI::draw();
        EXPECT_FALSE(recorder.runs().empty());
        return recorder.runs().empty() ? corvane_test::TextRunRecorder::Run() : recorder.runs()[0];
    }

    void expectEdit(const char* text, size_t caret, size_t anchor, const char* step)
    {
        EXPECT_STREQ(mBox->getText(), text) << step;
        EXPECT_EQ(mBox->getCaret(), caret) << step;
        EXPECT_EQ(mBox->getAnchor(), anchor) << step;
    }

    SmartReference<TextBox> mBox;
    SmartReference<Control> mOther;
    CallbackCounter mCommits;
    CallbackCounter mReturns;
};

TEST_F(TextBoxTest, KeysMoveTheCaretExtendTheSelectionAndEdit)
{
    std::string name = "steel";
    boxFor(name);
    focus();
    expectEdit("steel", 0, 5, "the focus selects all, caret at the start");
    const struct {
        const char* name;
        SDL_Keycode key;
        uint16_t modifiers;
        const char* typed;
        const char* text;
        size_t caret, anchor;
    } steps[] = {
        {"typing replaces the selection", 0, 0, "brass", "brass", 5, 5},
        {"Left", SDLK_LEFT, 0, nullptr, "brass", 4, 4},
        {"Shift+Left extends", SDLK_LEFT, KMOD_LSHIFT, nullptr, "brass", 3, 4},
        {"Shift+Home extends to the start", SDLK_HOME, KMOD_LSHIFT, nullptr, "brass", 0, 4},
        {"Right collapses onto the caret", SDLK_RIGHT, 0, nullptr, "brass", 1, 1},
        {"Shift+End", SDLK_END, KMOD_LSHIFT, nullptr, "brass", 5, 1},
        {"Backspace erases the selection", SDLK_BACKSPACE, 0, nullptr, "b", 1, 1},
        {"typing at the caret", 0, 0, "olt", "bolt", 4, 4},
        {"Home", SDLK_HOME, 0, nullptr, "bolt", 0, 0},
        {"Backspace at the start erases nothing", SDLK_BACKSPACE, 0, nullptr, "bolt", 0, 0},
        {"Del erases forwards", SDLK_DELETE, 0, nullptr, "olt", 0, 0},
        {"Shift+Right", SDLK_RIGHT, KMOD_LSHIFT, nullptr, "olt", 1, 0},
        {"Shift+Right", SDLK_RIGHT, KMOD_LSHIFT, nullptr, "olt", 2, 0},
        {"Del erases the selection", SDLK_DELETE, 0, nullptr, "t", 0, 0},
        {"End", SDLK_END, 0, nullptr, "t", 1, 1},
        {"Right stops at the end", SDLK_RIGHT, 0, nullptr, "t", 1, 1},
        {"Backspace", SDLK_BACKSPACE, 0, nullptr, "", 0, 0},
        {"an empty text ignores Left", SDLK_LEFT, 0, nullptr, "", 0, 0},
        {"and Del", SDLK_DELETE, 0, nullptr, "", 0, 0},
    };
    for (const auto& step : steps) {
        if (step.typed)
            type(step.typed);
        else
            key(step.key, step.modifiers);
        expectEdit(step.text, step.caret, step.anchor, step.name);
    }
    EXPECT_EQ(mCommits.count, 0) << "nothing is committed while editing";
    EXPECT_EQ(name, "steel");
}

TEST_F(TextBoxTest, ReturnCommitsRunsBothEventsAndTheFocusLossCommitsAgain)
{
    float gloss = 0.5f;
    boxFor(gloss);
    focus();
    type("2.5");
    key(SDLK_RETURN);
    EXPECT_EQ(gloss, 2.5f);
    EXPECT_EQ(mReturns.count, 1);
    EXPECT_EQ(mCommits.count, 2) << "Return, then the loss of focus";
    EXPECT_FALSE(vesk::GUI::getFocus());
    EXPECT_EQ(mCommits.sender, mBox.get());

    focus();
    type("shiny");
    mBox->textToValue();
    EXPECT_EQ(gloss, 2.5f);
    EXPECT_STREQ(mBox->getText(), "2.5") << "a bad number shows the value again";
    EXPECT_EQ(mCommits.count, 2) << "and raises nothing";

    mBox->selectAll();
    type("7");
    vesk::GUI::setFocus(mOther);
    EXPECT_EQ(gloss, 7.0f) << "the loss of focus commits";
    EXPECT_EQ(mCommits.count, 3);
    EXPECT_EQ(mReturns.count, 1);
}

// Escape drops whatever was typed, from any text, and writes nothing back:
// not even the shown number, which may be shorter than the value.
TEST_F(TextBoxTest, EscapeShowsTheValueAgainAndEndsTheEditWritingNothing)
{
    std::string name = "Main Camera";
    float gloss = 123.456f;
    unsigned width = 40000;
    const struct {
        const char* what;
        std::function<void()> bind;
        std::function<bool()> unchanged;
        const char* typed;
        int backspaces;
        const char* shown;
    } cases[] = {
        {"a name retyped", [&] { boxFor(name); }, [&] { return name == "Main Camera"; }, "zzz", 0, "Main Camera"},
        {"a name emptied", [&] { boxFor(name); }, [&] { return name == "Main Camera"; }, nullptr, 1, "Main Camera"},
        {"a name left as it was", [&] { boxFor(name); }, [&] { return name == "Main Camera"; }, nullptr, 0,
         "Main Camera"},
        {"a float shown short", [&] { boxFor(gloss); }, [&] { return gloss == 123.456f; }, "2.5", 0, "123.5"},
        {"a float emptied", [&] { boxFor(gloss); }, [&] { return gloss == 123.456f; }, nullptr, 1, "123.5"},
        {"an unsigned", [&] { boxFor(width); }, [&] { return width == 40000u; }, "32768", 0, "40000"},
        {"an unsigned, letters", [&] { boxFor(width); }, [&] { return width == 40000u; }, "wide", 0, "40000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.bind();
        CallbackCounter cancels;
        cancels.listen(mBox->mCancelCallback);
        focus();
        if (c.typed)
            type(c.typed);
        for (int i = 0; i < c.backspaces; ++i)
            key(SDLK_BACKSPACE);
        key(SDLK_ESCAPE);
        expectEdit(c.shown, std::strlen(c.shown), std::strlen(c.shown), "the value is shown again");
        EXPECT_FALSE(vesk::GUI::getFocus()) << "the edit has ended";
        EXPECT_TRUE(c.unchanged());
        EXPECT_EQ(mCommits.count, 0);
        EXPECT_EQ(mReturns.count, 0);
        EXPECT_EQ(cancels.count, 1);
        EXPECT_EQ(cancels.sender, mBox.get());
    }
}

TEST_F(TextBoxTest, AnOutsideChangeReplacesTheTextEvenWhileEditing)
{
    int count = 3;
    boxFor(count);
    focus();
    type("12");
    count = 40;
    mDriver.frame();
    EXPECT_STREQ(mBox->getText(), "40");
    vesk::GUI::setFocus(mOther);
    EXPECT_EQ(count, 40);
}

// A value given to a box as it takes the focus shows selected whole,
// whether or not its owner showed it first, so that typing replaces it.
TEST_F(TextBoxTest, AValueGivenAsTheBoxTakesTheFocusIsSelectedWhole)
{
    std::string name = "Main Camera";
    float gloss = 0.5f;
    unsigned width = 1080;
    const struct {
        const char* what;
        std::function<void()> bind;
        std::function<void()> change;
        const char* shown;
    } values[] = {
        {"a name", [&] { boxFor(name); }, [&] { name = "Sky Light"; }, "Sky Light"},
        {"a float", [&] { boxFor(gloss); }, [&] { gloss = 250.25f; }, "250.2"},
        {"an unsigned", [&] { boxFor(width); }, [&] { width = 999999; }, "999999"},
    };
    for (const bool shownByOwner : {false, true}) {
        for (const auto& value : values) {
            SCOPED_TRACE(std::string(value.what) + (shownByOwner ? ", shown by its owner" : ""));
            value.bind();
            mDriver.frame();
            value.change();
            if (shownByOwner)
                mBox->valueToText();
            vesk::GUI::setFocus(SmartReference<Control>(mBox));
            mDriver.frame();
            expectEdit(value.shown, 0, std::strlen(value.shown), "selected whole");
            type("7");
            expectEdit("7", 1, 1, "typing replaces it");
            vesk::GUI::setFocus(mOther);
        }
    }
}

TEST_F(TextBoxTest, NumbersShowFourSignificantFiguresAndStringsShowWhole)
{
    const struct {
        float value;
        const char* shown;
    } floats[] = {
        {0.5f, "0.5"},
        {1.0f, "1.0"},
        {123.456f, "123.5"},
        {0.123456f, "0.123"},
        {-0.05f, "-0.05"},
        {1234.6f, "1235"},
        {12345.678f, "12346"},
        {123456.7f, "123457"},
        {0.0f, "0.0"},
        {0.001f, "0.001"},
        {-0.0012345f, "-0.001"},
        {0.0009999f, "0.001"},
        // Rounded, never cut: the shown number is the nearest of its
        // figures, a carry into the whole part included.
        {0.009982888f, "0.01"},
        {-161.594f, "-161.6"},
        {0.4856f, "0.486"},
        {9.9996f, "10.0"},
        {-99.9996f, "-100.0"},
        {999.96f, "1000"},
        {0.0015f, "0.002"},
        {0.0014999999f, "0.001"},
        {0.0005f, "0.001"},
        // Four figures, leading zeros counted, would show these as zero.
        {0.0001f, "1e-4"},
        {0.000123456f, "1.23456e-4"},
        {-0.00042f, "-4.2e-4"},
        {1e-7f, "1e-7"},
        {std::numeric_limits<float>::denorm_min(), "1.4013e-45"},
        {-std::numeric_limits<float>::denorm_min(), "-1.4013e-45"},
        // Every integer of up to seven digits is a float; past that the plain
        // form would show digits the float does not hold.
        {9999999.0f, "9999999"},
        {-9999999.0f, "-9999999"},
        {1e7f, "1e7"},
        {16777217.0f, "1.67772e7"},
        {1e30f, "1e30"},
        {-1e30f, "-1e30"},
        {std::numeric_limits<float>::max(), "3.40282e38"},
    };
    float value = 0;
    boxFor(value);
    for (const auto& entry : floats) {
        value = entry.value;
        mDriver.frame();
        EXPECT_STREQ(mBox->getText(), entry.shown) << entry.value;
    }
    int number = 42;
    mBox->trackValue(number);
    EXPECT_STREQ(mBox->getText(), "42");
    std::string name = "2024.0815";
    mBox->trackValue(name);
    EXPECT_STREQ(mBox->getText(), "2024.0815") << "a name of digits is not a number";
    focus();
    vesk::GUI::setFocus(mOther);
    EXPECT_EQ(name, "2024.0815");
}

// A number wider than its box shows, while the box is not edited, in as many
// figures as fit with its exponent kept: it reads as the value rounded, never
// as the start of its text (16777216 as "1.6777", 9999999 as "999999"). A
// colour, which has no shorter form, shows cut with a mark. The edit shows
// the whole text.
TEST_F(TextBoxTest, ANumberTooWideForItsBoxShowsRoundedOrMarkedNeverCutShort)
{
    float real = 0.0f;
    int whole = 0;
    unsigned count = 0;
    vesk::ValueTracker::HexInt color;
    struct Value {
        std::string what;
        std::function<void()> bind;
        double value; // NaN: no decimal number
    };
    std::vector<Value> values;
    for (const float entry : {1e7f, 16777216.0f, 9999999.0f, -9999999.0f, -16777216.0f, -1.2345e-8f, 1.2345e-8f,
                              123456.7f, -123456.7f, 1234.5f, 0.123456f, -0.05f, 1e30f, -1e30f,
                              std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest()}) {
        values.push_back({"the float " + std::to_string(entry), [&, entry] { real = entry; boxFor(real); }, entry});
    }
    for (const int entry : {16777216, -16777216, std::numeric_limits<int>::min()})
        values.push_back({"the int " + std::to_string(entry), [&, entry] { whole = entry; boxFor(whole); }, double(entry)});
    values.push_back({"the largest unsigned", [&] { count = UINT_MAX; boxFor(count); }, double(UINT_MAX)});
    values.push_back({"a colour", [&] { color.value = 0xc08040; boxFor(color); },
                      std::numeric_limits<double>::quiet_NaN()});

    const char* const mark = "\x85";
    ASSERT_TRUE(vesk::GUIDraw::init());
    for (const Value& value : values) {
        value.bind();
        float standard = 0.0f, small = 0.0f;
        desiredWidths(standard, small);
        for (const float width : {200.0f, standard, small, 24.0f}) {
            SCOPED_TRACE(value.what + " in a box " + std::to_string(width) + " wide");
            mBox->setBounds(GUIRect(10, 10, 10 + width, 30));
            for (const bool editing : {false, true}) {
                const corvane_test::TextRunRecorder::Run run = drawnText(editing);
                const std::string text = mBox->getText();
                const bool fits = run.extent.getWidth() == run.glyphs.getWidth();
                if (editing || width == 200.0f) {
                    EXPECT_EQ(run.text, text) << "the whole text";
                    EXPECT_TRUE(fits || editing);
                    continue;
                }
                EXPECT_TRUE(fits) << "\"" << run.text << "\" is cut";
                if (std::isnan(value.value) || run.text.find(mark) != std::string::npos) {
                    ASSERT_GE(run.text.size(), 1u);
                    EXPECT_EQ(run.text.substr(run.text.size() - 1), mark) << run.text;
                    EXPECT_EQ(text.compare(0, run.text.size() - 1, run.text, 0, run.text.size() - 1), 0) << run.text;
                    EXPECT_TRUE(std::isnan(value.value) || width < 30.0f) << "a number fits in one figure";
                    continue;
                }
                // Rounded to one figure at least, or to the shown text's
                // decimals (4 figures, leading zeros counted).
                char* end = nullptr;
                const double shown = std::strtod(run.text.c_str(), &end);
                EXPECT_EQ(*end, 0) << run.text;
                const double figure = std::pow(10.0, std::floor(std::log10(std::fabs(value.value))));
                EXPECT_LE(std::fabs(shown - value.value), std::max(0.5 * figure, 5e-4)) << run.text;
            }
        }
    }
    real = 16777216.0f;
    boxFor(real);
    float standard = 0.0f, small = 0.0f;
    desiredWidths(standard, small);
    mBox->setBounds(GUIRect(10, 10, 10 + standard, 30));
    mDriver.frame();
    EXPECT_EQ(mBox->getShownText(), "1.68e7") << "the value in full is " << mBox->getText();
}

// Four figures with the leading zeros counted leave nothing of a number
// below 0.001 but "0.0". In each box width in use (stretched, standard,
// small), at rest and while edited, such a number shows in figures with its
// exponent instead: the text drawn reads back as the value to the figures
// it shows, never as zero. A box at rest too narrow for even one figure and
// the exponent shows the sign and a mark, no figure that would read as a
// larger number. Looking at it in the edit writes nothing.
TEST_F(TextBoxTest, ANumberThatIsNotZeroNeverShowsAsZero)
{
    float real = 0.0f;
    boxFor(real);
    float standard = 0.0f, small = 0.0f;
    desiredWidths(standard, small);
    ASSERT_TRUE(vesk::GUIDraw::init());
    for (const float magnitude : {1e-7f, 0.000123456f, 0.0001f, 0.00042f, 0.0009994f, 1.2345e-8f, 3e-21f,
                                  std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min()}) {
        for (const float sign : {1.0f, -1.0f}) {
            const float value = sign * magnitude;
            real = value;
            for (const float width : {200.0f, standard, small}) {
                mBox->setBounds(GUIRect(10, 10, 10 + width, 30));
                for (const bool editing : {false, true}) {
                    SCOPED_TRACE(testing::PrintToString(value) + " in a box " + std::to_string(width) + " wide" +
                                 (editing ? ", edited" : ", at rest"));
                    const corvane_test::TextRunRecorder::Run run = drawnText(editing);
                    EXPECT_EQ(run.text, mBox->getShownText());
                    EXPECT_TRUE(editing || run.extent.getWidth() == run.glyphs.getWidth()) << run.text << " is cut";
                    // The room for text: the width less the inset and the frame.
                    const float room = width - 4.0f;
                    if (!editing && mBox->getFont().getStringWidth(oneFigure(value).c_str(), UINT32_MAX) > room) {
                        EXPECT_EQ(run.text, std::string(value < 0.0f ? "-" : "") + "\x85");
                        continue;
                    }
                    char* end = nullptr;
                    const double shown = std::strtod(run.text.c_str(), &end);
                    EXPECT_EQ(*end, 0) << run.text;
                    EXPECT_NE(shown, 0.0) << run.text;
                    EXPECT_LE(std::fabs(shown - value), 0.5 * lastFigure(run.text) * (1.0 + 1e-9)) << run.text;
                }
            }
            vesk::GUI::setFocus(mOther);
            EXPECT_EQ(real, value) << "the value keeps its precision";
            EXPECT_EQ(mCommits.count, 0);
        }
    }
}

// The shown text may be the value rounded to four figures: a box left untouched
// (caret and selection moved, nothing typed) writes nothing and raises no
// commit, however the edit ends. A box typed in writes what it holds, also
// when that is the shown text typed over or typed back to: the user asked
// for that number. An emptied text is a value only for a string.
TEST_F(TextBoxTest, OnlyABoxTheUserTypedInWrites)
{
    float number = 0.0f;
    unsigned width = 0;
    vesk::ValueTracker::HexInt color;
    std::string name;
    struct Kind {
        std::string what;
        std::function<void()> bind; // the start value, then the binding
        const char* shown;
        const char* edited;
        std::function<bool()> holdsStart;
        std::function<bool()> holdsShown; // the value the shown text spells
        std::function<bool()> holdsEdited;
        bool emptiedWrites;
    };
    std::vector<Kind> kinds;
    const struct {
        const char* what;
        float value;
        const char* shown;
        float shownValue;
    } floats[] = {{"0.00042", 0.00042f, "4.2e-4", 0.00042f},
                  {"-0.000123456789", -0.000123456789f, "-1.23457e-4", -1.23457e-4f},
                  {"0.123456", 0.123456f, "0.123", 0.123f},
                  {"1e-7", 1e-7f, "1e-7", 1e-7f},
                  {"123456.7", 123456.7f, "123457", 123457.0f},
                  {"-1e30", -1e30f, "-1e30", -1e30f}};
    for (const auto& entry : floats) {
        const float start = entry.value;
        const float shownValue = entry.shownValue;
        kinds.push_back({std::string("the float ") + entry.what, [&, start] { number = start; boxFor(number); },
                         entry.shown, "0.5", [&, start] { return number == start; },
                         [&, shownValue] { return number == shownValue; }, [&] { return number == 0.5f; }, false});
    }
    kinds.push_back({"an unsigned", [&] { width = 40000; boxFor(width); }, "40000", "32768",
                     [&] { return width == 40000u; }, [&] { return width == 40000u; },
                     [&] { return width == 32768u; }, false});
    kinds.push_back({"a colour", [&] { color.value = 0xc08040; boxFor(color); }, "c08040", "102030",
                     [&] { return color.value == 0xc08040; }, [&] { return color.value == 0xc08040; },
                     [&] { return color.value == 0x102030; }, false});
    kinds.push_back({"a name", [&] { name = "Main Camera"; boxFor(name); }, "Main Camera", "Sky",
                     [&] { return name == "Main Camera"; }, [&] { return name == "Main Camera"; },
                     [&] { return name == "Sky"; }, true});

    enum Edit { EDIT_NONE, EDIT_COPIED, EDIT_RETYPED, EDIT_TYPED_BACK, EDIT_CHANGED, EDIT_EMPTIED };
    const struct {
        const char* what;
        std::function<void()> end;
    } ends[] = {
        {"focus loss", [&] { vesk::GUI::setFocus(mOther); }},
        {"Tab", [&] { key(SDLK_TAB); }},
        {"Return", [&] { key(SDLK_RETURN); }},
    };
    for (const Kind& kind : kinds) {
        for (const Edit edit : {EDIT_NONE, EDIT_COPIED, EDIT_RETYPED, EDIT_TYPED_BACK, EDIT_CHANGED, EDIT_EMPTIED}) {
            for (const auto& end : ends) {
                SCOPED_TRACE(kind.what + ", edit " + std::to_string(edit) + ", ended by " + end.what);
                kind.bind();
                mCommits.count = 0;
                ASSERT_STREQ(mBox->getText(), kind.shown);
                mDriver.stroke(LEFT, {{100, 20}});
                ASSERT_EQ(vesk::GUI::getFocus().get(), mBox.get());
                key(SDLK_HOME);
                key(SDLK_END, KMOD_LSHIFT);
                if (edit == EDIT_COPIED) {
                    key(SDLK_c, KMOD_LCTRL);
                } else if (edit == EDIT_RETYPED) {
                    type(kind.shown);
                } else if (edit == EDIT_TYPED_BACK) {
                    key(SDLK_END);
                    type("9");
                    key(SDLK_BACKSPACE);
                } else if (edit == EDIT_CHANGED) {
                    type(kind.edited);
                } else if (edit == EDIT_EMPTIED) {
                    key(SDLK_BACKSPACE);
                }
                end.end();
                // An empty text takes no Tab or Return: the focus loss ends it.
                vesk::GUI::setFocus(mOther);
                mDriver.frame();
                if (edit == EDIT_CHANGED) {
                    EXPECT_TRUE(kind.holdsEdited());
                    EXPECT_GE(mCommits.count, 1);
                } else if (edit == EDIT_RETYPED || edit == EDIT_TYPED_BACK) {
                    EXPECT_TRUE(kind.holdsShown()) << "the typed number is written";
                    EXPECT_GE(mCommits.count, 1);
                } else if (edit == EDIT_EMPTIED && kind.emptiedWrites) {
                    EXPECT_STREQ(name.c_str(), "");
                    EXPECT_GE(mCommits.count, 1);
                } else {
                    EXPECT_TRUE(kind.holdsStart()) << "the value keeps its full precision";
                    EXPECT_EQ(mCommits.count, 0);
                    EXPECT_STREQ(mBox->getText(), kind.shown);
                }
            }
        }
    }
}

// An edit that ends unchanged tells the owner the way Escape does, so that
// a box shown only while it edits (a rename) goes away.
TEST_F(TextBoxTest, AnEditEndedUnchangedRaisesTheCancelEvent)
{
    std::string name = "Main Camera";
    boxFor(name);
    CallbackCounter cancels;
    cancels.listen(mBox->mCancelCallback);
    focus();
    vesk::GUI::setFocus(mOther);
    EXPECT_EQ(cancels.count, 1);
    EXPECT_EQ(cancels.sender, mBox.get());
    EXPECT_EQ(mCommits.count, 0);
    focus();
    type("Sky");
    vesk::GUI::setFocus(mOther);
    EXPECT_EQ(cancels.count, 1) << "a changed text commits";
    EXPECT_EQ(mCommits.count, 1);
    EXPECT_EQ(name, "Sky");
}

// A string longer than the formatting buffer shows whole, and a commit
// without an edit writes it back unchanged.
TEST_F(TextBoxTest, ALongStringShowsWholeAndSurvivesAClickInAndOut)
{
    std::string longName(300, 'x');
    longName += "end";
    const std::string original = longName;
    boxFor(longName);
    EXPECT_EQ(std::string(mBox->getText()), original);
    mDriver.stroke(LEFT, {{100, 20}});
    EXPECT_EQ(vesk::GUI::getFocus().get(), mBox.get());
    mDriver.stroke(LEFT, {{320, 20}});
    vesk::GUI::setFocus(mOther);
    EXPECT_EQ(longName, original);
}

TEST_F(TextBoxTest, TwoPressesWithinAThirdOfASecondSelectAllAndADragSelects)
{
    std::string name = "abcdefgh";
    boxFor(name);
    focus();
    // The third character boundary: 3 points of margin, then three letters.
    const int x = 10 + 3 + int(mBox->getFont().getStringWidth("abc", 3));
    mDriver.stroke(LEFT, {{x, 20}});
    expectEdit("abcdefgh", 3, 3, "a press places the caret");
    for (int i = 0; i < 5; ++i)
        mDriver.frame();
    mDriver.stroke(LEFT, {{x, 20}});
    expectEdit("abcdefgh", 0, 8, "a second press within 0.33 s selects all");
    for (int i = 0; i < 25; ++i)
        mDriver.frame();
    mDriver.stroke(LEFT, {{x, 20}});
    expectEdit("abcdefgh", 3, 3, "a press after the window places the caret");

    for (int i = 0; i < 25; ++i)
        mDriver.frame();
    const int end = 10 + 3 + int(mBox->getFont().getStringWidth("abcdefgh", 8)) + 20;
    mDriver.stroke(LEFT, {{x, 20}, {end, 20}});
    EXPECT_EQ(mBox->getCaret(), 3u) << "the caret stays where the press put it";
    EXPECT_EQ(mBox->getAnchor(), 8u) << "the anchor follows the pointer";
}

TEST_F(TextBoxTest, PickingGoesToTheNearestCharacterBoundary)
{
    std::string name = "WiW";
    boxFor(name);
    const vesk::Font& font = mBox->getFont();
    const float w1 = font.getStringWidth("WiW", 1), w2 = font.getStringWidth("WiW", 2);
    const struct {
        float x;
        size_t position;
    } cases[] = {
        {0, 0}, {3 + 0.4f * w1, 0}, {3 + 0.6f * w1, 1}, {3 + w1 + 0.4f * (w2 - w1), 1},
        {3 + w2 + 1, 3}, {500, 3},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(mBox->pickCursorPosition(entry.x), entry.position) << entry.x;
}

// Ctrl is Cmd here: the shell holds both down for a physical Ctrl.
TEST_F(TextBoxTest, CutCopyAndPasteGoThroughTheClipboardAndPasteOnlyTypableText)
{
    std::string name = "copper";
    boxFor(name);
    focus();
    std::string clipboard;
    for (SDL_Keycode code : {SDLK_END, SDLK_LEFT, SDLK_LEFT})
        key(code);
    key(SDLK_LEFT, KMOD_LSHIFT);
    key(SDLK_LEFT, KMOD_LSHIFT);
    expectEdit("copper", 2, 4, "\"pp\" selected");

    key(SDLK_c, KMOD_LCTRL);
    ASSERT_TRUE(WindowSystem::pasteFromClipboard(clipboard));
    EXPECT_EQ(clipboard, "pp");
    expectEdit("copper", 2, 4, "copying keeps the text");

    key(SDLK_x, KMOD_LCTRL | KMOD_LSHIFT);
    expectEdit("copper", 2, 4, "Shift with Ctrl is no clipboard key");
    key(SDLK_x, KMOD_LCTRL);
    expectEdit("coer", 2, 2, "cut");
    ASSERT_TRUE(WindowSystem::pasteFromClipboard(clipboard));
    EXPECT_EQ(clipboard, "pp");

    ASSERT_TRUE(WindowSystem::copyToClipboard("a\tb\r\nc\x7f\xc3\xa9"));
    key(SDLK_v, KMOD_LCTRL);
    expectEdit("coabcer", 5, 5, "a pasted tab, line break or non-ASCII byte is dropped");

    key(SDLK_c, KMOD_LCTRL);
    EXPECT_FALSE(WindowSystem::pasteFromClipboard(clipboard) && !clipboard.empty())
        << "an empty selection copies an empty text";

    // An empty text still pastes.
    key(SDLK_HOME, KMOD_LSHIFT);
    key(SDLK_BACKSPACE);
    key(SDLK_END, KMOD_LSHIFT);
    key(SDLK_BACKSPACE);
    ASSERT_STREQ(mBox->getText(), "");
    ASSERT_TRUE(WindowSystem::copyToClipboard("zinc"));
    key(SDLK_v, KMOD_LCTRL);
    expectEdit("zinc", 4, 4, "pasted into an empty text");
    EXPECT_EQ(name, "copper");
}

// Ctrl+A selects the whole text of the focused box, wherever the caret and
// selection were, and what is typed next replaces it all; with Shift or Alt
// as well it is no command.
TEST_F(TextBoxTest, CtrlASelectsTheWholeTextAndTypingReplacesIt)
{
    const auto atEnd = [this] { key(SDLK_END); };
    const auto partSelected = [this] {
        key(SDLK_HOME);
        key(SDLK_RIGHT);
        key(SDLK_RIGHT, KMOD_LSHIFT);
    };
    const struct {
        const char* name;
        const char* start;
        std::function<void()> before;
        uint16_t modifiers;
        size_t caret, anchor;
        const char* typed;
        const char* result;
    } cases[] = {
        {"the caret at the end", "copper", atEnd, KMOD_LCTRL, 0, 6, "zinc", "zinc"},
        {"part selected", "copper", partSelected, KMOD_LCTRL, 0, 6, "tin", "tin"},
        {"the right Ctrl", "copper", atEnd, KMOD_RCTRL, 0, 6, "tin", "tin"},
        {"an empty text", "", [] {}, KMOD_LCTRL, 0, 0, "lead", "lead"},
        {"Shift+Ctrl+A", "copper", atEnd, KMOD_LCTRL | KMOD_LSHIFT, 6, 6, "s", "coppers"},
        {"Alt+Ctrl+A", "copper", atEnd, KMOD_LCTRL | KMOD_LALT, 6, 6, "s", "coppers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string name = c.start;
        boxFor(name);
        focus();
        c.before();
        key(SDLK_a, c.modifiers);
        expectEdit(c.start, c.caret, c.anchor, "after the A key");
        type(c.typed);
        key(SDLK_RETURN);
        EXPECT_EQ(name, c.result);
    }
}

TEST_F(TextBoxTest, QuickTapsBetweenFramesEachActOnce)
{
    std::string name = "steel";
    boxFor(name);
    focus();
    key(SDLK_END);
    for (int i = 0; i < 3; ++i) {
        mDriver.tap(SDLK_BACKSPACE);
        mDriver.frame();
    }
    expectEdit("st", 2, 2, "three Backspace taps erase three characters");
    mDriver.frame();
    expectEdit("st", 2, 2, "a tap does not repeat");
    mDriver.setFrameSeconds(1.0);
    mDriver.tap(SDLK_BACKSPACE);
    mDriver.frame();
    expectEdit("s", 1, 1, "a tap read by a one-second frame does not repeat");
}

// Under the fake clock (1/60 s a frame): one move at the press, the next
// 0.4 s later, then every 0.07 s, at most one a frame (every fifth frame).
TEST_F(TextBoxTest, AHeldKeyRepeatsAfterADelay)
{
    std::string name(80, 'a');
    boxFor(name);
    focus();
    key(SDLK_END);
    auto moved = [&]() { return int(80 - mBox->getCaret()); };
    mDriver.keyDown(SDLK_LEFT);
    mDriver.frame();
    EXPECT_EQ(moved(), 1) << "at the press";
    for (int i = 0; i < 22; ++i)
        mDriver.frame();
    EXPECT_EQ(moved(), 1) << "0.37 s later";
    for (int i = 0; i < 3; ++i)
        mDriver.frame();
    EXPECT_EQ(moved(), 2) << "0.42 s later";
    for (int i = 0; i < 30; ++i)
        mDriver.frame();
    EXPECT_EQ(moved(), 8) << "0.5 s of repeats";
    mDriver.keyUp(SDLK_LEFT);
    for (int i = 0; i < 30; ++i)
        mDriver.frame();
    EXPECT_EQ(moved(), 8) << "the release stops it";
}
