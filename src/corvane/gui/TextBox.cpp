#include "corvane/gui/TextBox.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "corvane/gui/GUI.h"
#include "corvane/gui/GUIDraw.h"
#include "corvane/gui/KeyShortcut.h"
#include "corvane/platform/core/AppClock.h"
#include "corvane/platform/core/StringFormat.h"
#include "corvane/platform/services/WindowSystem.h"
#include "cpr/src/Mat.h"

namespace vesk {

namespace {

// The double-click window.
constexpr float sClickSeconds = 0.33f;
// A held key repeats this long after its press, then at the interval.
constexpr float sRepeatDelay = 0.4f;
constexpr float sRepeatInterval = 0.07f;
constexpr unsigned sSignificantFigures = 4;
// All the figures a float holds: the most a number is shown in where four
// would show another number.
constexpr unsigned sFloatFigures = std::numeric_limits<float>::digits10;
// The font sheet's ellipsis: the end of a text cut to fit.
constexpr const char* sCutMark = "\x85";
// The widest text a number box makes room for whatever its value.
constexpr const char* sNumberRoom = "-0.000";
// The text starts this far right of the box's left edge.
constexpr float sTextInset = 3.0f;
// The caret keeps this much of the font size clear of the right edge.
constexpr float sCaretRoom = 0.5f;

} // namespace

const TextBox::KeyAction TextBox::sKeyActions[] = {
    {Input::KEY_TAB, &TextBox::commitAtEnd},    {Input::KEY_RETURN, &TextBox::commitOnReturn},
    {Input::KEY_BACKSPACE, &TextBox::backspace}, {Input::KEY_DELETE, &TextBox::forwardDelete},
    {Input::KEY_HOME, &TextBox::home},          {Input::KEY_END, &TextBox::end},
    {Input::KEY_LEFT, &TextBox::caretLeft},     {Input::KEY_RIGHT, &TextBox::caretRight},
};

// With Ctrl (or Cmd) alone.
const TextBox::KeyAction TextBox::sCommandKeyActions[] = {
    {Input::KEY_X, &TextBox::cut},
    {Input::KEY_C, &TextBox::copy},
    {Input::KEY_V, &TextBox::paste},
    {Input::KEY_A, &TextBox::selectAll},
};

const TextBox::KeyAction TextBox::sRepeatActions[REPEAT_COUNT] = {
    {Input::KEY_DELETE, &TextBox::forwardDelete},
    {Input::KEY_BACKSPACE, &TextBox::backspace},
    {Input::KEY_LEFT, &TextBox::caretLeft},
    {Input::KEY_RIGHT, &TextBox::caretRight},
};

TextBox::TextBox(const char* text)
{
    mFrameTexture = GUIDraw::createTexture("textboxframe.tga", GUIDraw::defaultTextureDesc());
    mSelectionTexture = GUIDraw::createTexture("textboxselection.tga", GUIDraw::defaultTextureDesc());
    setText(text);
}

TextBox::~TextBox() = default;

void TextBox::getDesiredSize(float& width, float& height, bool& stretchWidth, bool& stretchHeight) const
{
    ValueTracker::getDesiredSize(width, height, stretchWidth, stretchHeight);
    height = std::floor(1.25f * mFont.getSize());
    width = std::floor((mSmall ? 1.333f : 2.0f) * height);
    // Room for the text after the inset and for the caret after the text:
    // shown so, the text needs no scrolling. A box of a number with a
    // fraction has room at least for four figures below one with a sign,
    // and so for every value in four figures below a thousand and for a
    // small one's first figure with its exponent.
    float text = mFont.getStringWidth(mWidestText.c_str(), UINT32_MAX);
    if (mConverter->holdsFraction())
        text = std::max(text, mFont.getStringWidth(sNumberRoom, UINT32_MAX));
    if (text > 0.0f)
        width = std::max(width, std::ceil(sTextInset + text + sCaretRoom * mFont.getSize()));
    stretchWidth = mStretchable;
}

void TextBox::animateSelf()
{
    ValueTracker::animateSelf();
    // An outside change replaces even a text being typed.
    if (mConverter->detectChange())
        valueToText();
    if (!mFocused) {
        mScroll = 0.0f;
        fitText();
        return;
    }
    const float step = AppClock::Step;
    mBlinkPhase += step;
    if (mBlinkPhase > 1.0f)
        mBlinkPhase -= 1.0f;
    mClickTimer -= step;
    followCaret();
    for (uint32_t i = 0; i < REPEAT_COUNT; ++i) {
        float& countdown = mRepeats[i];
        if (countdown < 0.0f)
            continue;
        countdown -= step;
        if (countdown < 0.0f) {
            const KeyAction& entry = sRepeatActions[i];
            (this->*entry.action)();
            countdown = sRepeatInterval;
        }
    }
}

// Keeps the caret inside the box, half a font size from the right edge.
void TextBox::followCaret()
{
    const float cx = textWidth(mCaret);
    const float W = mBounds.getWidth();
    const float margin = sCaretRoom * mFont.getSize();
    if (cx > W + mScroll - margin)
        mScroll = cx - W + margin;
    else if (mScroll > cx)
        mScroll = cx;
    mScroll = std::min(mScroll, std::max(0.0f, textWidth(mText.size()) - W + margin));
}

// Unscrolled, the text runs from the inset to the frame's inner edge, and
// what passes it is cut off: a number cut so reads as another number, its
// last figures or its exponent gone. It shows in fewer figures instead, and
// where not even one fits, or it is no decimal number, cut with a mark.
void TextBox::fitText()
{
    mFittedText.clear();
    const float room = mBounds.getWidth() - sTextInset - 1.0f;
    if (mText.empty() || mConverter->holdsText() || textWidth(mText.size()) <= room)
        return;
    const auto fits = [&](const std::string& text) {
        return mFont.getStringWidth(text.c_str(), Font::sNoLimit) <= room;
    };
    if (mConverter->holdsDecimal()) {
        for (unsigned figures = sFloatFigures; figures > 0; --figures) {
            mFittedText = StringFormat::roundToFigures(heldNumber(), figures);
            if (!mFittedText.empty() && fits(mFittedText))
                return;
        }
    }
    // A cut keeps all but the last character at most; a number below one
    // keeps only its sign, as its first figures would read as a larger
    // number (the "1" of 1e-4) or as zero (the "0.0" of 0.0123).
    size_t kept = mText.size() - 1;
    const double number = mConverter->holdsDecimal() ? std::strtod(mText.c_str(), nullptr) : 0.0;
    if (number != 0.0 && std::fabs(number) < 1.0)
        kept = number < 0.0 ? 1 : 0;
    for (;; --kept) {
        mFittedText = mText.substr(0, kept) + sCutMark;
        if (kept == 0 || fits(mFittedText))
            return;
    }
}

void TextBox::drawSelf() const
{
    GUIRect frame = mBounds;
    applyEnabledLook(frame);
    GUIDraw::skinFrame(*mFrameTexture, frame);

    float x = 1.0f;
    float y = 1.0f;
    makeWorldSpace(x, y);
    GUIDraw::pushScissor({static_cast<int>(x), static_cast<int>(y), static_cast<int>(mBounds.getWidth() - 2.0f),
                          static_cast<int>(mBounds.getHeight() - 2.0f)},
                         true);
    const float fontSize = mFont.getSize();
    cpr::Mat::setMode(cpr::Mat::MODE_MODEL);
    cpr::Mat::push();
    cpr::Mat::translate(mBounds.getX0() + sTextInset - mScroll, std::floor(mBounds.getCenterY() - 0.5f * fontSize),
                        0.0f);
    if (mFocused && mCaret != mAnchor) {
        GUIRect selection(textWidth(selectionStart()), 0.0f, textWidth(selectionEnd()), fontSize);
        selection.setTexCoord(0.0f, 0.0f, 1.0f, 1.0f);
        GUIDraw::skinRect(*mSelectionTexture, selection);
    }
    const Font font = labelFont();
    font.printAt(0.0f, 0.0f, getShownText().c_str());
    if (mFocused && mBlinkPhase < 0.5f)
        font.printAt(std::floor(textWidth(mCaret) - 0.125f * fontSize), 2.0f, "|");
    cpr::Mat::setMode(cpr::Mat::MODE_MODEL);
    cpr::Mat::pop();
    GUIDraw::popScissor();
}

void TextBox::mouseDown(MouseButton button, float x, float)
{
    if (button != MOUSE_BUTTON_LEFT)
        return;
    if (mClickTimer > 0.0f) {
        selectAll();
        return;
    }
    mClickTimer = sClickSeconds;
    float y = 0.0f;
    makeLocalSpace(x, y);
    mCaret = mAnchor = std::min(pickCursorPosition(x), mText.size());
    mBlinkPhase = 0.0f;
}

void TextBox::mouseUp(MouseButton, float, float) {}

void TextBox::mouseDrag(MouseButton button, float x, float, float, float)
{
    if (button != MOUSE_BUTTON_LEFT)
        return;
    float y = 0.0f;
    makeLocalSpace(x, y);
    mAnchor = std::min(pickCursorPosition(x), mText.size());
}

bool TextBox::focusedInputKey(Input::Key key, const Input& input)
{
    if (!mFocused)
        return false;
    // Return may end in handlers that let go of this box.
    const SmartReference<TextBox> self(this);
    // Also from an empty text: everything typed is dropped.
    if (key == Input::KEY_ESCAPE) {
        cancelEdit();
        return true;
    }
    if (!mText.empty()) {
        for (const KeyAction& entry : sKeyActions) {
            if (entry.key == key) {
                (this->*entry.action)();
                break;
            }
        }
    }
    runCommandKeys(key, input);
    return true;
}

// Only the key being handled acts, so that a command key that arrives in
// the same frame as its modifier still acts once.
void TextBox::runCommandKeys(Input::Key key, const Input& input)
{
    if (!KeyShortcut{KeyShortcut::KEY_SHORTCUT_CMD, key}.applied(input))
        return;
    for (const KeyAction& entry : sCommandKeyActions) {
        if (entry.key == key) {
            (this->*entry.action)();
            return;
        }
    }
}

void TextBox::cut()
{
    copy();
    deleteSelection();
}

void TextBox::copy()
{
    const std::string selected = mText.substr(selectionStart(), selectionEnd() - selectionStart());
    WindowSystem::copyToClipboard(selected.c_str());
}

void TextBox::paste()
{
    std::string pasted;
    if (!WindowSystem::pasteFromClipboard(pasted))
        return;
    // Only what typing could enter: a line break or tab from elsewhere
    // must not reach a one-line field and the names it commits to.
    pasted.erase(std::remove_if(pasted.begin(), pasted.end(), [](char c) { return !Input::isTypable(c); }),
                 pasted.end());
    if (!pasted.empty())
        insertText(pasted);
}

void TextBox::focusedInputText(const char* text)
{
    if (mFocused && text)
        insertText(text);
}

void TextBox::checkShortcutSelf(const Input& input)
{
    ValueTracker::checkShortcutSelf(input);
    for (uint32_t i = 0; i < REPEAT_COUNT; ++i) {
        // Only a key still held repeats: a tap that a slow frame read whole
        // must not repeat at the frame's long step.
        const Input::ButtonState& state = input.keys[sRepeatActions[i].key];
        if (!state.down)
            mRepeats[i] = -1.0f;
        else if (state.pressed)
            mRepeats[i] = sRepeatDelay;
    }
    mShiftHeld = input.keys[Input::KEY_SHIFT].down;
}

void TextBox::endFocusedEdit()
{
    if (dynamic_cast<TextBox*>(GUI::getFocus().get()))
        GUI::setFocus(SmartReference<Control>());
}

void TextBox::setFocused(bool focused)
{
    ValueTracker::setFocused(focused);
    if (!focused) {
        if (!mCancelling)
            textToValue();
        return;
    }
    // A value given as the box takes the focus counts as seen here: found
    // by the next frame's change check, it would put the caret at the end
    // and undo the selection, so that typing would add to the old text.
    if (mConverter->detectChange())
        valueToText();
    selectAll();
}

void TextBox::setMouseOver(bool mouseOver)
{
    setMouseOverCursor(mouseOver, WindowSystem::MOUSE_CURSOR_TEXT);
}

void TextBox::trackNewValue()
{
    valueToText();
}

void TextBox::selectAll()
{
    mCaret = 0;
    mAnchor = mText.size();
    mBlinkPhase = 0.0f;
}

bool TextBox::hideInto(Control& owner)
{
    if (mHidden)
        return false;
    const bool focused = hasFocus(false);
    setHidden(true);
    if (focused)
        GUI::setFocus(SmartReference<Control>(&owner));
    return true;
}

void TextBox::valueToText()
{
    // Sized to the value: a long bound string must show whole, or the next
    // commit would write the shortened text over it.
    std::vector<char> buffer(mConverter->textCapacity(), 0);
    if (buffer.empty() || !mConverter->toString(buffer.data(), static_cast<unsigned>(buffer.size()))) {
        mText.clear();
    } else {
        mText = buffer.data();
        // A string is the user's own text, however much it looks like a
        // number; a plain decimal shows rounded to four figures.
        if (!mConverter->holdsText() && isPlainDecimal(mText))
            mText = StringFormat::roundPlainFigures(heldNumber(), sSignificantFigures);
        keepNonZero();
    }
    mTyped = false;
    mCaret = mAnchor = mText.size();
    mBlinkPhase = 0.0f;
}

// A number's text with a point is a float's, in six decimals that are
// rounded already: the figures shown are rounded from the value itself, so
// that rounding twice never moves them.
double TextBox::heldNumber() const
{
    if (mText.find('.') != std::string::npos)
        return static_cast<double>(mConverter->toFloat());
    return std::strtod(mText.c_str(), nullptr);
}

bool TextBox::isPlainDecimal(const std::string& text)
{
    return text.find('.') != std::string::npos && text.find_first_not_of("0123456789-.") == std::string::npos;
}

// Four figures, leading zeros counted, leave nothing of a number below
// 0.001 but "0.0", which reads as another number: such a number shows in a
// float's figures with its exponent, as one too wide for its box does.
void TextBox::keepNonZero()
{
    if (mConverter->holdsDecimal() && mConverter->toBool() && std::strtod(mText.c_str(), nullptr) == 0.0)
        mText = StringFormat::roundToFigures(static_cast<double>(mConverter->toFloat()), sFloatFigures);
}

void TextBox::textToValue()
{
    const SmartReference<TextBox> self(this);
    if (!mTyped) {
        mCancelCallback.raise(this);
        return;
    }
    if (!mConverter->fromString(mText.c_str())) {
        valueToText();
        return;
    }
    mCallback.raise(this);
}

void TextBox::deleteSelection()
{
    if (mText.empty() || mCaret == mAnchor)
        return;
    const size_t start = selectionStart();
    mText.erase(start, selectionEnd() - start);
    mCaret = mAnchor = start;
    mTyped = true;
}

void TextBox::backspace()
{
    if (mText.empty())
        return;
    if (mCaret != mAnchor) {
        deleteSelection();
    } else if (mCaret > 0) {
        mText.erase(mCaret - 1, 1);
        mCaret = mAnchor = mCaret - 1;
        mTyped = true;
    }
    mBlinkPhase = 0.0f;
}

void TextBox::forwardDelete()
{
    if (mText.empty())
        return;
    if (mCaret != mAnchor) {
        deleteSelection();
    } else if (mCaret < mText.size()) {
        mText.erase(mCaret, 1);
        mTyped = true;
    }
    mCaret = mAnchor = std::min(mCaret, mText.size());
    mBlinkPhase = 0.0f;
}

size_t TextBox::pickCursorPosition(float x) const
{
    const float f = x - sTextInset + mScroll;
    float previous = 0.0f;
    for (size_t i = 0; i < mText.size(); ++i) {
        const float w = textWidth(i);
        if (w > f)
            return i >= 1 && (w - f) > (f - previous) ? i - 1 : i;
        previous = w;
    }
    return mText.size();
}

void TextBox::insertText(const std::string& text)
{
    deleteSelection();
    mCaret = std::min(mCaret, mText.size());
    mText.insert(mCaret, text);
    mTyped = mTyped || !text.empty();
    mCaret = mAnchor = std::min(mCaret + text.size(), mText.size());
    mBlinkPhase = 0.0f;
}

void TextBox::placeCaret(size_t caret, bool keepAnchor)
{
    mCaret = caret;
    if (!keepAnchor)
        mAnchor = caret;
    mBlinkPhase = 0.0f;
}

void TextBox::home()
{
    placeCaret(0, mShiftHeld);
}

void TextBox::end()
{
    placeCaret(mText.size(), mShiftHeld);
}

void TextBox::caretLeft()
{
    placeCaret(mCaret > 0 ? mCaret - 1 : 0, mShiftHeld);
}

void TextBox::caretRight()
{
    placeCaret(std::min(mCaret + 1, mText.size()), mShiftHeld);
}

void TextBox::commitAtEnd()
{
    textToValue();
    placeCaret(mText.size(), false);
}

void TextBox::commitOnReturn()
{
    commitAtEnd();
    mReturnCallback.raise(this);
    GUI::setFocus(SmartReference<Control>());
}

// Nothing is parsed: a commit of the shown text would write a shortened
// number back over the value.
void TextBox::cancelEdit()
{
    valueToText();
    mCancelling = true;
    mCancelCallback.raise(this);
    if (mFocused)
        GUI::setFocus(SmartReference<Control>());
    mCancelling = false;
}

float TextBox::textWidth(size_t count) const
{
    return mFont.getStringWidth(mText.c_str(), static_cast<uint32_t>(std::min<size_t>(count, UINT32_MAX)));
}

} // namespace vesk
