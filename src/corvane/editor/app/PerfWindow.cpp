#include "corvane/editor/app/PerfWindow.h"

#include <algorithm>
#include <cstdio>

#include "corvane/editor/app/Editor.h"
#include "corvane/platform/core/AppClock.h"
#include "corvane/platform/shell/GraphicsWindow.h"
#include "corvane/scene/objects/PropertyRows.h"

namespace vesk {

namespace {

// Vertical sync only while the application runs faster than this.
constexpr double sSyncedFrameMilliseconds = 1000.0 / 35.0;
// The widest reading the window is laid out for: frames of up to ten
// seconds (the font's digits share one width, and "+" is wider than "-").
constexpr const char* sWidestReading = "Rel: +8888.88 ms";
// The window's own width at the least, its height before it fits its
// content, and the room its frame and the drawer's take beside a reading.
constexpr float sMinWidth = 120.0f;
constexpr float sHeight = 200.0f;
constexpr float sFrameRoom = 24.0f;

} // namespace

PerfWindow::PerfWindow(Editor* editor) : AutoWindow("Performance"), mEditor(editor)
{
    setHidden(true);
    PropertyRows rows(this);
    mAverageText = rows.text("").get();
    rows.newRow();
    mRelativeText = rows.text("").get();
    const float reading = mRelativeText->getFont().getStringWidth(sWidestReading, Font::sNoLimit);
    setBounds(GUIRect(0.0f, 0.0f, std::max(sMinWidth, reading + sFrameRoom), sHeight));
    rows.newRow();
    rows.text("Interval:");
    rows.gap();
    SmartReference<TextBox> interval = new TextBox(nullptr);
    interval->trackValue(mInterval);
    rows.getRows().addElement(interval);
    mIntervalBox = interval.get();
    rows.newRow();
    rows.smallButton("Tare:", onTare);
    rows.gap();
    mTareBox = rows.valueBox(mTare).get();
    rows.addDrawerTo(*this, "Frame Time", true, true);
    addStretchSpace();
    SmartReference<Button> close = new Button("Close");
    close->setSmall(true);
    close->mCallback = {onClose, this};
    addElement(close);
    arrangeElements();
    autoSize();
}

void PerfWindow::animateSelf()
{
    AutoWindow::animateSelf();
    ++mFrameCount;
    mElapsed += AppClock::Step;
    if (mFrameCount < mInterval)
        return;
    const double average = mElapsed / mFrameCount * 1000.0;
    mAverage = static_cast<float>(average);
    if (getHidden()) {
        mEditor->mWindow.setVsync(mAverage < sSyncedFrameMilliseconds);
    } else {
        mEditor->mWindow.setVsync(false);
        char text[128];
        std::snprintf(text, sizeof(text), "Avg: %.2f ms", average);
        mAverageText->setText(text);
        std::snprintf(text, sizeof(text), "Rel: %+.2f ms", average - mTare);
        mRelativeText->setText(text);
    }
    mFrameCount = 0;
    mElapsed = 0.0;
}

void PerfWindow::onTare(Control*, void* userData)
{
    PerfWindow* window = static_cast<PerfWindow*>(userData);
    window->mTare = window->mAverage;
}

void PerfWindow::onClose(Control*, void* userData)
{
    static_cast<PerfWindow*>(userData)->setHidden(true);
}

} // namespace vesk
