#pragma once

#include <cstdint>

#include "corvane/gui/Control.h"
#include "corvane/gui/ControlCallback.h"
#include "corvane/gui/ValueTracker.h"
#include "corvane/gui/Window.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/resource/TextureResource.h"

namespace vesk {

// A colour well: a small swatch of a bound linear RGB colour that, when
// clicked, opens the one shared "Color Picker" window on it. The window
// edits the colour live as HSV of its sRGB encoding and writes every change
// straight back into the bound colour; the owner hears only of "OK".
//
// The window writes through a plain pointer into the owner's colour, so
// nothing may keep it active after the colour is gone: pickerHide always
// lets go of the active well, a well going away calls it, and an owner that
// frees a bound colour while its well may live on (a panel rebuilt on undo
// or reload) calls pickerHide first.
class ColorPicker : public Control
{
public:
    // The values of the window's entry fields; a field stores its value
    // here and commits by calling its handler.
    struct Entries {
        ValueTracker::HexInt hex;
        int rgb[3] = {0, 0, 0};
        int hsv[3] = {0, 0, 0};
    };

    // A null label gives the smaller, unlabelled well.
    explicit ColorPicker(const char* label);
    ~ColorPicker() override;

    void getDesiredSize(float& width, float& height, bool& stretchWidth, bool& stretchHeight) const override;
    void drawSelf() const override;
    void mouseUp(MouseButton button, float x, float y) override;

    // Binds the well to the owner's linear RGB triple, which must outlive
    // the binding (see above).
    void trackColor(float* rgb) { mTrackedColor = rgb; }
    const float* getColor() const { return mTrackedColor; }

    // The shared window: built hidden on the first call, the same one after.
    static SmartReference<Window> allocPickerWindow();
    // Hides and lets go of the window; GUI::reset calls it.
    static void freePickerWindow();
    static void pickerShow(ColorPicker* well);
    // Hides the window (when there is a visible one) and always lets go of
    // the active well.
    static void pickerHide();
    static ColorPicker* getActivePicker();
    static Entries& pickerEntries();
    // The working colour into the active well's colour.
    static void pickerUpdateColor();
    // The working colour into the entries, boxes, cursors and variations.
    static void pickerUpdateGUIFromColor();

    static void pickerSelectSatVal(Control* sender, void* userData);
    static void pickerSelectHue(Control* sender, void* userData);
    static void pickerSelectSat(Control* sender, void* userData);
    static void pickerSelectVal(Control* sender, void* userData);
    static void pickerRevertColor(Control* sender, void* userData);
    static void pickerCancel(Control* sender, void* userData);
    static void pickerOK(Control* sender, void* userData);
    static void pickerShuffleVariations(Control* sender, void* userData);
    static void pickerSelectVariation(Control* sender, void* userData);
    static void pickerAddSwatch(Control* sender, void* userData);
    static void pickerHexTextEntryChanged(Control* sender, void* userData);
    static void pickerRGBTextEntryChanged(Control* sender, void* userData);
    static void pickerHSVTextEntryChanged(Control* sender, void* userData);

    // Raised on "OK" while this well is the active one, with a null sender.
    ControlCallback mCallback;

private:
    bool hasLabel() const { return !mText.empty(); }
    // The swatch's width at the given height.
    float swatchWidth(float height) const { return hasLabel() ? 2.0f * height : height; }

    float mOwnColor[3] = {1.0f, 1.0f, 1.0f};
    float* mTrackedColor = mOwnColor;
    SmartReference<TextureResource> mWellTexture;
};

} // namespace vesk
