#pragma once

#include <cstddef>
#include <string>

#include "corvane/gui/ControlCallback.h"
#include "corvane/gui/ValueTracker.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/resource/TextureResource.h"

namespace vesk {

// A one-line field that shows its bound value as text (numbers rounded to
// four significant figures, leading zeros counted; a number that is not
// zero but would show so, in a float's figures with its exponent; a number
// wider than the box, while it is not edited, in as many figures as fit
// with its exponent kept, or cut with a mark, never as the start of its
// text alone) and writes the text back when
// the edit ends: Return, Tab or loss of focus. Only a box the user typed in
// writes, even when the typing ends on the text it showed, since that is the
// number the user asked for; a box left untouched writes nothing, since its
// text may be the value cut short. A text that does not parse restores the
// value and raises nothing. Escape drops the edit: the box shows the value
// again and lets go of the focus, writing nothing. While focused it edits
// like a desktop field: caret and Shift selection, Home and End, repeating
// Backspace, Del and arrows, double click and Ctrl+A select all, Ctrl+X, C
// and V through the clipboard. The edit buffer is the control's own text.
class TextBox : public ValueTracker
{
public:
    // Only the first content: the bound value replaces it.
    explicit TextBox(const char* text);
    ~TextBox() override;

    void getDesiredSize(float& width, float& height, bool& stretchWidth, bool& stretchHeight) const override;
    void animateSelf() override;
    void drawSelf() const override;
    bool acceptsTabFocus() const override { return true; }
    void mouseDown(MouseButton button, float x, float y) override;
    void mouseUp(MouseButton button, float x, float y) override;
    void mouseDrag(MouseButton button, float x, float y, float dx, float dy) override;
    // Takes every key while focused, so no parent acts on one.
    bool focusedInputKey(Input::Key key, const Input& input) override;
    void focusedInputText(const char* text) override;
    void checkShortcutSelf(const Input& input) override;
    // Gaining the focus shows the bound value as it is now and selects it
    // all; losing it commits.
    void setFocused(bool focused) override;
    // The I-beam cursor while the pointer is over the box.
    void setMouseOver(bool mouseOver) override;
    void trackNewValue() override;

    void setStretchable(bool stretchable) { mStretchable = stretchable; }
    void setSmall(bool small) { mSmall = small; }
    // Asks for a width that shows this text whole, caret and all (the
    // longest value the box is meant for), when that is wider than usual.
    void setWidestText(const char* text) { mWidestText = text ? text : ""; }
    void selectAll();
    // Ends the edit of the text box that holds the focus, if one does, as a
    // click elsewhere ends it: its text is committed. A command that acts on
    // what the user sees calls this first, so the edit does not finish
    // afterwards, into whatever the command put in its place.
    static void endFocusedEdit();
    // For a box shown only while it edits (a rename in place): hides it and
    // gives the focus it held to its owner. False when it was hidden.
    bool hideInto(Control& owner);

    // Shows the bound value; caret and anchor go to the end.
    void valueToText();
    // Parses the text into the bound value and raises the event; a text that
    // does not parse is replaced by the value, without an event. A text no
    // key has changed since the value was shown writes nothing and raises
    // the cancel event instead.
    void textToValue();
    void backspace();
    void forwardDelete();
    void deleteSelection();
    // The character boundary nearest to x (local space), ties to the right.
    size_t pickCursorPosition(float x) const;

    size_t getCaret() const { return mCaret; }
    size_t getAnchor() const { return mAnchor; }
    float getScroll() const { return mScroll; }
    // The text drawn: while not edited, a number's form that fits the box.
    const std::string& getShownText() const { return mFocused || mFittedText.empty() ? mText : mFittedText; }

    ControlCallback mCallback;
    ControlCallback mReturnCallback;
    // The edit ended and wrote nothing: Escape (raised while the box still
    // has the focus, so that an owner can hand it on), or a commit of a text
    // nobody typed in. The bound value is untouched.
    ControlCallback mCancelCallback;

private:
    // The repeating keys, in the order their repeats run.
    enum RepeatKey : uint32_t { REPEAT_DELETE, REPEAT_BACKSPACE, REPEAT_LEFT, REPEAT_RIGHT, REPEAT_COUNT };
    struct KeyAction {
        Input::Key key;
        void (TextBox::*action)();
    };
    static const KeyAction sKeyActions[];
    static const KeyAction sCommandKeyActions[];
    static const KeyAction sRepeatActions[REPEAT_COUNT];

    size_t selectionStart() const { return mCaret < mAnchor ? mCaret : mAnchor; }
    size_t selectionEnd() const { return mCaret < mAnchor ? mAnchor : mCaret; }
    // Replaces the selection with text, the caret after it.
    void insertText(const std::string& text);
    void placeCaret(size_t caret, bool keepAnchor);
    void home();
    void end();
    void caretLeft();
    void caretRight();
    void commitAtEnd();
    void commitOnReturn();
    void cancelEdit();
    void runCommandKeys(Input::Key key, const Input& input);
    void cut();
    void copy();
    void paste();
    void keepNonZero();
    // The decimal number the box shows, as exactly as it is held.
    double heldNumber() const;
    static bool isPlainDecimal(const std::string& text);
    void followCaret();
    void fitText();
    float textWidth(size_t count) const;

    size_t mCaret = 0;
    size_t mAnchor = 0;
    float mScroll = 0.0f;
    float mBlinkPhase = 0.0f;
    float mClickTimer = 0.0f;
    float mRepeats[REPEAT_COUNT] = {-1.0f, -1.0f, -1.0f, -1.0f};
    bool mShiftHeld = false;
    bool mStretchable = false;
    bool mSmall = false;
    std::string mWidestText;
    // A key has changed the text since the value was last shown: only then
    // does a commit write.
    bool mTyped = false;
    // What a number too wide for the box shows while it is not edited;
    // empty when its text fits.
    std::string mFittedText;
    // The focus is going because of Escape: its loss commits nothing.
    bool mCancelling = false;
    SmartReference<TextureResource> mFrameTexture;
    SmartReference<TextureResource> mSelectionTexture;
};

} // namespace vesk
