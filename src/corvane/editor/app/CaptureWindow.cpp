/*
 * Builds the capture settings window, whose controls write straight into the current document's
 * capture and turntable fields. show and sceneChanged both snapshot those fields in
 * mSavedSettings. Cancel applies the snapshot and hides the window; OK hides it only when
 * CaptureSizeBox allows the size. The preset list writes a size into the document and then clears
 * its own selection.
 */
#include "corvane/editor/app/CaptureWindow.h"

#include <cstdio>
#include <iterator>
#include <string>

#include "corvane/editor/app/Editor.h"
#include "corvane/editor/app/Viewport.h"
#include "corvane/editor/services/CaptureSizeBox.h"
#include "corvane/platform/image/ImageLimits.h"
#include "corvane/render/ImageCapture.h"
#include "corvane/scene/objects/DocumentSceneObject.h"
#include "corvane/scene/objects/PropertyRows.h"
#include "corvane/scene/objects/Scene.h"

namespace vesk {

namespace {

// A capture side: wide enough for every digit of the largest one.
SmartReference<TextBox> sideBox(PropertyRows& rows, uint32_t& value)
{
    SmartReference<TextBox> box = new TextBox(nullptr);
    box->setWidestText(std::to_string(ImageLimits::sMaxSide).c_str());
    box->trackValue(value);
    rows.getRows().addElement(box);
    return box;
}

// A template, so the same helper binds the frame rate and duration fields whatever type trackValue
// is given.
template <typename T>
SmartReference<TextBox> smallBox(PropertyRows& rows, T& value)
{
    SmartReference<TextBox> box = new TextBox(nullptr);
    box->setSmall(true);
    box->trackValue(value);
    rows.getRows().addElement(box);
    return box;
}

} // namespace

// The list order matches this table: index 0 is "Match Viewport", and the -1 rows appear as items
// with empty text.
const CaptureWindow::Resolution CaptureWindow::sResolutions[11] = {
    {0, 0},       {-1, -1},     {1280, 720},  {1920, 1080}, {2560, 1440}, {-1, -1},
    {800, 600},   {1024, 768},  {1280, 1024}, {1600, 1200}, {2560, 2048},
};

CaptureWindow::CaptureWindow(Editor* editor) : AutoWindow("Capture Settings"), mEditor(editor)
{
    // Wide enough for the widest row at the GUI font's widths: the two size
    // boxes with their labels and the preset list.
    setBounds(GUIRect(0.0f, 0.0f, 260.0f, 200.0f));
}

void CaptureWindow::show()
{
    // A fresh snapshot is taken on each show, so Cancel undoes only the edits made since then.
    mSavedSettings = CaptureSettings::of(*mEditor->mScene->mDocument);
    setHidden(false);
    if (mParent) {
        GUIRect bounds = getBounds();
        // The window is centred only when it has a parent.
        bounds.centerInParent(mParent->getBounds());
        setBounds(bounds);
    }
}

void CaptureWindow::sceneChanged()
{
    DocumentSceneObject& document = *mEditor->mScene->mDocument;
    // Rebuilt for the new document, so both the snapshot and the controls' bindings now point at
    // it.
    mSavedSettings = CaptureSettings::of(document);
    clearElements();
    PropertyRows rows(this);

    rows.text("Width:");
    sideBox(rows, document.mCaptureWidth);
    rows.text("Height:");
    sideBox(rows, document.mCaptureHeight);
    SmartReference<ListBox> presets = rows.listBox(nullptr, {}, nullptr, onResolutionPreset);
    for (const Resolution& size : sResolutions) {
        // 32 bytes hold the longest "W x H" that two ints can print, 26 characters with the
        // terminator.
        char text[32] = "";
        if (size.mWidth > 0)
            std::snprintf(text, sizeof(text), "%i x %i", size.mWidth, size.mHeight);
        // {1920, 1080} becomes "1920 x 1080"; {0, 0} is named Match Viewport, and {-1, -1} keeps
        // the empty text.
        presets->addItem(size.mWidth == 0 ? "Match Viewport" : text);
    }
    presets->setIconMode(ListBox::ICON_MODE_MENU);
    rows.gap();
    rows.newRow();
    // The item index is stored: index 2 is "9x", which is three by three samples a pixel.
    SmartReference<ListBox> sampling = rows.listBox("Sampling", {"1x", "4x", "9x", "16x", "25x"}, nullptr);
    sampling->trackValue(document.mCaptureSampling);
    rows.newRow();
    SmartReference<ListBox> format = rows.listBox("Format", {}, nullptr);
    // Items are added in format order, so the tracked index equals the format number.
    for (int i = 0; i < ImageCapture::FORMAT_COUNT; ++i)
        format->addItem(ImageCapture::FormatNames[i]);
    format->trackValue(document.mCaptureFormat);
    rows.newRow();
    rows.checkBox("Transparency", document.mCaptureTransparency);
    rows.addDrawerTo(*this, "Image", true, true);

    // The selected index is stored in mTurntableMode: 0 for scene, 1 for camera, 2 for sky.
    rows.listBox("Rotation", {"Scene", "Camera", "Sky"}, &document.mTurntableMode);
    rows.gap();
    rows.checkBox("Clockwise", document.mTurntableClockwise);
    rows.newRow();
    rows.text("Frame Rate:");
    smallBox(rows, document.mTurntableFrameRate);
    rows.gap();
    rows.text("Duration:");
    smallBox(rows, document.mTurntableDuration);
    rows.addDrawerTo(*this, "Turntable", true, true);

    addStretchSpace();
    addButton("Cancel", onCancel);
    addButton("OK", onOkay);
    arrangeElements();
    // autoSize then fits the window to the rebuilt rows and buttons.
    autoSize();
}

void CaptureWindow::addButton(const char* label, ControlCallback::Handler handler)
{
    SmartReference<Button> button = new Button(label);
    // The handler receives this window as userData, and the static callbacks cast it back.
    button->mCallback = {handler, this};
    addElement(button);
}

void CaptureWindow::onResolutionPreset(Control* sender, void* userData)
{
    CaptureWindow* window = static_cast<CaptureWindow*>(userData);
    ListBox* presets = static_cast<ListBox*>(sender);
    const int index = presets->getSelectedItem();
    DocumentSceneObject& document = *window->mEditor->mScene->mDocument;
    // Item 0 copies the viewport's size, truncated to whole pixels: a viewport 1001.6 wide gives
    // 1001.
    if (index == 0) {
        const GUIRect& view = window->mEditor->mViewport->getBounds();
        document.mCaptureWidth = static_cast<uint32_t>(view.getWidth());
        document.mCaptureHeight = static_cast<uint32_t>(view.getHeight());
    } else if (index > 0 && index < static_cast<int>(std::size(sResolutions)) && sResolutions[index].mWidth > 0) {
        // Reached only for items 2 to 10 with a positive width; separators and out-of-range
        // indices change nothing.
        document.mCaptureWidth = static_cast<uint32_t>(sResolutions[index].mWidth);
        document.mCaptureHeight = static_cast<uint32_t>(sResolutions[index].mHeight);
    }
    // The list keeps no selection, so no preset is shown as the current one.
    presets->selectNone();
}

void CaptureWindow::onCancel(Control*, void* userData)
{
    CaptureWindow* window = static_cast<CaptureWindow*>(userData);
    // Writes back every field the snapshot holds, then hides the window; the controls stay bound
    // to the same document.
    window->mSavedSettings.applyTo(*window->mEditor->mScene->mDocument);
    window->setHidden(true);
}

void CaptureWindow::onOkay(Control*, void* userData)
{
    // A size no capture can have is not taken: the window stays, so that
    // it can be changed or the edits cancelled.
    CaptureWindow* window = static_cast<CaptureWindow*>(userData);
    if (CaptureSizeBox::allows(*window->mEditor->mScene->mDocument))
        window->setHidden(true);
}

} // namespace vesk
