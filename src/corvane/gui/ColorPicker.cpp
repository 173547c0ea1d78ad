#include "corvane/gui/ColorPicker.h"

#include <algorithm>
#include <cmath>

#include "corvane/gui/Button.h"
#include "corvane/gui/GUIDraw.h"
#include "corvane/gui/ImageBox.h"
#include "corvane/gui/Text.h"
#include "corvane/gui/TextBox.h"
#include "corvane/platform/core/ColorSpace.h"
#include "corvane/platform/core/Log.h"
#include "corvane/platform/core/MathUtil.h"
#include "cpr/src/Mat.h"

namespace vesk {

namespace {

constexpr uint32_t sBoxCount = 20;
constexpr uint32_t sBoxRows = 5;
constexpr uint32_t sBoxColumns = sBoxCount / sBoxRows;

// Where the window's parts lie, in points from its bottom-left corner. The
// square and the three strips stand side by side between one bottom and one
// top line; right of them a column holds the colour boxes, the variations
// and the entries, and a second column at the right margin the dialogue's
// buttons and the swatches.
constexpr float sWindowWidth = 500.0f;
constexpr float sWindowHeight = 292.0f;
constexpr float sMargin = 10.0f;
constexpr float sPlotBottom = sMargin;
constexpr float sPlotTop = 266.0f;
constexpr float sSquareSize = sPlotTop - sPlotBottom;
constexpr float sStripWidth = 16.0f;
// The left edge of the hue, saturation and value strips (0, 1, 2) and of
// the column after them (3).
constexpr float stripX(int index)
{
    return sMargin + sSquareSize + sMargin + float(index) * (sStripWidth + sMargin);
}
constexpr float sColumnX = stripX(3);
constexpr float sColumnWidth = 60.0f;
constexpr float sSecondColumnX = sWindowWidth - sMargin - sColumnWidth;
// The current colour over the previous one, together down to this line.
constexpr float sColorBoxesBottom = 213.0f;
// "Similar" and "Save" over their grids.
constexpr float sGridButtonBottom = 181.0f;
constexpr float sGridButtonHeight = 16.0f;
// Grid boxes on a pitch one point wider than a box, the first row's top two
// points under the grid's button.
constexpr float sGridBoxSize = 14.0f;
constexpr float sGridPitch = sGridBoxSize + 1.0f;
constexpr float sGridTop = sGridButtonBottom - 2.0f;
// "OK" over "Cancel", this far apart, OK's top on the top line.
constexpr float sDialogButtonGap = 5.0f;
// The entries: a field stands right of its label, which spans the field's
// width; the hex entry above three rows of an RGB and an HSV entry.
constexpr float sEntryHeight = 18.0f;
constexpr float sEntryIndent = 16.0f;
constexpr float sHexEntryWidth = 55.0f;
constexpr float sHexEntryY = 74.0f;
constexpr float sNumberEntryWidth = 40.0f;
constexpr float sFirstNumberEntryY = 50.0f;
constexpr float sNumberEntryPitch = 20.0f;
// The room right of a field for its unit, and the gap before the unit.
constexpr float sUnitWidth = 12.0f;
constexpr float sUnitGap = 2.0f;
// The HSV entries end, with their units, at the window's margin.
constexpr float sHSVEntryX = sWindowWidth - sMargin - sUnitWidth - sUnitGap - sNumberEntryWidth - sEntryIndent;

SmartReference<Window> sPickerWindow;
ColorPicker* sActivePicker = nullptr;
float sColorHSV[3] = {0.0f, 1.0f, 1.0f};
float sBackupColorRGB[3] = {1.0f, 1.0f, 1.0f};
uint32_t sVariationSeed = 0;
uint32_t sCurrentSwatchCoords[2] = {0, 0};
float sSavedSwatches[sBoxCount][4] = {};
ColorPicker::Entries sEntries;

ImageBox* sSatValBox = nullptr;
ImageBox* sSatValCursor = nullptr;
ImageBox* sHueSlider = nullptr;
ImageBox* sSatSlider = nullptr;
ImageBox* sValSlider = nullptr;
ImageBox* sSliderCursors[3] = {};
ImageBox* sCurrColorBox = nullptr;
ImageBox* sPrevColorBox = nullptr;
ImageBox* sVariationBoxes[sBoxCount] = {};
ImageBox* sSwatchBoxes[sBoxCount] = {};

// The window's labels of the hue, saturation and value entries, and their
// units, which stand right of the field (0xBA is the font sheet's degree
// mark).
constexpr const char* sHSVLabels[3] = {"H:", "S:", "V:"};
constexpr const char* sHSVUnits[3] = {"\xBA", "%", "%"};
constexpr const char* sRGBLabels[3] = {"R:", "G:", "B:"};

// The right-hand corners and the left-hand ones, for tinting gradients.
constexpr GUIRect::CornerIndex sRightCorners[2] = {GUIRect::CORNER_BOTTOM_RIGHT, GUIRect::CORNER_TOP_RIGHT};
constexpr GUIRect::CornerIndex sTopCorners[2] = {GUIRect::CORNER_TOP_LEFT, GUIRect::CORNER_TOP_RIGHT};
constexpr GUIRect::CornerIndex sBottomCorners[2] = {GUIRect::CORNER_BOTTOM_LEFT, GUIRect::CORNER_BOTTOM_RIGHT};

void setCorners(ImageBox* box, const GUIRect::CornerIndex (&corners)[2], const float rgb[3])
{
    for (GUIRect::CornerIndex corner : corners)
        box->getBounds().setColorCorner(corner, rgb[0], rgb[1], rgb[2], 1.0f);
}

void setBoxColor(ImageBox* box, const float rgb[3])
{
    box->getBounds().setColor(rgb[0], rgb[1], rgb[2], 1.0f);
}

// One draw of the variations' generator: a 32-bit linear congruence whose
// upper half is the value, 0..1.
float drawVariation(uint32_t& state)
{
    state = state * 214013u + 2531011u;
    return float(state >> 16) / 65536.0f;
}

// An offset that stays inside 0..1: turned round when it would leave.
float offsetWithin(float value, float offset)
{
    if (value + offset > 1.0f || value + offset < 0.0f)
        offset = -offset;
    return value + offset;
}

// The twenty variations around the working colour from the seed.
void updateVariations()
{
    uint32_t state = sVariationSeed;
    for (ImageBox* box : sVariationBoxes) {
        float hsv[3];
        hsv[0] = sColorHSV[0] + (2.0f * std::sqrt(drawVariation(state)) - 1.0f) * 30.0f;
        if (hsv[0] > 360.0f)
            hsv[0] -= 360.0f;
        else if (hsv[0] < 0.0f)
            hsv[0] += 360.0f;
        hsv[1] = offsetWithin(sColorHSV[1], 0.3f * drawVariation(state) - 0.15f);
        hsv[2] = offsetWithin(sColorHSV[2], 0.2f * drawVariation(state) - 0.1f);
        float rgb[3];
        ColorSpace::HSVToRGB(rgb, hsv);
        setBoxColor(box, rgb);
    }
}

// Centres a strip's cursor across it at height t of the strip.
void placeStripCursor(ImageBox* cursor, const ImageBox* strip, float t)
{
    const GUIRect& bounds = strip->getBounds();
    const GUIRect& own = cursor->getBounds();
    cursor->getBounds().shiftTo(std::floor(0.5f * bounds.getWidth() - 0.5f * own.getWidth()),
                                std::floor(t * bounds.getHeight() - 0.5f * own.getHeight()));
}

// The working colour from an sRGB-encoded colour, then every edit's tail.
void takeEncodedColor(const float rgb[3])
{
    ColorSpace::RGBToHSV(sColorHSV, rgb);
    ColorPicker::pickerUpdateColor();
    ColorPicker::pickerUpdateGUIFromColor();
}

void takeLinearColor(const float linear[3])
{
    float rgb[3];
    ColorSpace::linearTosRGB(rgb, linear);
    takeEncodedColor(rgb);
}

void takeHSV(float hue, float saturation, float value)
{
    sColorHSV[0] = hue;
    sColorHSV[1] = saturation;
    sColorHSV[2] = value;
    ColorPicker::pickerUpdateColor();
    ColorPicker::pickerUpdateGUIFromColor();
}

// An image box of the window (colourWell: the well's frame) over the
// rectangle, showing its whole image.
ImageBox* addBox(Control& parent, bool colourWell, const GUIRect& bounds, ControlCallback::Handler handler)
{
    SmartReference<ImageBox> box = new ImageBox(colourWell);
    box->setBounds(bounds);
    box->getBounds().setTexCoord(0.0f, 0.0f, 1.0f, 1.0f);
    box->mCallback.handler = handler;
    parent.add(box);
    return box.get();
}

ImageBox* addColorBox(Control& parent, bool colourWell, const GUIRect& bounds, ControlCallback::Handler handler)
{
    ImageBox* box = addBox(parent, colourWell, bounds, handler);
    box->setsRGBDisplay(true);
    return box;
}

// A cursor image sized to its skin, drawn over its parent, never picked.
ImageBox* addCursor(Control& parent, const char* skin)
{
    SmartReference<ImageBox> cursor = new ImageBox(false);
    cursor->setImage(GUIDraw::createTexture(skin, GUIDraw::defaultTextureDesc()));
    cursor->setAlphaBlend(true);
    cursor->autoSize();
    cursor->setPickable(false);
    cursor->setDrawFrame(false);
    parent.add(cursor);
    return cursor.get();
}

SmartReference<Button> addButton(Control& parent, const char* label, const GUIRect& bounds,
                                 ControlCallback::Handler handler)
{
    SmartReference<Button> button = new Button(label);
    button->setBounds(bounds);
    button->mCallback.handler = handler;
    parent.add(button);
    return button;
}

// A grid of twenty colour-well boxes, column by column, each column top
// down, from the column's left edge x.
void addBoxGrid(Control& parent, float x, ImageBox* (&boxes)[sBoxCount], ControlCallback::Handler handler)
{
    for (uint32_t i = 0; i < sBoxCount; ++i) {
        const float left = x + sGridPitch * float(i / sBoxRows);
        const float top = sGridTop - sGridPitch * float(i % sBoxRows);
        ImageBox* box = addColorBox(parent, true, GUIRect(left, top - sGridBoxSize, left + sGridBoxSize, top), handler);
        box->setDragSamples(false);
        boxes[i] = box;
    }
}

// A text set one point below an entry field's line, from x on.
void addEntryText(Control& window, const char* label, float x, float y, float width)
{
    SmartReference<Text> text = new Text(label);
    text->setBounds(GUIRect(x, y - 1.0f, x + width, y - 1.0f + sEntryHeight));
    window.add(text);
}

// An entry field bound to one of the entry values, its commit running the
// handler, with its label at the label's left edge x and its unit (if any)
// right of the field.
template <typename T>
void addEntry(Control& window, const char* label, const char* unit, float x, float y, float width, T& value,
              ControlCallback::Handler handler)
{
    addEntryText(window, label, x, y, sEntryIndent);
    const float fieldX1 = x + sEntryIndent + width;
    if (unit)
        addEntryText(window, unit, fieldX1 + sUnitGap, y, sUnitWidth);
    SmartReference<TextBox> box = new TextBox(nullptr);
    box->setBounds(GUIRect(x + sEntryIndent, y, fieldX1, y + sEntryHeight));
    box->trackValue(value);
    box->mCallback.handler = handler;
    window.add(box);
}

void buildEntries(Control& window)
{
    addEntry(window, "#:", nullptr, sColumnX, sHexEntryY, sHexEntryWidth, sEntries.hex,
             ColorPicker::pickerHexTextEntryChanged);
    for (int i = 0; i < 3; ++i) {
        const float y = sFirstNumberEntryY - sNumberEntryPitch * float(i);
        addEntry(window, sRGBLabels[i], nullptr, sColumnX, y, sNumberEntryWidth, sEntries.rgb[i],
                 ColorPicker::pickerRGBTextEntryChanged);
        addEntry(window, sHSVLabels[i], sHSVUnits[i], sHSVEntryX, y, sNumberEntryWidth, sEntries.hsv[i],
                 ColorPicker::pickerHSVTextEntryChanged);
    }
}

SmartReference<Window> buildWindow()
{
    SmartReference<Window> window = new Window("Color Picker");
    window->setBounds(GUIRect(0, 0, sWindowWidth, sWindowHeight));
    window->setHidden(true);

    sSatValBox = addBox(*window, false, GUIRect(sMargin, sPlotBottom, sMargin + sSquareSize, sPlotTop),
                        ColorPicker::pickerSelectSatVal);
    sSatValBox->setsRGBDisplay(true);
    sSatValBox->setDrawFrame(false);
    // The gradient is part of the picker, not of a skin: a skin folder does
    // not replace it.
    sSatValBox->setImage(
        TextureResource::create(GUIDraw::builtInSkinPath("colorpickergamma.tga").c_str(), cpr::TextureDesc(), 0));
    sSatValCursor = addCursor(*sSatValBox, "colorpickercursor.tga");

    const auto stripBounds = [](int index) {
        return GUIRect(stripX(index), sPlotBottom, stripX(index) + sStripWidth, sPlotTop);
    };
    sHueSlider = addBox(*window, false, stripBounds(0), ColorPicker::pickerSelectHue);
    sHueSlider->setImage(GUIDraw::createTexture("colorpickerhue.tga", GUIDraw::defaultTextureDesc()));
    sSatSlider = addColorBox(*window, false, stripBounds(1), ColorPicker::pickerSelectSat);
    sValSlider = addColorBox(*window, false, stripBounds(2), ColorPicker::pickerSelectVal);
    const float black[3] = {0.0f, 0.0f, 0.0f};
    setCorners(sValSlider, sBottomCorners, black);
    ImageBox* strips[3] = {sHueSlider, sSatSlider, sValSlider};
    for (int i = 0; i < 3; ++i)
        sSliderCursors[i] = addCursor(*strips[i], "colorpickerslidercursor.tga");

    const float split = 0.5f * (sColorBoxesBottom + sPlotTop);
    sCurrColorBox = addColorBox(*window, false, GUIRect(sColumnX, split, sColumnX + sColumnWidth, sPlotTop), nullptr);
    sPrevColorBox = addColorBox(*window, false, GUIRect(sColumnX, sColorBoxesBottom, sColumnX + sColumnWidth, split),
                                ColorPicker::pickerRevertColor);

    SmartReference<Button> cancel = addButton(*window, "Cancel", GUIRect(), ColorPicker::pickerCancel);
    cancel->autoSize();
    cancel->getBounds().setWidth(sColumnWidth);
    const float buttonHeight = cancel->getBounds().getHeight();
    cancel->getBounds().shiftTo(sSecondColumnX, sPlotTop - sDialogButtonGap - 2.0f * buttonHeight);
    GUIRect okBounds = cancel->getBounds();
    okBounds.shift(0.0f, buttonHeight + sDialogButtonGap);
    addButton(*window, "OK", okBounds, ColorPicker::pickerOK);

    const auto gridButtonBounds = [](float x) {
        return GUIRect(x, sGridButtonBottom, x + sColumnWidth, sGridButtonBottom + sGridButtonHeight);
    };
    addButton(*window, "Similar", gridButtonBounds(sColumnX), ColorPicker::pickerShuffleVariations);
    addBoxGrid(*window, sColumnX, sVariationBoxes, ColorPicker::pickerSelectVariation);
    addButton(*window, "Save", gridButtonBounds(sSecondColumnX), ColorPicker::pickerAddSwatch);
    addBoxGrid(*window, sSecondColumnX, sSwatchBoxes, ColorPicker::pickerSelectVariation);
    // Swatches and variations are the window's own: a new window starts
    // them afresh.
    sVariationSeed = 0;
    sCurrentSwatchCoords[0] = sCurrentSwatchCoords[1] = 0;
    for (uint32_t i = 0; i < sBoxCount; ++i) {
        std::fill(sSavedSwatches[i], sSavedSwatches[i] + 3, 0.5f);
        sSavedSwatches[i][3] = 1.0f;
        sSwatchBoxes[i]->getBounds().setColor(sSavedSwatches[i]);
    }
    buildEntries(*window);
    return window;
}

} // namespace

ColorPicker::ColorPicker(const char* label)
{
    setText(label);
    mWellTexture = GUIDraw::createTexture("colorpickerwell.tga", GUIDraw::defaultTextureDesc());
}

ColorPicker::~ColorPicker()
{
    if (sActivePicker == this)
        pickerHide();
}

void ColorPicker::getDesiredSize(float& width, float& height, bool& stretchWidth, bool& stretchHeight) const
{
    Control::getDesiredSize(width, height, stretchWidth, stretchHeight);
    const float fontSize = mFont.getSize();
    float swatch = 0.0f;
    if (hasLabel()) {
        height = fontSize + 2.0f;
        swatch = 2.0f * height;
    } else {
        height = swatch = std::floor(1.25f * fontSize);
    }
    width = std::floor(std::floor(0.125f * fontSize) + swatch + mFont.getStringWidth(mText.c_str(), Font::sNoLimit));
}

void ColorPicker::drawSelf() const
{
    cpr::Mat::push();
    cpr::Mat::translate(mBounds.getX0(), mBounds.getY0(), 0.0f);
    const float height = mBounds.getHeight();
    GUIRect swatch(0.0f, 0.0f, swatchWidth(height), height);
    swatch.setColor(mTrackedColor[0], mTrackedColor[1], mTrackedColor[2], 1.0f);
    GUIDraw::begin(nullptr, GUIDraw::FILL_TEXTURE);
    GUIDraw::rect(swatch);
    GUIDraw::end();
    swatch.setColor(1.0f, 1.0f, 1.0f, 1.0f);
    GUIDraw::skinFrame(*mWellTexture, swatch);
    if (hasLabel())
        mFont.printAt(std::floor(0.125f * mFont.getSize()) + swatch.getWidth(), 0.0f, mText.c_str());
    cpr::Mat::pop();
}

void ColorPicker::mouseUp(MouseButton button, float, float)
{
    if (button == MOUSE_BUTTON_LEFT)
        pickerShow(this);
}

SmartReference<Window> ColorPicker::allocPickerWindow()
{
    if (!sPickerWindow)
        sPickerWindow = buildWindow();
    return sPickerWindow;
}

void ColorPicker::freePickerWindow()
{
    pickerHide();
    sPickerWindow = nullptr;
}

void ColorPicker::pickerShow(ColorPicker* well)
{
    if (!sPickerWindow) {
        Log::error("no color picker window allocated - call ColorPicker::allocPickerWindow first");
        return;
    }
    if (well == sActivePicker) {
        pickerHide();
        return;
    }
    sActivePicker = well;
    sPickerWindow->setHidden(false);
    std::copy(well->mTrackedColor, well->mTrackedColor + 3, sBackupColorRGB);
    float rgb[3];
    ColorSpace::linearTosRGB(rgb, sBackupColorRGB);
    ColorSpace::RGBToHSV(sColorHSV, rgb);
    setBoxColor(sPrevColorBox, rgb);
    pickerUpdateGUIFromColor();
}

void ColorPicker::pickerHide()
{
    if (sPickerWindow && !sPickerWindow->getHidden())
        sPickerWindow->setHidden(true);
    sActivePicker = nullptr;
}

ColorPicker* ColorPicker::getActivePicker()
{
    return sActivePicker;
}

ColorPicker::Entries& ColorPicker::pickerEntries()
{
    return sEntries;
}

void ColorPicker::pickerUpdateColor()
{
    if (!sActivePicker)
        return;
    float rgb[3];
    ColorSpace::HSVToRGB(rgb, sColorHSV);
    ColorSpace::sRGBToLinear(sActivePicker->mTrackedColor, rgb);
}

void ColorPicker::pickerUpdateGUIFromColor()
{
    if (!sPickerWindow)
        return;
    float rgb[3];
    ColorSpace::HSVToRGB(rgb, sColorHSV);
    for (int i = 0; i < 3; ++i)
        sEntries.rgb[i] = int(MathUtil::round(255.0f * rgb[i]));
    sEntries.hsv[0] = int(MathUtil::round(sColorHSV[0]));
    sEntries.hsv[1] = int(MathUtil::round(100.0f * sColorHSV[1]));
    sEntries.hsv[2] = int(MathUtil::round(100.0f * sColorHSV[2]));
    sEntries.hex.value = sEntries.rgb[0] * 65536 + sEntries.rgb[1] * 256 + sEntries.rgb[2];
    setBoxColor(sCurrColorBox, rgb);

    const float pureHue[3] = {sColorHSV[0], 1.0f, 1.0f};
    float hueRGB[3];
    ColorSpace::HSVToRGB(hueRGB, pureHue);
    setCorners(sSatValBox, sRightCorners, hueRGB);

    const float fullSaturation[3] = {sColorHSV[0], 1.0f, sColorHSV[2]};
    float top[3];
    ColorSpace::HSVToRGB(top, fullSaturation);
    setCorners(sSatSlider, sTopCorners, top);
    const float grey[3] = {sColorHSV[2], sColorHSV[2], sColorHSV[2]};
    setCorners(sSatSlider, sBottomCorners, grey);
    const float fullValue[3] = {sColorHSV[0], sColorHSV[1], 1.0f};
    ColorSpace::HSVToRGB(top, fullValue);
    setCorners(sValSlider, sTopCorners, top);

    const GUIRect& square = sSatValBox->getBounds();
    const GUIRect& cursor = sSatValCursor->getBounds();
    sSatValCursor->getBounds().shiftTo(std::floor(sColorHSV[1] * square.getWidth() - 0.5f * cursor.getWidth()),
                                       std::floor(sColorHSV[2] * square.getHeight() - 0.5f * cursor.getHeight()));
    placeStripCursor(sSliderCursors[0], sHueSlider, sColorHSV[0] / 360.0f);
    placeStripCursor(sSliderCursors[1], sSatSlider, sColorHSV[1]);
    placeStripCursor(sSliderCursors[2], sValSlider, sColorHSV[2]);
    updateVariations();
}

void ColorPicker::pickerSelectSatVal(Control*, void*)
{
    const float* sample = sSatValBox->getLastSampleLocation();
    takeHSV(sColorHSV[0], sample[0], sample[1]);
}

void ColorPicker::pickerSelectHue(Control*, void*)
{
    takeHSV(sHueSlider->getLastSampleLocation()[1] * 360.0f, sColorHSV[1], sColorHSV[2]);
}

void ColorPicker::pickerSelectSat(Control*, void*)
{
    takeHSV(sColorHSV[0], sSatSlider->getLastSampleLocation()[1], sColorHSV[2]);
}

void ColorPicker::pickerSelectVal(Control*, void*)
{
    takeHSV(sColorHSV[0], sColorHSV[1], sValSlider->getLastSampleLocation()[1]);
}

void ColorPicker::pickerRevertColor(Control*, void*)
{
    takeLinearColor(sBackupColorRGB);
}

void ColorPicker::pickerCancel(Control*, void*)
{
    if (sActivePicker)
        std::copy(sBackupColorRGB, sBackupColorRGB + 3, sActivePicker->mTrackedColor);
    pickerHide();
}

void ColorPicker::pickerOK(Control*, void*)
{
    if (sActivePicker)
        sActivePicker->mCallback.raise(nullptr);
    pickerHide();
}

void ColorPicker::pickerShuffleVariations(Control*, void*)
{
    ++sVariationSeed;
    pickerUpdateGUIFromColor();
}

void ColorPicker::pickerSelectVariation(Control* sender, void*)
{
    const GUIRect::Corner& corner = sender->getBounds().mCorners[0];
    const float rgb[3] = {corner.r, corner.g, corner.b};
    takeEncodedColor(rgb);
}

void ColorPicker::pickerAddSwatch(Control*, void*)
{
    uint32_t& column = sCurrentSwatchCoords[0];
    uint32_t& row = sCurrentSwatchCoords[1];
    float rgb[3];
    ColorSpace::HSVToRGB(rgb, sColorHSV);
    setBoxColor(sSwatchBoxes[column * sBoxRows + row], rgb);
    if (++column == sBoxColumns) {
        column = 0;
        row = (row + 1) % sBoxRows;
    }
}

void ColorPicker::pickerHexTextEntryChanged(Control*, void*)
{
    const uint32_t hex = uint32_t(sEntries.hex.value);
    const float rgb[3] = {float((hex >> 16) & 0xFF) / 255.0f, float((hex >> 8) & 0xFF) / 255.0f,
                          float(hex & 0xFF) / 255.0f};
    takeEncodedColor(rgb);
}

void ColorPicker::pickerRGBTextEntryChanged(Control*, void*)
{
    float rgb[3];
    for (int i = 0; i < 3; ++i) {
        sEntries.rgb[i] = std::clamp(sEntries.rgb[i], 0, 255);
        rgb[i] = float(sEntries.rgb[i]) / 255.0f;
    }
    takeEncodedColor(rgb);
}

void ColorPicker::pickerHSVTextEntryChanged(Control*, void*)
{
    sEntries.hsv[0] = std::clamp(sEntries.hsv[0], 0, 360);
    sEntries.hsv[1] = std::clamp(sEntries.hsv[1], 0, 100);
    sEntries.hsv[2] = std::clamp(sEntries.hsv[2], 0, 100);
    takeHSV(float(sEntries.hsv[0]), float(sEntries.hsv[1]) / 100.0f, float(sEntries.hsv[2]) / 100.0f);
}

} // namespace vesk
